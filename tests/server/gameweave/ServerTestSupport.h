#pragma once
// A loopback Gameweave server per test with the SDK's own OAuth client pointed at it, and small
// resource classes shaped like the SDK's, so that replies are read back by the SDK's reply reader.

#include <gtest/gtest.h>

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
#include "tests/support/TestEnvironment.h"

namespace gw::test {

// A player as the client reads one.
class ReadUser : public GWResource {
public:
    std::string getResourceName() const override { return "user"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("name", [](GWResource& r, const auto& v) { static_cast<ReadUser&>(r).name = v.text; });
            m->addField("gamer_score", [](GWResource& r, const auto& v) { static_cast<ReadUser&>(r).gamerScore = v.text; });
            return m;
        }();
        return map;
    }
    std::string name, gamerScore;
};

// The fields of the login reply that the tests look at, each kept as text.
class ReadBootstrap : public GWResource {
public:
    static constexpr const char* kFields[] = {
        "minimum_gameweave_version_supported", "polling_frequency_in_chat", "polling_frequency_default",
        "logged_in_user_has_set_name", "logged_in_user_is_new_user", "access_token", "access_token_secret",
        "client_application_id", "initialize_presence_service", "presence_queue", "logged_in_user_has_share_location_enabled",
        "unviewed_challenges_count"};
    std::string getResourceName() const override { return "bootstrap"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            for (const char* name : kFields)
                m->addField(name, [name](GWResource& r, const auto& v) { static_cast<ReadBootstrap&>(r).fields[name] = v.text; });
            m->addNestedResourceField(
                "user", [](GWResource& r, const auto& v) { static_cast<ReadBootstrap&>(r).user = v.resource; }, "ReadUser");
            m->addNestedResourceField(
                "game_profile_page_info", [](GWResource& r, const auto& v) { static_cast<ReadBootstrap&>(r).profile = v.resource; },
                "ReadProfile");
            return m;
        }();
        return map;
    }
    std::string field(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string("<absent>") : it->second;
    }
    ReadUser* readUser() const { return dynamic_cast<ReadUser*>(user.get()); }

    std::map<std::string, std::string> fields;
    Ref<GWResource> user, profile;
};

class ReadProfile : public GWResource {
public:
    std::string getResourceName() const override { return "game_profile_page_info"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("name", [](GWResource& r, const auto& v) { static_cast<ReadProfile&>(r).name = v.text; });
            return m;
        }();
        return map;
    }
    std::string name;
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

class ReadChatMessage : public GWResource {
public:
    std::string getResourceName() const override { return "chat_message"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("message", [](GWResource& r, const auto& v) { static_cast<ReadChatMessage&>(r).message = v.text; });
            return m;
        }();
        return map;
    }
    std::string message;
};

class ReadNotice : public GWResource {
public:
    std::string getResourceName() const override { return "server_notification"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("text", [](GWResource& r, const auto& v) { static_cast<ReadNotice&>(r).text = v.text; });
            m->addField("detail", [](GWResource& r, const auto& v) { static_cast<ReadNotice&>(r).detail = v.text; });
            return m;
        }();
        return map;
    }
    std::string text, detail;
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

    std::unique_ptr<server::GameweaveServer> server;
    Ref<OAuthAPI> client;
    GWPointer<GWResourceNameMap> map;
    std::vector<Ref<ReadNotice>> notices;
};

}  // namespace gw::test
