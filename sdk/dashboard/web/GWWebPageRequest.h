#pragma once
// What the dashboard's web pages share about fetching server pages: the signed GET of a server path,
// made by the provider but never sent by it (the web view loads it), the hosts a page's web view may
// load from (the game server's), and which links are commands. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/URLRequest.h"
#include "platform/web/WebView.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

class GWNotificationData;

class GWWebPageRequest {
public:
    // The signed request for `path` (relative to the "server-url" setting) with `parameters`, asked of
    // the provider as an action of `requestType` with `notice` (may be null). The provider does not
    // send it (the web view loads it), so its notice is never shown. A request
    // `requiringAuthentication` is still made without a logged-in player (logged): the web approval
    // page comes before any login. Nothing, logged, when there is no provider or no request can be
    // made of the path (no server set, a path that is no URL).
    static std::optional<URLRequest> signedGet(const std::string& path,
                                               const std::vector<Ref<URLRequestParameter>>& parameters,
                                               int32_t requestType, GWNotificationData* notice,
                                               bool requiringAuthentication);
    // Lets `webView` load from the game server's host (and nothing else); no host without a server.
    static void allowServerHost(WebView& webView);
    // `text` with the five characters that HTML gives a meaning (& < > " ') written as entities.
    static std::string escapeHTML(const std::string& text);
    // Whether `url` is a "gameweave:" link (a command to the dashboard, not a page), in any case.
    static bool isGameweaveLink(std::string_view url);
};

}  // namespace gw
