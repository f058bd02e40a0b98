#pragma once
// The OAuth client's credentials: consumer key and secret, request and access tokens with their
// secrets, the session handle and the signature method, kept in one dictionary that every loader of
// the client shares. Also the OAuth parameters and the signing key of each request. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "sdk/kernel/URLRequestParameter.h"

namespace gw {

inline constexpr const char* kOAuthCredentialConsumerKey = "kOAuthCredentialConsumerKey";
inline constexpr const char* kOAuthCredentialConsumerSecret = "kOAuthCredentialConsumerSecret";
inline constexpr const char* kOAuthCredentialRequestToken = "kOAuthCredentialRequestToken";
inline constexpr const char* kOAuthCredentialRequestTokenSecret = "kOAuthCredentialRequestTokenSecret";
inline constexpr const char* kOAuthCredentialAccessToken = "kOAuthCredentialAccessToken";
inline constexpr const char* kOAuthCredentialAccessTokenSecret = "kOAuthCredentialAccessTokenSecret";
inline constexpr const char* kOAuthCredentialSessionHandle = "kOAuthCredentialSessionHandle";
inline constexpr const char* kOAuthSignatureMethod = "kOAuthSignatureMethod";

class OAuthCredentialConcreteStore : public Object {
public:
    using Dictionary = std::map<std::string, std::string>;
    explicit OAuthCredentialConcreteStore(Dictionary credentials = {}) : mStore(std::move(credentials)) {}

    // Getters answer nothing for an absent entry; setting nothing removes the entry.
    std::optional<std::string> get(std::string_view key) const;
    void set(std::string_view key, std::optional<std::string> value);

    std::optional<std::string> consumerKey() const { return get(kOAuthCredentialConsumerKey); }
    std::optional<std::string> consumerSecret() const { return get(kOAuthCredentialConsumerSecret); }
    std::optional<std::string> requestToken() const { return get(kOAuthCredentialRequestToken); }
    std::optional<std::string> requestTokenSecret() const { return get(kOAuthCredentialRequestTokenSecret); }
    std::optional<std::string> accessToken() const { return get(kOAuthCredentialAccessToken); }
    std::optional<std::string> accessTokenSecret() const { return get(kOAuthCredentialAccessTokenSecret); }
    std::optional<std::string> sessionHandle() const { return get(kOAuthCredentialSessionHandle); }
    void setRequestToken(std::optional<std::string> v) { set(kOAuthCredentialRequestToken, std::move(v)); }
    void setRequestTokenSecret(std::optional<std::string> v) { set(kOAuthCredentialRequestTokenSecret, std::move(v)); }
    void setAccessToken(std::optional<std::string> v) { set(kOAuthCredentialAccessToken, std::move(v)); }
    void setAccessTokenSecret(std::optional<std::string> v) { set(kOAuthCredentialAccessTokenSecret, std::move(v)); }
    void setSessionHandle(std::optional<std::string> v) { set(kOAuthCredentialSessionHandle, std::move(v)); }
    // "HMAC-SHA1" when none is stored.
    std::string signatureMethod() const { return get(kOAuthSignatureMethod).value_or("HMAC-SHA1"); }
    void setSignatureMethod(std::string method) { set(kOAuthSignatureMethod, std::move(method)); }

    // The OAuth parameters of one request, in order: oauth_consumer_key, oauth_token (access token,
    // else request token; left out without either), oauth_signature_method, oauth_timestamp (whole
    // seconds since 1970), oauth_nonce (a new upper-case UUID), oauth_version ("1.0", or the entry
    // "versionParameter" when stored). Each call makes a fresh timestamp and nonce.
    std::vector<Ref<URLRequestParameter>> oauthParameters() const;
    // The token secret that signs: the access-token secret with an access token, else the request-token
    // secret with a request token, else "".
    std::string tokenSecret() const;
    // escape(consumer secret) & escape(token secret).
    std::string signingKey() const;

    // Replaces the clock and nonce source of oauthParameters (tests reproduce a published example).
    static void setClockAndNonceForTesting(std::optional<long long> timestamp, std::optional<std::string> nonce);

private:
    Dictionary mStore;
};

// A new random UUID in the upper-case 36-character form.
std::string makeUuidString();

}  // namespace gw
