#pragma once
// A loopback Gameweave server per test with the SDK's own OAuth client pointed at it, and small
// resource classes shaped like the SDK's, so that replies are read back by the SDK's reply reader.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/SecureStore.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/OAuthAPI.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "server/gameweave/GameweaveServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

// A resource read as text fields: the element `Element`, the plain fields named in `Fields`.
template <const char* Element, const auto& Fields>
class ReadText : public GWResource {
public:
    std::string getResourceName() const override { return Element; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            addTextFields(*m);
            return m;
        }();
        return map;
    }
    static void addTextFields(GWResourceDataMap& map) {
        for (const char* name : Fields)
            map.addField(name, [name](GWResource& r, const auto& v) { static_cast<ReadText&>(r).fields[name] = v.text; });
    }
    // The field's text; "<absent>" when the reply did not have it.
    std::string field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string("<absent>") : it->second;
    }
    std::map<std::string, std::string> fields;
};

inline constexpr char kUserElement[] = "user";
inline constexpr const char* kUserFields[] = {"name", "gamer_score", "online", "last_played_game_name"};
using ReadUser = ReadText<kUserElement, kUserFields>;
inline constexpr char kProfileElement[] = "game_profile_page_info";
inline constexpr const char* kProfileFields[] = {"name"};
using ReadProfile = ReadText<kProfileElement, kProfileFields>;
inline constexpr char kChatMessageElement[] = "chat_message";
inline constexpr const char* kChatMessageFields[] = {"message"};
using ReadChatMessage = ReadText<kChatMessageElement, kChatMessageFields>;
inline constexpr char kNoticeElement[] = "server_notification";
inline constexpr const char* kNoticeFields[] = {"text", "detail"};
using ReadNotice = ReadText<kNoticeElement, kNoticeFields>;

// The fields of the login reply that the tests look at, each kept as text.
inline constexpr char kBootstrapElement[] = "bootstrap";
inline constexpr const char* kBootstrapFields[] = {
    "minimum_gameweave_version_supported", "polling_frequency_in_chat", "polling_frequency_default",
    "logged_in_user_has_set_name", "logged_in_user_is_new_user", "access_token", "access_token_secret",
    "client_application_id", "initialize_presence_service", "presence_queue", "logged_in_user_has_share_location_enabled",
    "unviewed_challenges_count", "ims_unread_count", "subscribed_threads_unread_count"};
class ReadBootstrap : public ReadText<kBootstrapElement, kBootstrapFields> {
public:
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            addTextFields(*m);
            m->addNestedResourceField(
                "user", [](GWResource& r, const auto& v) { static_cast<ReadBootstrap&>(r).user = v.resource; }, "ReadUser");
            m->addNestedResourceField(
                "game_profile_page_info", [](GWResource& r, const auto& v) { static_cast<ReadBootstrap&>(r).profile = v.resource; },
                "ReadProfile");
            return m;
        }();
        return map;
    }
    ReadUser* readUser() const { return dynamic_cast<ReadUser*>(user.get()); }

    Ref<GWResource> user, profile;
};

// The offline block: its three lists, each counted.
class ReadOffline : public GWResource {
public:
    std::string getResourceName() const override { return "offline"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            for (const char* name : {"achievements", "leaderboards", "leaderboard_aggregations"})
                m->addNestedResourceArrayField(
                    name, [name](GWResource& r, const auto& v) { static_cast<ReadOffline&>(r).lists[name] = v.list.size(); });
            return m;
        }();
        return map;
    }
    std::map<std::string, size_t> lists;
};

// The answer to one signed request.
struct Answer {
    bool delivered = false;  // a delegate ran
    bool succeeded = false;  // the success delegate ran
    int status = 0;          // 0 when no reply header arrived
    std::string body;
    bool connectionFailed = false;  // the loader reported a connection error
};

class GameweaveServerTest : public PlatformTest {
protected:
    static constexpr const char* kKey = "test-consumer-key";
    static constexpr const char* kSecret = "test-consumer-secret";
    static constexpr const char* kServiceKey = "test-service-key";  // what the other servers prove themselves with

    void SetUp() override;
    void TearDown() override;
    // Routes a test adds before the server starts.
    virtual void addRoutes(server::RouteRegistry&) {}

    // A new OAuth client of the SDK for the server with `key` and `secret`.
    Ref<OAuthAPI> makeClient(const std::string& key = kKey, const std::string& secret = kSecret);
    // Sends `path` through the SDK's OAuth client (signed by it) and waits for a delegate.
    Answer send(OAuthAPI& client, const std::string& path, const std::vector<Ref<URLRequestParameter>>& params = {},
                const std::string& method = "GET");
    Answer send(const std::string& path, const std::vector<Ref<URLRequestParameter>>& params = {}, const std::string& method = "GET") {
        return send(*client, path, params, method);
    }
    // Logs the client in: a bootstrap from device `udid`, whose access token the client takes.
    Answer bootstrap(const std::string& udid = "device-1", std::vector<Ref<URLRequestParameter>> extra = {});
    // Reads `body` with the SDK's reply reader and the map of the test classes.
    Ref<GWPaginatedSeries> read(const std::string& body);

    // The guard the server starts with: every bound in time long (a test that checks one sets it
    // before SetUp).
    server::HttpGuardOptions guard = loopbackGuard();
    // The server's clock runs this many seconds ahead of the system's.
    std::atomic<int64_t> clockOffset{0};
    std::unique_ptr<server::GameweaveServer> server;
    Ref<OAuthAPI> client;
    GWPointer<GWResourceNameMap> map;
    std::vector<Ref<ReadNotice>> notices;
};

}  // namespace gw::test
