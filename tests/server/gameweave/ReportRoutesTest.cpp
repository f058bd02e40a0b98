// The server's abuse reports and shared locations: what a signed-in player may send, and what is refused.

#include <gtest/gtest.h>

#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using Params = std::vector<Ref<URLRequestParameter>>;

Ref<URLRequestParameter> p(const char* name, const char* value) { return URLRequestParameter::withValue(name, value); }

// One request and the status it must get.
struct RouteCase {
    // Printed when the status differs, since several cases share one path and the path alone would
    // not tell them apart.
    const char* name;
    std::string path;
    Params params;
    int status;
};

class ReportRoutesTest : public GameweaveServerTest {
protected:
    // Cases run in order against one server, so whatever an accepted case stores is still there
    // for the checks that follow. A wrong status is reported with the reply's body and the
    // remaining cases still run.
    void expectStatuses(const std::vector<RouteCase>& cases) {
        for (const RouteCase& c : cases) {
            Answer answer = send(c.path, c.params, "POST");
            EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
        }
    }
};

TEST_F(ReportRoutesTest, AbuseReportsAreStoredOnlyWhenWellFormed) {
    ASSERT_EQ(bootstrap().status, 200);
    // The reported player is created directly in the server's state, so that his id is a real one
    // and the refusals on this path come from the fields alone.
    std::string troll = std::to_string(server->state().users.create("Troll").id);
    const std::string path = "users/" + troll + "/abuse_flags.xml";
    // The refusals differ by what is wrong: 422 for missing or unknown fields, 404 for a numeric
    // id that no player has, 400 for a path whose id is not a number. An item needs its id and its
    // type together. The two accepted cases stand first and become stored[0] and stored[1].
    const std::vector<RouteCase> cases = {
        {"a player", path, {p("abuse_flag[abuse_type]", "chat")}, 200},
        {"a post", path,
         {p("abuse_flag[abuse_type]", "forum"), p("abuse_flag[flaggable_id]", "9"), p("abuse_flag[flaggable_type]", "Post")}, 200},
        {"no type", path, {}, 422},
        {"unknown type", path, {p("abuse_flag[abuse_type]", "spam")}, 422},
        {"item id alone", path, {p("abuse_flag[abuse_type]", "forum"), p("abuse_flag[flaggable_id]", "9")}, 422},
        {"unknown item type", path,
         {p("abuse_flag[abuse_type]", "forum"), p("abuse_flag[flaggable_id]", "9"), p("abuse_flag[flaggable_type]", "Wiki")}, 422},
        {"unknown player", "users/999999/abuse_flags.xml", {p("abuse_flag[abuse_type]", "chat")}, 404},
        {"id not a number", "users/@me/abuse_flags.xml", {p("abuse_flag[abuse_type]", "chat")}, 400},
    };
    expectStatuses(cases);
    auto stored = server->state().abuseFlags.all();
    // Eight requests must leave two records, so a refused report that was stored anyway is caught
    // here. ASSERT stops the test before the indexes below could run past the end.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].abuseType, "chat");
    EXPECT_FALSE(stored[0].flaggableId);
    EXPECT_EQ(stored[1].flaggableId, "9");
    EXPECT_EQ(stored[1].flaggableType, "Post");
}

TEST_F(ReportRoutesTest, ALocationIsStoredOnlyForTheSignedInPlayerAndOnTheGlobe) {
    // Must come before the bootstrap: after it the client holds a token, and the same request
    // would be accepted.
    Answer unsigned_ = send("users/@me/set_location.xml", {p("lat", "1"), p("lng", "2")}, "POST");
    EXPECT_EQ(unsigned_.status, 401) << "a player's token is needed";
    ASSERT_EQ(bootstrap().status, 200);
    // The good location goes first, so the stored values checked at the end also show that none of
    // the four refused requests replaced it. Latitude 95 fails because latitudes end at 90.
    const std::vector<RouteCase> cases = {
        {"shared", "users/@me/set_location.xml", {p("lat", "45.5"), p("lng", "-73.25"), p("allowed", "1")}, 200},
        {"off the globe", "users/@me/set_location.xml", {p("lat", "95"), p("lng", "0")}, 422},
        {"not a number", "users/@me/set_location.xml", {p("lat", "north"), p("lng", "0")}, 422},
        {"missing", "users/@me/set_location.xml", {p("lat", "1")}, 422},
        {"another player", "users/999/set_location.xml", {p("lat", "1"), p("lng", "2")}, 403},
    };
    expectStatuses(cases);
    // The player is found through the device that bootstrap() logs in from by default.
    int64_t me = server->state().users.lastUserOfDevice("device-1").value_or(0);
    auto stored = server->state().locations.find(me);
    ASSERT_TRUE(stored);
    // Both coordinates were sent as text, and 45.5 and -73.25 have exact binary forms, so reading
    // them must lose nothing.
    EXPECT_DOUBLE_EQ(stored->latitude, 45.5);
    EXPECT_DOUBLE_EQ(stored->longitude, -73.25);
    EXPECT_TRUE(stored->allowed);
}

}  // namespace
}  // namespace gw::test
