#pragma once
// The hosts that dashboard web pages treat specially when a page navigates to them: the application
// store's web host and the affiliate-link redirect host (both opened outside the application), and the
// Gameweave sign-in redirect host (a link to it is signed and loaded from the game server instead).
// Configuration values: a test or a product may replace them. Main thread only.

#include <string>

namespace gw {

class GWWebLinkHosts {
public:
    // "itunes.apple.com" until replaced.
    static const std::string& appStoreHost();
    static void setAppStoreHost(std::string host);
    // "click.linksynergy.com" until replaced.
    static const std::string& affiliateLinkHost();
    static void setAffiliateLinkHost(std::string host);
    // "oauth-redirect.gameweave.local" until replaced: a name that resolves nowhere, so that the
    // address is never fetched as it stands.
    static const std::string& oauthRedirectHost();
    static void setOauthRedirectHost(std::string host);
    // Puts every value back to its default.
    static void reset();

    // Whether `host` names `configured` (compared without case; an empty host names nothing).
    static bool sameHost(const std::string& host, const std::string& configured);
};

}  // namespace gw
