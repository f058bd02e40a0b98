#include "sdk/services/GWServicesOfflineClients.h"

#include "platform/foundation/Log.h"
#include "sdk/services/GWHighScoreServicePrivate.h"
#include "sdk/services/GWUserService.h"

namespace gw {

GWServicesOfflineClients& GWServicesOfflineClients::shared() {
    static GWServicesOfflineClients instance;
    return instance;
}

void GWServicesOfflineClients::setupOfflineTables() {
    GWHighScoreServicePrivate::setupOfflineSupport(false);
    GWUserService::setupOfflineSupport(false);
}

void GWServicesOfflineClients::createLocalUser(const std::string& userId, const std::string& userName,
                                               const std::string& profilePictureUrl) {
    if (!GWUserService::createLocalUser(userId, userName, profilePictureUrl))
        logf("GWUserService: could not store player %s offline", userId.c_str());
}

}  // namespace gw
