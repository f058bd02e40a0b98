#include "sdk/presence/GWPresenceHost.h"

#include "sdk/core/requests/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWSettings.h"

namespace gw {
namespace {

GWPresenceHost gBuiltIn;
GWPresenceHost* gInstalled = nullptr;

}  // namespace

void GWPresenceHost::install(GWPresenceHost* host) { gInstalled = host; }
GWPresenceHost& GWPresenceHost::current() { return gInstalled ? *gInstalled : gBuiltIn; }

bool GWPresenceHost::isAuthenticated() {
    GWProvider* provider = GWCoreHost::current().provider();
    return provider && provider->isAuthenticated();
}

std::string GWPresenceHost::accessToken() {
    GWProvider* provider = GWCoreHost::current().provider();
    if (!provider) return {};
    return provider->getAccessToken().value_or("");
}

std::string GWPresenceHost::presenceHost() {
    GWSettings* settings = GWSettings::Instance();
    if (!settings) return {};
    auto value = settings->getSetting("presence-host");
    return value ? std::string(*value) : std::string();
}

}  // namespace gw
