/*
 * Answers the presence service from the provider and the settings as long as no other host is
 * installed. Nothing is kept between calls, and a missing provider or setting becomes false, an
 * empty string or the default port.
 */
#include "sdk/presence/GWPresenceHost.h"

#include <charconv>

#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWSettings.h"

namespace gw {
namespace {

GWPresenceHost gBuiltIn;

}  // namespace

GWPresenceHost& GWPresenceHost::current() { return installedOr(gBuiltIn); }

bool GWPresenceHost::isAuthenticated() {
    GWProvider* provider = GWCoreHost::current().provider();
    return provider && provider->isAuthenticated();
}

std::string GWPresenceHost::accessToken() {
    GWProvider* provider = GWCoreHost::current().provider();
    if (!provider) return {};
    return provider->getAccessToken().value_or("");
}

namespace {

// No settings object, no such key and an empty value all come back as the same empty string.
std::string setting(const char* key) {
    GWSettings* settings = GWSettings::Instance();
    if (!settings) return {};
    auto value = settings->getSetting(key);
    return value ? std::string(*value) : std::string();
}

}  // namespace

std::string GWPresenceHost::presenceHost() { return setting("presence-host"); }

uint16_t GWPresenceHost::presencePort() {
    const std::string text = setting("presence-port");
    unsigned port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Parsing stops at the first non-digit, so the end check refuses "8080x"; "70000" parses but
    // exceeds 65535. Both give the default port.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535) return kPresencePort;
    return static_cast<uint16_t>(port);
}

TlsSettings GWPresenceHost::presenceTls() {
    TlsSettings tls;
    tls.trustedCertificatesFile = setting("presence-trusted-certificates");
    return tls;
}

}  // namespace gw
