#pragma once
// What the presence tests share: pushed resources (a player and a forum post that carry what the
// presence banners read, under element names of their own so that they never stand in for the
// services' real classes), a presence host the test fills, a recorder of the banners shown, and the
// reading of a started broker's broker.env.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/banners/GWNotificationDelegate.h"
#include "sdk/presence/GWPresenceHost.h"
#include "sdk/presence/GWPresenceSubjects.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {

class PresenceTestPlayer : public GWResource, public GWPresencePlayer {
public:
    static constexpr const char* kElement = "test_player";
    std::string className() const override { return "PresenceTestPlayer"; }
    std::string getResourceName() const override { return kElement; }
    std::string getResourceDiscoveredNotification() const override { return "test_player_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string presenceName() const override { return name; }
    bool presenceIsOnline() const override { return online; }
    void setName(const std::string& value) { name = value; }
    void setOnline(bool value) { online = value; }

    std::string name;
    bool online = false;
};

class PresenceTestPost : public GWResource, public GWPresenceForumPost {
public:
    static constexpr const char* kElement = "test_post";
    std::string className() const override { return "PresenceTestPost"; }
    std::string getResourceName() const override { return kElement; }
    std::string getResourceDiscoveredNotification() const override { return "test_post_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string presenceAuthorName() const override { return author; }
    bool presenceIsDiscussionConversation() const override { return false; }
    void setAuthor(const std::string& value) { author = value; }

    std::string author;
};

// A logged-in player whose login, token and server the test sets.
struct TestPresenceHost : GWPresenceHost {
    bool isAuthenticated() override { return true; }
    std::string localUserId() override { return login; }
    std::string accessToken() override { return passcode; }
    std::string presenceHost() override { return host; }
    uint16_t presencePort() override { return port; }
    TlsSettings presenceTls() override { return tls; }
    // What the service told of players coming online and going away: "<name> online" or "... offline".
    void playerPresenceChanged(GWResource& player) override {
        if (auto* p = dynamic_cast<GWPresencePlayer*>(&player))
            presenceChanges.push_back(p->presenceName() + (p->presenceIsOnline() ? " online" : " offline"));
    }

    std::string login, passcode, host = "localhost";
    std::vector<std::string> presenceChanges;
    uint16_t port = 0;
    TlsSettings tls;
};

// Stands in for the core's host: refuses every banner and keeps what it refused, the texts the player
// would have seen.
struct BannerRecorder : GWCoreHost, GWNotificationDelegate {
    GWNotificationDelegate* notificationDelegate() const override { return const_cast<BannerRecorder*>(this); }
    bool implements(Operation operation) const override { return operation != Operation::NotificationWillShow; }
    bool isGameweaveNotificationAllowed(GWNotificationData*) override { return false; }
    void handleDisallowedNotification(GWNotificationData* notice) override {
        onMainThread = onMainThread && RunLoop::isMainThread();
        banners.push_back(notice->notificationText() + " [" + std::to_string(notice->notificationCategory()) + "/" +
                          std::to_string(notice->notificationType()) + "]");
    }
    std::vector<std::string> banners;
    bool onMainThread = true;
};

// The NAME=value lines of `dir`/broker.env that scripts/presence-broker.sh writes (quotes taken off);
// empty when there is no such file.
std::map<std::string, std::string> readBrokerEnv(const std::string& dir);

// A presence broker of a suite's own, started by `script` (scripts/presence-broker.sh) to ask the
// loopback Gameweave server at `playersUrl` about every login; stopped, and its folder removed, when it
// goes (a failure to stop fails the test).
class SuiteBroker {
public:
    SuiteBroker(std::string script, const std::string& playersUrl);
    ~SuiteBroker();
    SuiteBroker(const SuiteBroker&) = delete;
    SuiteBroker& operator=(const SuiteBroker&) = delete;

    bool started() const { return started_; }
    // What the script wrote in broker.env (UNAVAILABLE=<reason> without RabbitMQ).
    std::map<std::string, std::string> env;

private:
    std::string script_;
    std::unique_ptr<TempDir> dir_;
    std::string brokerDir_;
    bool started_ = false;
};

}  // namespace gw::test
