/*
 * Connects the services with the facade in both directions. An adapter answers what the services
 * ask about the player, the options, the dashboard and images, mostly by passing the call on to
 * the class that owns the answer. The binding function then puts the adapter, the offline table
 * owners and the blob decoder in place and gives the registry a start and a stop step for each
 * service, running none of those steps itself. Offline clients and social services that were set
 * earlier are kept. Registering with the poller is a separate call, which reaches only services
 * that have an instance by then.
 */
#include "sdk/gameweave/GameweaveServices.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ViewController.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/gameweave/GWBootstrapService.h"
#include "sdk/gameweave/GWServiceRegistry.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveImages.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/presence/GWPresenceService.h"
#include "sdk/services/GWAchievementService.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWPushNotificationService.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/community/GWChatServices.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumService.h"
#include "sdk/services/community/GWTicker.h"
#include "sdk/services/scores/GWHighScoreService.h"
#include "sdk/services/scores/GWLeaderboardService.h"
#include "sdk/services/social/GWApplicationDescription.h"
#include "sdk/services/social/GWClientApplicationService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWGameDiscoveryService.h"
#include "sdk/services/social/GWInviteService.h"
#include "sdk/services/social/GWProfileService.h"
#include "sdk/services/social/GWSocialNotificationService.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/services/social/GWUsersCredentialService.h"
#include "sdk/services/storage/GWCloudStorageService.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

