/*
 * Keeps three replaceable host names in one function-local static, along with the comparison that
 * matches a link's host against them. The getters return references into that shared state and the
 * setters overwrite it in place, so a reference taken earlier shows the new value.
 */
#include "sdk/dashboard/web/GWWebLinkHosts.h"

#include <strings.h>

namespace gw {
namespace {

constexpr const char* kAppStoreHost = "itunes.apple.com";
constexpr const char* kAffiliateLinkHost = "click.linksynergy.com";
constexpr const char* kOauthRedirectHost = "oauth-redirect.gameweave.local";

struct Hosts {
    std::string appStore = kAppStoreHost;
    std::string affiliate = kAffiliateLinkHost;
    std::string oauthRedirect = kOauthRedirectHost;
};

Hosts& hosts() {
    static Hosts h;
    return h;
}

}  // namespace

const std::string& GWWebLinkHosts::appStoreHost() { return hosts().appStore; }
void GWWebLinkHosts::setAppStoreHost(std::string host) { hosts().appStore = std::move(host); }
const std::string& GWWebLinkHosts::affiliateLinkHost() { return hosts().affiliate; }
void GWWebLinkHosts::setAffiliateLinkHost(std::string host) { hosts().affiliate = std::move(host); }
const std::string& GWWebLinkHosts::oauthRedirectHost() { return hosts().oauthRedirect; }
void GWWebLinkHosts::setOauthRedirectHost(std::string host) { hosts().oauthRedirect = std::move(host); }
void GWWebLinkHosts::reset() { hosts() = Hosts(); }

bool GWWebLinkHosts::sameHost(const std::string& host, const std::string& configured) {
    // The whole name must match: a subdomain of a configured host does not. Comparing sizes also
    // covers an embedded NUL, at which strcasecmp stops.
    return !host.empty() && host.size() == configured.size() && strcasecmp(host.c_str(), configured.c_str()) == 0;
}

}  // namespace gw
