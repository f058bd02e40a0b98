#pragma once
// The social services against the loopback server with its seeded world: every social service
// started, a services host that answers what they ask (counts, the remembered notification choice,
// the stored game info) and records the permission requests, and helpers to reach the world's
// players and to answer the next request with a reply of the test's making.

#include <map>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/social/GWApplicationDescription.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWGameDiscoveryService.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/services/social/GWProfileService.h"
#include "sdk/services/social/GWSocialNotificationService.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/services/social/GWUsersCredentialService.h"
#include "server/gameweave/SocialRecords.h"
#include "server/gameweave/SocialWorld.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {

struct SocialServicesHost : RecordingServicesHost {
    Ref<GWGameProfilePageInfo> localGameProfileInfo() override { return gameInfo; }
    std::string applicationShortDisplayName() override { return "Brainloaf"; }
    bool isInLandscapeMode() override { return landscape; }
    uint32_t unviewedChallengesCount() override { return 2; }
    uint32_t pendingFriendsCount() override { return 3; }
    uint32_t unreadInboxTotal() override { return 4; }
    bool userHasRememberedChoiceForNotifications() override { return remembered; }
    bool userAllowsNotifications() override { return allows; }
    void launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                          const std::vector<std::string>& types) override {
        askedFor.emplace_back(notification);
        askedTypes = types;
    }

    // Pictures: those in `cache` come back at once; any other download waits in `downloads` for the
    // test to end it.
    Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage, GWPointer<GWHttpService>&,
                                         GWPointer<GWImageViewHttpServiceObserver>&, const GWDelegate& onSuccess,
                                         const GWDelegate& onFailure) override {
        auto found = cache.find(url);
        cachedImage = found == cache.end() ? nullptr : found->second;
        if (!cachedImage) downloads.push_back({url, onSuccess, onFailure});
        return {};
    }
    void cacheImage(const std::string& url, const Ref<Picture>& picture) override { cache[url] = picture; }
    struct Download {
        std::string url;
        GWDelegate onSuccess, onFailure;
    };
    std::map<std::string, Ref<Picture>> cache;
    std::vector<Download> downloads;

    Ref<GWGameProfilePageInfo> gameInfo;
    bool landscape = true;
    bool remembered = true;
    bool allows = true;
    std::vector<Ref<GWSocialNotification>> askedFor;
    std::vector<std::string> askedTypes;
};

class SocialFixture : public LoopbackServiceFixture {
protected:
    void SetUp() override {
        LoopbackServiceFixture::SetUp();
        server::SocialWorld::seed(gameweave->state());
        GWServicesHost::install(&social);
        social.userId = servicesHost.userId;
        GWFriendsService::initializeService();
        GWUsersCredentialService::initializeService();
        GWUserSettingService::initializeService();
        GWClientApplicationService::initializeService();
        GWApplicationDescriptionService::initializeService();
        GWProfileService::initializeService();
        GWGameDiscoveryService::initializeService();
        GWInviteService::initializeService();
        GWSocialNotificationService::initializeService();
    }
    void TearDown() override {
        GWSocialNotificationService::shutdownService();
        GWInviteService::shutdownService();
        GWGameDiscoveryService::shutdownService();
        GWProfileService::shutdownService();
        GWApplicationDescriptionService::shutdownService();
        GWClientApplicationService::shutdownService();
        GWUserSettingService::shutdownService();
        GWUsersCredentialService::shutdownService();
        GWFriendsService::shutdownService();
        LoopbackServiceFixture::TearDown();
    }
    // Signs in as `user` (the services host follows).
    void signInSocial(int64_t user) {
        signInAs(user);
        social.userId = servicesHost.userId;
    }
    // The id of the world's player named `name`.
    int64_t player(const std::string& name) {
        auto row = gameweave->state().database.queryRow("SELECT id FROM users WHERE name = ?", {name});
        return row ? server::ServerDatabase::integerAt(*row, 0) : 0;
    }
    // The next request to `path` is answered 200 with `body`, the endpoint not run.
    void answerNextWith(const std::string& path, const std::string& body) {
        gameweave->failures().set(path, server::FailureRule::withStatus(200, body).once());
    }
    // The parameters of the last request the server answered.
    server::FormParameters lastParameters() { return gameweave->requests().back().params; }
    std::string lastPath() { return gameweave->requests().back().path; }
    std::string lastMethod() { return gameweave->requests().back().method; }
    // Runs the loop until the caller has heard `n` calls, then answers the objects of success `i`.
    template <typename T>
    std::vector<Ref<T>> objectsOf(size_t i = 0) {
        std::vector<Ref<T>> list;
        for (const Ref<Object>& object : *caller->series(i))
            if (auto* typed = dynamic_cast<T*>(object.get())) list.emplace_back(typed);
        return list;
    }

    SocialServicesHost social;
};

}  // namespace gw::testing