namespace {

// What the services ask of the facade.
class FacadeServicesHost : public GWServicesHost {
public:
    // The offline store opens and closes the database through the facade.
    void setupOfflineDatabase() override { GameweaveSession::setupOfflineDatabase(); }
    // The session opens and closes this database, so a caller must neither close the handle itself
    // nor keep it past teardownOfflineDatabase.
    sqlite3* getOfflineDatabaseHandle() override { return GameweaveSession::getOfflineDatabaseHandle(); }
    void teardownOfflineDatabase() override { GameweaveSession::teardownOfflineDatabase(); }
    // Can be null, as the test in adjustLocalGamerscore below shows, so a service has to check
    // before it uses the player.
    Ref<GWUser> localUser() override { return GameweaveUserOptions::localUser(); }
    // This is the remembered id, given without asking whether the player is authenticated now. The
    // presence adapter makes that check before it hands out the same id.
    std::string lastLoggedInUserId() override { return GameweaveUserOptions::lastLoggedInUserId(); }
    bool isOnline() override { return Gameweave::isOnline(); }
    void addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure) override {
        GameweaveLogin::addBootstrapDelegates(onSuccess, onFailure);
    }
    // Both pages are loaded before the dashboard is touched. If either is not available, the call
    // ends with a log line and whatever is on the screen stays as it was.
    void showChallengeDetail(const std::string& challengeId) override {
        Ref<ViewController> list = GWControllerLoader::load(GameweaveControllerChallengesList, nullptr);
        // The page gets its challenge by way of the parameter dictionary: the key "challengeId"
        // carries the id, so the key's spelling must match what the page expects.
        Ref<ViewController> detail =
            GWControllerLoader::loadWithParamsDictionary("ChallengeDetail", Value::dict({{"challengeId", challengeId}}), nullptr);
        if (!list || !detail) {
            logLine("Gameweave: no challenge pages to show a challenge on");
            return;
        }
        // The list goes in ahead of the detail, and this order has to be kept for the detail to
        // sit above the list it belongs to. Both pages are loaded already, so their names stay
        // empty.
        GameweaveDashboardLaunch::launchDashboardWithDelegate(
            nullptr, GameweaveDashBoardTabNowPlaying,
            {GameweaveHost::Shell::Page{"", list}, GameweaveHost::Shell::Page{"", detail}});
    }
    // The invitation pages open as the dashboard's only content.
    void displaySendInviteModal(const std::string& inviteIdentifier) override {
        Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(
            "SelectInviteType", Value::dict({{"inviteId", Value(inviteIdentifier)}, {"openAsModal", Value(true)}}), nullptr);
        if (!page) logLine("Gameweave: no invitation page to open");
    }
    std::string clientApplicationId() override { return GameweaveUserOptions::clientApplicationId(); }
    std::string suggestionsForumId() override { return GameweaveUserOptions::suggestionsForumId(); }
    Date lastAnnouncementDateForLocalUser() override {
        return GameweaveUserOptions::lastAnnouncementDateForLocalUser();
    }
    void setLastAnnouncementDateForLocalUser(Date date) override {
        GameweaveUserOptions::setLastAnnouncementDateForLocalUser(date);
    }
    void postUnreadAnnouncementCountChangedTo(uint32_t count) override {
        GameweaveNotifications::postUnreadAnnouncementCountChangedTo(count);
    }
    bool hasUserApprovedWeave() override { return GameweaveUserOptions::hasUserApprovedWeave(); }
    // Leaderboards and achievements each have their own flag with its own getter and setter, so
    // one kind can be marked as synchronised while the other is not.
    bool isSynchedWithGameCenterLeaderboards() override {
        return GameweaveUserOptions::isSynchedWithGameCenterLeaderboards();
    }
    void setSynchWithGameCenterLeaderboards(bool v) override {
        GameweaveUserOptions::setSynchWithGameCenterLeaderboards(v);
    }
    bool isSynchedWithGameCenterAchievements() override {
        return GameweaveUserOptions::isSynchedWithGameCenterAchievements();
    }
    void setSynchWithGameCenterAchievements(bool v) override {
        GameweaveUserOptions::setSynchWithGameCenterAchievements(v);
    }
    Ref<GWGameProfilePageInfo> localGameProfileInfo() override { return GameweaveUserOptions::localGameProfileInfo(); }
    std::string applicationDisplayName() override { return GameweaveSession::applicationDisplayName(); }
    std::string applicationShortDisplayName() override { return GameweaveSession::applicationShortDisplayName(); }
    void setLocalGameProfileInfo(const Ref<GWGameProfilePageInfo>& info) override { GameweaveUserOptions::setLocalGameProfileInfo(info); }
    // This and the next answer come from whichever core host is current, so the services and the
    // core work from the same layout facts.
    bool isLargeScreen() override { return GWCoreHost::current().isLargeScreen(); }
    bool isInLandscapeMode() override { return GWCoreHost::current().isInLandscapeMode(); }
    uint32_t unviewedChallengesCount() override { return GameweaveUserOptions::unviewedChallengesCount(); }
    uint32_t pendingFriendsCount() override { return GameweaveUserOptions::pendingFriendsCount(); }
    uint32_t unreadInboxTotal() override { return GameweaveUserOptions::unreadInboxTotal(); }
    bool lastLoggedInUserHadFriendsOnBootup() override {
        return GameweaveUserOptions::lastLoggedInUserHadFriendsOnBootup();
    }
    // A yes or no from userAllowsNotifications cannot tell a player who refused from one who never
    // chose, so whether a choice was remembered is a question of its own.
    bool userHasRememberedChoiceForNotifications() override {
        return GameweaveUserOptions::userHasRememberedChoiceForNotifications();
    }
    bool userAllowsNotifications() override { return GameweaveUserOptions::userAllowsNotifications(); }
    void launchRequestUserPermissionForSocialNotification(GWSocialNotification* notification,
                                                          const std::vector<std::string>& credentialTypes) override {
        GameweaveHooks::launchRequestUserPermissionForSocialNotification(notification, credentialTypes);
    }
    // The picture, the service and the observer are taken by non-const reference, so the image
    // code can set the caller's own variables and not just copies. The service pointer goes back
    // the same way through destroyHttpService below.
    Ref<GWRequestHandle> getImageFromUrl(const std::string& url, Ref<Picture>& cachedImage,
                                         GWPointer<GWHttpService>& httpService,
                                         GWPointer<GWImageViewHttpServiceObserver>& httpObserver,
                                         const GWDelegate& onDownloadSuccess, const GWDelegate& onDownloadFailure) override {
        return GameweaveImages::getImageFromUrl(url, cachedImage, httpService, httpObserver, onDownloadSuccess,
                                                onDownloadFailure);
    }
    void cacheImage(const std::string& url, const Ref<Picture>& picture) override {
        // The cache takes the picture first and the address second, the reverse of this method's
        // parameters. Without a shared cache the picture is just not kept, and the caller is not
        // told.
        if (GWImageCache* cache = GWImageCache::sharedInstance()) cache->store(picture, url);
    }
    void destroyHttpService(GWPointer<GWHttpService>& httpService) override {
        GameweaveImages::destroyHttpService(httpService);
    }
    // The result can be null when no such page can be loaded; showChallengeDetail above tests the
    // results of the same loader for that.
    Ref<ViewController> loadController(const std::string& name) override { return GWControllerLoader::load(name, nullptr); }
    // Runs a setter chosen by its name, passing an empty Value because the caller has no argument
    // to give.
    bool performSelectorOnController(ViewController& page, const std::string& selector) override {
        auto* loadable = dynamic_cast<GWLoadableController*>(&page);
        // The cast gives null for a page that is not a GWLoadableController, and the && then stops
        // before the setter is called on it. False therefore has two meanings: the page cannot be
        // driven by name, or performSetter itself returned false.
        return loadable && loadable->performSetter(selector, Value());
    }
    // The argument is a signed difference and not a new total, so a negative one asks for a lower
    // score. With no local player the change is dropped.
    void adjustLocalGamerscore(int delta) override {
        Ref<GWUser> user = GameweaveUserOptions::localUser();
        if (!user) return;
        user->adjustGamerscore(delta);
        // The changed player is handed back through the setter because changing the object alone
        // would bypass whatever the options do when a player is set.
        GameweaveUserOptions::setLocalUser(user);
    }
};

}  // namespace

