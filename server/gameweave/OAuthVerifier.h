#pragma once
// The server's check of an OAuth 1.0 signed request, computed here with OpenSSL's HMAC and
// independently of the client's code, so that the server is a reference for the client.
//
// The signature this service uses: HMAC-SHA1 with the key "escaped consumer secret & escaped token
// secret" over "METHOD & escaped URL & escaped parameter string", where the URL is the request URL as
// the client wrote it (scheme, Host header and path, no query), and the parameter string is every
// text parameter but "oauth_signature" (query, form body and multipart text parts), sorted by the
// unescaped name and then value, each written "escaped name=escaped value" and joined by "&". A file
// part is not signed itself: the client sends "<name>_signature", the HMAC-SHA1 of the file's length
// in decimal with the same key, and that parameter is signed like any other.
//
// Besides the signature the check refuses: a consumer the server does not know, a signature method
// other than HMAC-SHA1, a version other than "1.0", a timestamp outside the allowed window, a nonce
// already used within it, and a token the server did not issue, that has expired or belongs to
// another consumer. Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "server/http/FormParameters.h"
#include "server/gameweave/TokenStore.h"

namespace gw::server {

struct OAuthCheck {
    bool ok = false;
    std::string problem;  // when refused: the OAuth problem name ("signature_invalid", "token_rejected", ...)
    std::string consumerKey;
    std::optional<TokenRecord> token;  // the token the request was signed with, when it sent one
};

class OAuthVerifier {
public:
    // `tokens` must outlive the verifier. Timestamps more than `windowSeconds` away from the server's
    // clock are refused; nonces are remembered for as long.
    OAuthVerifier(TokenStore& tokens, int64_t windowSeconds) : mTokens(tokens), mWindowSeconds(windowSeconds) {}

    // Checks a request: `method` as sent, `url` the request URL without query as the client wrote it,
    // `params` every text parameter as decoded, `files` the file parts, `now` the server's time. An
    // expired token passes only with `acceptExpiredToken` (its renewal).
    OAuthCheck verify(const std::string& method, const std::string& url, const FormParameters& params,
                      const std::vector<UploadedFile>& files, int64_t now, bool acceptExpiredToken = false);

    // The pieces of the signature, for the checks above and for tests.
    static std::string signatureBaseString(const std::string& method, const std::string& url, const FormParameters& params);
    static std::string signingKey(const std::string& consumerSecret, const std::string& tokenSecret);
    // Base64 of HMAC-SHA1(key, text).
    static std::string hmacSha1Base64(const std::string& key, const std::string& text);

private:
    bool rememberNonce(const std::string& consumerKey, const std::string& nonce, int64_t timestamp, int64_t now);

    TokenStore& mTokens;
    int64_t mWindowSeconds;
    std::mutex mNonceMutex;
    // (timestamp, consumer key, nonce) of requests within the window, oldest first, and the same by
    // (consumer key, nonce).
    std::set<std::tuple<int64_t, std::string, std::string>> mNoncesByTime;
    std::set<std::pair<std::string, std::string>> mNonces;
};

}  // namespace gw::server
