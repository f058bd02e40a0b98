// Taking an account off a device at the server: only the signed-in player, only from a device he
// used, and afterwards the device no longer starts as him and his token is ended.

#include <gtest/gtest.h>

#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

Ref<URLRequestParameter> p(const char* name, const std::string& value) {
    return URLRequestParameter::withValue(name, value);
}

using DeviceRemovalTest = GameweaveServerTest;

TEST_F(DeviceRemovalTest, OnlyTheSignedInPlayerLeavesADeviceHeUsedAndHisTokenEnds) {
    ASSERT_EQ(bootstrap("device-1").status, 200);
    const int64_t me = server->state().users.lastUserOfDevice("device-1").value_or(0);
    const std::string other = std::to_string(server->state().users.create("Other").id);
    const std::string path = "users/remove_from_device.xml";
    struct Case {
        const char* name;
        std::vector<Ref<URLRequestParameter>> params;
        int status;
    } cases[] = {
        {"no device", {p("user_id", std::to_string(me))}, 400},
        {"id not a number", {p("user_id", "me"), p("udid", "device-1")}, 400},
        {"another player", {p("user_id", other), p("udid", "device-1")}, 403},
        {"a device he never used", {p("user_id", std::to_string(me)), p("udid", "device-2")}, 404},
    };
    for (const Case& c : cases) {
        Answer answer = send(path, c.params);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    }
    ASSERT_TRUE(server->state().users.deviceKnowsUser("device-1", me));

    Answer removed = send(path, {p("user_id", std::to_string(me)), p("udid", "device-1")});
    EXPECT_EQ(removed.status, 200) << removed.body;
    EXPECT_FALSE(server->state().users.deviceKnowsUser("device-1", me));
    EXPECT_EQ(send("users/@me/").status, 401) << "the token the removal was signed with has ended";
}

}  // namespace
}  // namespace gw::test
