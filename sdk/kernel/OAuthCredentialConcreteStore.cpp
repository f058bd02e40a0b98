/*
 * Keeps OAuth credentials as string entries in a map and derives from them what each signed
 * request needs: its OAuth parameters and its signing key. oauthParameters and tokenSecret look
 * the tokens up separately but prefer the access token in the same way, so the token sent and the
 * secret that signs belong together. The fixed timestamp and nonce are shared by all stores in the
 * process.
 */
#include "sdk/kernel/OAuthCredentialConcreteStore.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace gw {
namespace {

std::optional<long long> gFixedTimestamp;
std::optional<std::string> gFixedNonce;

}  // namespace

std::string makeUuidString() {
    // Fresh bits from the system's generator each time: a nonce must neither follow from an earlier
    // one nor repeat in a process forked from this one (a seeded generator's state is copied there).
    std::random_device device;
    auto next = [&] { return static_cast<uint64_t>(device()) << 32 | device(); };
    uint64_t a = next(), b = next();
    // Bits 12 to 15 of a become 4, so the third group reads 4xxx. The top two bits of b become
    // binary 10, so the fourth group starts with 8, 9, A or B.
    a = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // 32 hex digits, 4 hyphens and the terminating zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(a >> 32), static_cast<unsigned>((a >> 16) & 0xFFFF),
                  static_cast<unsigned>(a & 0xFFFF), static_cast<unsigned>(b >> 48),
                  static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    return text;
}

std::optional<std::string> OAuthCredentialConcreteStore::get(std::string_view key) const {
    auto it = mStore.find(std::string(key));
    if (it == mStore.end()) return std::nullopt;
    return it->second;
}

void OAuthCredentialConcreteStore::set(std::string_view key, std::optional<std::string> value) {
    // An empty string is stored like any other value, so a token set to "" still counts as
    // present; only nullopt removes the entry.
    if (value) {
        mStore[std::string(key)] = std::move(*value);
    } else {
        mStore.erase(std::string(key));
    }
}

std::vector<Ref<URLRequestParameter>> OAuthCredentialConcreteStore::oauthParameters() const {
    std::vector<Ref<URLRequestParameter>> out;
    out.push_back(URLRequestParameter::withValue("oauth_consumer_key", consumerKey().value_or("")));
    // Must keep the same preference as tokenSecret, or the request would name one token and be
    // signed with the secret of the other.
    if (auto token = accessToken() ? accessToken() : requestToken()) out.push_back(URLRequestParameter::withValue("oauth_token", *token));
    out.push_back(URLRequestParameter::withValue("oauth_signature_method", signatureMethod()));
    long long now = gFixedTimestamp ? *gFixedTimestamp
                                    : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    out.push_back(URLRequestParameter::withValue("oauth_timestamp", std::to_string(now)));
    out.push_back(URLRequestParameter::withValue("oauth_nonce", gFixedNonce ? *gFixedNonce : makeUuidString()));
    out.push_back(URLRequestParameter::withValue("oauth_version", get("versionParameter").value_or("1.0")));
    return out;
}

std::string OAuthCredentialConcreteStore::tokenSecret() const {
    // An access token without a stored secret yields "", not the request token's secret.
    if (accessToken()) return accessTokenSecret().value_or("");
    if (requestToken()) return requestTokenSecret().value_or("");
    return "";
}

std::string OAuthCredentialConcreteStore::signingKey() const {
    // The "&" is there even without a token: consumer secret "abc" alone gives the key "abc&".
    return URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(consumerSecret().value_or("")) + "&" +
           URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(tokenSecret());
}

void OAuthCredentialConcreteStore::setClockAndNonceForTesting(std::optional<long long> timestamp, std::optional<std::string> nonce) {
    // Both values are replaced on each call, so passing nullopt for either brings back the real
    // clock or random nonces.
    gFixedTimestamp = timestamp;
    gFixedNonce = std::move(nonce);
}

}  // namespace gw
