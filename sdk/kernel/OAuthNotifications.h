#pragma once
// The names of the OAuth layer's notifications. Each is posted on the default center with no sender;
// the token notifications carry the reply's parameters as user information.

namespace gw {

inline constexpr const char* OAuthNotificationRequestTokenReceived = "OAuthNotificationRequestTokenReceived";
inline constexpr const char* OAuthNotificationAccessTokenReceived = "OAuthNotificationAccessTokenReceived";
inline constexpr const char* OAuthNotificationAccessTokenRefreshed = "OAuthNotificationAccessTokenRefreshed";
inline constexpr const char* OAuthNotificationErrorHasOccurred = "OAuthNotificationErrorHasOccurred";

// A reply with this status fails without the error notification.
inline constexpr int GameweaveHttpStatusCodeForbidden = 403;

}  // namespace gw
