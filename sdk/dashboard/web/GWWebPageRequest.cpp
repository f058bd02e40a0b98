/*
 * Turns a server path into a signed request and decides which hosts a web view may load from. It
 * keeps no state: the provider and the settings are looked up on each call, so a change of either
 * counts from the next call on. The caller gets the request by value and loads it itself.
 */
#include "sdk/dashboard/web/GWWebPageRequest.h"

#include "platform/foundation/Ascii.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCodec.h"
#include "platform/http/URL.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/kernel/GWSettings.h"

namespace gw {

std::optional<URLRequest> GWWebPageRequest::signedGet(const std::string& path,
                                                      const std::vector<Ref<URLRequestParameter>>& parameters,
                                                      int32_t requestType, GWNotificationData* notice,
                                                      bool requiringAuthentication) {
    GWProvider* provider = GWCoreHost::current().provider();
    if (!provider) {
        logf("Web page %s: no provider to sign it", path.c_str());
        return std::nullopt;
    }
    // Logged only: the flag still goes to the provider below and the request is made all the same.
    if (requiringAuthentication && !provider->isAuthenticated())
        logf("Web page %s: no player is logged in; it is fetched without one", path.c_str());
    Ref<OAuthAPIRequestLoader> loader = provider->getRequestForAction(path, parameters, "GET", GWDelegate(), GWDelegate(),
                                                                         requestType, notice, requiringAuthentication);
    if (!loader) return std::nullopt;
    std::optional<URLRequest> request = loader->getConfiguredRequest();
    if (!request) logf("Web page %s: the request could not be signed", path.c_str());
    return request;
}

void GWWebPageRequest::allowServerHost(WebView& webView) {
    std::vector<std::string> hosts;
    if (GWSettings* settings = GWSettings::Instance()) {
        if (auto server = settings->getSetting("server-url")) {
            if (auto url = URL::parse(*server); url && !url->host().empty()) hosts.push_back(url->host());
        }
    }
    // Set even when the list is empty, so that hosts from an earlier call do not stay allowed.
    webView.setAllowedHosts(std::move(hosts));
}

std::string GWWebPageRequest::escapeHTML(const std::string& text) { return TextCodec::htmlEscape(text); }

// The whole text before the first colon has to match: "GameWeave:pop" is a command,
// "gameweaver:pop" and a bare "gameweave" are not.
bool GWWebPageRequest::isGameweaveLink(std::string_view url) {
    const size_t colon = url.find(':');
    return colon != std::string_view::npos && Ascii::equalIgnoringCase(url.substr(0, colon), "gameweave");
}

}  // namespace gw
