/*
 * Decides whether a request was signed by a known consumer, and by the holder of its token when it
 * names one. verify() runs the cheap parameter checks first, then looks up the secrets, recomputes
 * the signature from signingKey() and signatureBaseString(), and compares it with the one sent.
 * The same key then checks each file's length signature. The nonce is recorded last, in two sets
 * that share a mutex and must change together.
 */
#include "server/gameweave/OAuthVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>

namespace gw::server {
namespace {

constexpr size_t kMaxNonceLength = 128;
constexpr size_t kMaxRememberedNonces = 100000;

// CRYPTO_memcmp takes the same time wherever the texts differ, so timing does not tell how much of
// a guessed signature is right. The sizes are compared first because it reads a.size() bytes from
// both.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

OAuthCheck refuse(std::string problem) {
    OAuthCheck check;
    check.problem = std::move(problem);
    return check;
}

}  // namespace

std::string OAuthVerifier::signatureBaseString(const std::string& method, const std::string& url, const FormParameters& params) {
    std::vector<FormParameters::Pair> sorted;
    for (const auto& pair : params.pairs())
        if (pair.first != "oauth_signature") sorted.push_back(pair);
    // Sorting comes before escaping, so the order follows the unescaped text; equal names are
    // ordered by value.
    std::sort(sorted.begin(), sorted.end());
    std::string joined;
    for (const auto& [name, value] : sorted) {
        if (!joined.empty()) joined += '&';
        joined += percentEncode(name) + "=" + percentEncode(value);
    }
    // Names and values end up escaped twice, once in `joined` and once here: a space in a value
    // becomes %20 and then %2520. The two bare "&" are thus the only ones that separate the three
    // parts.
    return method + "&" + percentEncode(url) + "&" + percentEncode(joined);
}

std::string OAuthVerifier::signingKey(const std::string& consumerSecret, const std::string& tokenSecret) {
    // The "&" stays even when the token secret is empty, as in a request without a token.
    return percentEncode(consumerSecret) + "&" + percentEncode(tokenSecret);
}

std::string OAuthVerifier::hmacSha1Base64(const std::string& key, const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
         digest, &length);
    // Base64 writes 4 characters for every 3 bytes begun, plus a closing NUL. The 20 bytes of
    // SHA-1 give 28 characters, and the returned length leaves the NUL out.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), static_cast<size_t>(n));
}

OAuthCheck OAuthVerifier::verify(const std::string& method, const std::string& url, const FormParameters& params,
                                 const std::vector<UploadedFile>& files, int64_t now, bool acceptExpiredToken) {
    // Each OAuth parameter must come exactly once: a second copy could stand for something the
    // signature does not say.
    for (const char* name : {"oauth_consumer_key", "oauth_signature", "oauth_signature_method", "oauth_timestamp",
                             "oauth_nonce", "oauth_token", "oauth_version"})
        if (params.all(name).size() > 1) return refuse("parameter_rejected");
    auto consumerKey = params.get("oauth_consumer_key");
    auto signature = params.get("oauth_signature");
    auto method_ = params.get("oauth_signature_method");
    auto timestampText = params.get("oauth_timestamp");
    auto nonce = params.get("oauth_nonce");
    // The token and the version may be missing; these five may not.
    if (!consumerKey || !signature || !method_ || !timestampText || !nonce) return refuse("parameter_absent");
    if (*method_ != "HMAC-SHA1") return refuse("signature_method_rejected");
    if (auto version = params.get("oauth_version"); version && *version != "1.0") return refuse("version_rejected");

    auto consumerSecret = mTokens.consumerSecret(*consumerKey);
    if (!consumerSecret) return refuse("consumer_key_unknown");

    auto timestamp = parseInteger(*timestampText);
    // Both ends are allowed: with a window of 300 and `now` at 1000, 700 and 1300 pass, 699 and
    // 1301 do not.
    if (!timestamp || *timestamp < now - mWindowSeconds || *timestamp > now + mWindowSeconds) return refuse("timestamp_refused");
    // The length is bounded because an accepted nonce is kept in memory.
    if (nonce->empty() || nonce->size() > kMaxNonceLength) return refuse("nonce_used");

    std::optional<TokenRecord> token;
    if (auto tokenText = params.get("oauth_token")) {
        token = mTokens.find(*tokenText);
        // A token is bound to the consumer it was issued to, so another consumer's valid signature
        // cannot use it.
        if (!token || token->consumerKey != *consumerKey) return refuse("token_rejected");
        if (!acceptExpiredToken && mTokens.hasExpired(*token)) return refuse("token_expired");
    }

    std::string key = signingKey(*consumerSecret, token ? token->secret : std::string());
    if (!sameText(hmacSha1Base64(key, signatureBaseString(method, url, params)), *signature)) return refuse("signature_invalid");
    // Each file carries the signature of its length, which the request signature covers.
    for (const UploadedFile& file : files) {
        // The name looked up is the file part's own, so a part "photo" needs "photo_signature". A
        // missing one refuses the whole request.
        auto fileSignature = params.get(file.name + "_signature");
        if (!fileSignature || !sameText(hmacSha1Base64(key, std::to_string(file.content.size())), *fileSignature))
            return refuse("signature_invalid");
    }
    // Only a request that proved itself uses up its nonce.
    if (!rememberNonce(*consumerKey, *nonce, *timestamp, now)) return refuse("nonce_used");

    OAuthCheck check;
    check.ok = true;
    check.consumerKey = *consumerKey;
    check.token = std::move(token);
    return check;
}

// Lookup and insertion happen under one lock, so of two simultaneous copies of a request only one
// gets true.
bool OAuthVerifier::rememberNonce(const std::string& consumerKey, const std::string& nonce, int64_t timestamp, int64_t now) {
    std::lock_guard lock(mNonceMutex);
    // Forget what has left the window: a request that old is refused by its timestamp.
    // Past the cap the oldest go first, so memory stays bounded under a flood.
    while (!mNoncesByTime.empty() &&
           (std::get<0>(*mNoncesByTime.begin()) < now - mWindowSeconds || mNoncesByTime.size() >= kMaxRememberedNonces)) {
        // These names refer into the first element of mNoncesByTime, so mNonces must be erased
        // before that element is.
        const auto& [seenAt, seenConsumer, seenNonce] = *mNoncesByTime.begin();
        mNonces.erase({seenConsumer, seenNonce});
        mNoncesByTime.erase(mNoncesByTime.begin());
    }
    // A nonce still remembered is refused even with another timestamp. Testing here first leaves
    // mNoncesByTime untouched by a duplicate, which keeps the sets in step.
    if (!mNonces.emplace(consumerKey, nonce).second) return false;
    mNoncesByTime.emplace(timestamp, consumerKey, nonce);
    return true;
}

}  // namespace gw::server