// Has to run before the services are started, since it supplies what their start steps rely on. A
// second call uses the same host again and leaves the offline clients already set, but repeats the
// plain binds.
void bindGameweaveServices() {
    // Built on the first call and kept until the program ends, so the address given to install
    // below stays valid however long the services hold it.
    static FacadeServicesHost host;
    // The services' own table owners, unless the store was given others before start-up.
    if (!GWOfflineService::storeClients()) GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
    GWServicesHost::install(&host);
    // Cloud data a plain download brings is a serialized compressed blob: its success delegate gets the
    // bytes uncompressed.
    GWBlobDownloadObserver::setBlobDecoder(&GWCompressableData::uncompressedDataFromSerializedData);
    // The high-score service gets the shared clients as its environment in every case. The test
    // above concerns the store's clients only, so other owners given to the store do not change
    // what is set here.
    GWHighScoreServicePrivate::setEnvironment(&GWServicesOfflineClients::shared());
    // Each bind ties a name to a pair of steps, one that starts the service and one that shuts it
    // down. The steps are static functions, so no instance of the service has to exist yet. The
    // name is a key, so isBound finds an entry only under exactly the same text.
    GWServiceRegistry::bind("GWOfflineService", &GWOfflineService::initializeService, &GWOfflineService::shutdownService);
    GWServiceRegistry::bind("GWBootstrapService", &GWBootstrapService::initializeService,
                            &GWBootstrapService::shutdownService);
    GWServiceRegistry::bind("GWUserService", &GWUserService::initializeService, &GWUserService::shutdownService);
    // Chat is split into three services that start and stop separately: room definitions, room
    // instances and messages. Of the three, only the message service is asked for polled resources
    // in registerPolledResources.
    GWServiceRegistry::bind("GWChatRoomDefinitionService", &GWChatRoomDefinitionService::initializeService,
                            &GWChatRoomDefinitionService::shutdownService);
    GWServiceRegistry::bind("GWChatRoomInstanceService", &GWChatRoomInstanceService::initializeService,
                            &GWChatRoomInstanceService::shutdownService);
    GWServiceRegistry::bind("GWChatMessageService", &GWChatMessageService::initializeService,
                            &GWChatMessageService::shutdownService);
    GWServiceRegistry::bind("GWChallengeService", &GWChallengeService::initializeService, &GWChallengeService::shutdownService);
    GWServiceRegistry::bind("GWChallengeDefinitionService", &GWChallengeDefinitionService::initializeService,
                            &GWChallengeDefinitionService::shutdownService);
    GWServiceRegistry::bind("GWTickerService", &GWTickerService::initializeService, &GWTickerService::shutdownService);
    GWServiceRegistry::bind("GWPushNotificationService", &GWPushNotificationService::initializeService,
                            &GWPushNotificationService::shutdownService);
    GWServiceRegistry::bind("GWForumService", &GWForumService::initializeService, &GWForumService::shutdownService);
    GWServiceRegistry::bind("GWAnnouncementService", &GWAnnouncementService::initializeService,
                            &GWAnnouncementService::shutdownService);
    GWServiceRegistry::bind("GWConversationService", &GWConversationService::initializeService,
                            &GWConversationService::shutdownService);
    GWServiceRegistry::bind("GWSubscriptionService", &GWSubscriptionService::initializeService,
                            &GWSubscriptionService::shutdownService);
    GWServiceRegistry::bind("GWCloudStorageService", &GWCloudStorageService::initializeService,
                            &GWCloudStorageService::shutdownService);
    GWServiceRegistry::bind("GWAchievementService", &GWAchievementService::initializeService,
                            &GWAchievementService::shutdownService);
    // The environment was set further up, ahead of this bind, so it is in place by the time the
    // start step runs.
    GWServiceRegistry::bind("GWHighScoreService", &GWHighScoreService::initializeService,
                            &GWHighScoreService::shutdownService);
    GWServiceRegistry::bind("GWLeaderboardService", &GWLeaderboardService::initializeService,
                            &GWLeaderboardService::shutdownService);
    // The social services, unless others were bound in their place before start-up.
    auto bindSocial = [](const char* name, GWServiceRegistry::Step initialize, GWServiceRegistry::Step shutdown) {
        // An entry made earlier wins. If "GWFriendsService" was bound before this function ran,
        // its steps stay and the pair passed here is dropped, while a "GWInviteService" nobody has
        // bound gets the pair given below. The steps are this lambda's own copies, so they can be
        // moved into the registry.
        if (!GWServiceRegistry::isBound(name)) GWServiceRegistry::bind(name, std::move(initialize), std::move(shutdown));
    };
    // The social services go through the lambda and not through a direct bind, which would ignore
    // an entry made before start-up. A new social service that should be replaceable in the same
    // way belongs in this group.
    bindSocial("GWFriendsService", &GWFriendsService::initializeService, &GWFriendsService::shutdownService);
    bindSocial("GWUsersCredentialService", &GWUsersCredentialService::initializeService,
              &GWUsersCredentialService::shutdownService);
    bindSocial("GWUserSettingService", &GWUserSettingService::initializeService,
              &GWUserSettingService::shutdownService);
    bindSocial("GWClientApplicationService", &GWClientApplicationService::initializeService,
              &GWClientApplicationService::shutdownService);
    bindSocial("GWApplicationDescriptionService", &GWApplicationDescriptionService::initializeService,
              &GWApplicationDescriptionService::shutdownService);
    bindSocial("GWProfileService", &GWProfileService::initializeService, &GWProfileService::shutdownService);
    bindSocial("GWGameDiscoveryService", &GWGameDiscoveryService::initializeService,
              &GWGameDiscoveryService::shutdownService);
    bindSocial("GWInviteService", &GWInviteService::initializeService, &GWInviteService::shutdownService);
    bindSocial("GWSocialNotificationService", &GWSocialNotificationService::initializeService,
              &GWSocialNotificationService::shutdownService);
    // Bound directly and not through bindSocial, so this call is made whether or not the name is
    // already taken.
    GWServiceRegistry::bind("GWPresenceService", &GWPresenceService::initializeService, &GWPresenceService::shutdownService);
}

// Call this after the services have started: one without a shared instance is passed over
// silently, so a call made too early registers nothing and reports nothing. Both services receive
// the same poller.
void registerPolledResources(GWPoller* poller) {
    if (GWHighScoreService* scores = GWHighScoreService::sharedInstance()) scores->registerPolledResources(poller);
    // Tested apart from the score service, so chat messages are still registered for polling when
    // there are no scores to register.
    if (GWChatMessageService* chat = GWChatMessageService::sharedInstance()) chat->registerPolledResources(poller);
}

}  // namespace gw
