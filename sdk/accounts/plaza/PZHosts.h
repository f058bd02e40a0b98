#pragma once
// Plaza's addresses. The REST addresses can be pointed elsewhere per session (PZSession::setApiURLs),
// which is how tests reach a fake Plaza on loopback.

#include <cstdlib>
#include <string>

namespace gw::PZHosts {

inline constexpr const char* kRestHost = "api.plaza.example";
inline constexpr const char* kApiURL = "http://api.plaza.example/restserver.php";
inline constexpr const char* kApiSecureURL = "https://api.plaza.example/restserver.php";
inline constexpr const char* kVideoURL = "http://api-video.plaza.example/restserver.php";
// The login pages; its cookies are Plaza's login cookies.
inline constexpr const char* kLoginURL = "http://www.plaza.example/";

// Where Plaza's web pages are, ending in "/": GW_PLAZA_URL when set (a loopback Plaza), else kLoginURL.
inline std::string pagesURL() {
    const char* env = std::getenv("GW_PLAZA_URL");
    std::string url = env && *env ? env : kLoginURL;
    if (url.back() != '/') url += '/';
    return url;
}

}  // namespace gw::PZHosts
