#pragma once
// Plaza's addresses. The REST addresses can be pointed elsewhere per session (PZSession::setApiURLs),
// which is how tests reach a fake Plaza on loopback.

namespace gw::PZHosts {

inline constexpr const char* kRestHost = "api.plaza.example";
inline constexpr const char* kApiURL = "http://api.plaza.example/restserver.php";
inline constexpr const char* kApiSecureURL = "https://api.plaza.example/restserver.php";
inline constexpr const char* kVideoURL = "http://api-video.plaza.example/restserver.php";
// The login pages; its cookies are Plaza's login cookies.
inline constexpr const char* kLoginURL = "http://www.plaza.example/";

}  // namespace gw::PZHosts
