/*
 * Keeps one base URL for the process behind a mutex; until one is set, each call reads the
 * environment again.
 */
#include "promo/util/MQEndpoint.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace gw {
namespace {

std::mutex gMutex;
std::optional<std::string> gBase;

// Drops all trailing slashes, so "a//" becomes "a" and callers can append "/launch/".
std::string trimmed(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

std::string MQEndpoint::apiBaseURL() {
    std::lock_guard lock(gMutex);
    if (gBase) return *gBase;
    const char* env = std::getenv("GW_MARQUEE_URL");
    // An empty variable counts as unset.
    return trimmed(env && *env ? env : kDefaultBaseURL);
}

void MQEndpoint::setApiBaseURL(std::string url) {
    std::lock_guard lock(gMutex);
    gBase = trimmed(std::move(url));
}

}  // namespace gw
