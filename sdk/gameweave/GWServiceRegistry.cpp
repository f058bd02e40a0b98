/*
 * Starts and stops the SDK's services by walking two fixed lists of names and running whatever
 * step is bound to each. Bindings sit in one map shared by all the functions, so the order in
 * which services are bound has no effect on the order in which they run. Binding has to come
 * before the walk, since a name bound afterwards is not visited again.
 */
#include "sdk/gameweave/GWServiceRegistry.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Log.h"

namespace gw {

namespace {

// Either step may be empty; the walks test it before calling.
struct Binding {
    GWServiceRegistry::Step initialize;
    GWServiceRegistry::Step shutdown;
};

// Built on first use, so a bind made while another file's globals are being constructed still
// finds a ready map.
std::map<std::string, Binding>& bindings() {
    static std::map<std::string, Binding> all;
    return all;
}

}  // namespace

// The list must fill all kServiceCount places: a shorter one still compiles, but leaves null
// pointers at the end that bind would compare with a std::string.
const std::array<const char*, GWServiceRegistry::kServiceCount>& GWServiceRegistry::initializationOrder() {
    static const std::array<const char*, kServiceCount> order = {
        "GWOfflineService",        "GWBootstrapService",         "GWUserSettingService",      "GWHighScoreService",
        "GWSocialNotificationService", "GWPushNotificationService", "GWLeaderboardService",  "GWApplicationDescriptionService",
        "GWChatRoomDefinitionService", "GWChatRoomInstanceService", "GWChatMessageService",  "GWProfileService",
        "GWClientApplicationService", "GWUserService",            "GWAchievementService",      "GWChallengeService",
        "GWChallengeDefinitionService", "GWUsersCredentialService", "GWFriendsService",       "GWForumService",
        "GWAnnouncementService",   "GWGameDiscoveryService",     "GWSubscriptionService",     "GWConversationService",
        "GWTickerService",         "GWCloudStorageService",      "GWPresenceService",         "GWInviteService"};
    return order;
}

// Not the exact reverse of start-up. It must hold the same names, because bind checks only the
// start-up list: a name left out here would be started and never stopped.
const std::array<const char*, GWServiceRegistry::kServiceCount>& GWServiceRegistry::shutdownOrder() {
    static const std::array<const char*, kServiceCount> order = {
        "GWGameDiscoveryService",  "GWConversationService",      "GWSubscriptionService",     "GWAnnouncementService",
        "GWForumService",          "GWFriendsService",           "GWUsersCredentialService",  "GWChallengeDefinitionService",
        "GWChallengeService",      "GWAchievementService",       "GWUserService",             "GWClientApplicationService",
        "GWProfileService",        "GWChatMessageService",       "GWChatRoomInstanceService", "GWChatRoomDefinitionService",
        "GWApplicationDescriptionService", "GWLeaderboardService", "GWHighScoreService",      "GWPushNotificationService",
        "GWSocialNotificationService", "GWUserSettingService",   "GWTickerService",           "GWCloudStorageService",
        "GWBootstrapService",      "GWOfflineService",           "GWInviteService",           "GWPresenceService"};
    return order;
}

bool GWServiceRegistry::bind(const std::string& name, Step initializeService, Step shutdownService) {
    const auto& order = initializationOrder();
    // Compares the text, not the pointers, because name is a std::string.
    if (std::find(order.begin(), order.end(), name) == order.end()) {
        logf("GWServiceRegistry: \"%s\" is not one of the SDK's services", name.c_str());
        return false;
    }
    bindings()[name] = Binding{std::move(initializeService), std::move(shutdownService)};
    return true;
}

void GWServiceRegistry::unbind(const std::string& name) { bindings().erase(name); }

bool GWServiceRegistry::isBound(const std::string& name) { return bindings().count(name) != 0; }

std::vector<std::string> GWServiceRegistry::initializeServices() {
    std::vector<std::string> started;
    for (const char* name : initializationOrder()) {
        auto it = bindings().find(name);
        if (it == bindings().end()) continue;
        // A service bound with an empty step still counts as started and is listed in the answer.
        if (it->second.initialize) it->second.initialize();
        started.emplace_back(name);
    }
    return started;
}

std::vector<std::string> GWServiceRegistry::shutdownServices() {
    std::vector<std::string> stopped;
    for (const char* name : shutdownOrder()) {
        auto it = bindings().find(name);
        if (it == bindings().end()) continue;
        if (it->second.shutdown) it->second.shutdown();
        stopped.emplace_back(name);
    }
    return stopped;
}

}  // namespace gw
