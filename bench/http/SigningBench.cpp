// Signing a typical REST request (a score submission with its client information and OAuth
// parameters): the whole signing, and the signing beside a reference that does only the irreducible
// part with OpenSSL (HMAC-SHA1 and Base64 of the same base string). `ratio` = our time / reference.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>

#include "sdk/kernel/OAuthConnection.h"
#include "sdk/kernel/OAuthSignatureParameter.h"

namespace gw {
namespace {

Ref<OAuthCredentialConcreteStore> credentials() {
    return make<OAuthCredentialConcreteStore>(OAuthCredentialConcreteStore::Dictionary{
        {kOAuthCredentialConsumerKey, "8b8bc74614332689"}, {kOAuthCredentialConsumerSecret, "c0nsum3r-s3cr3t"},
        {kOAuthCredentialAccessToken, "a1b2c3d4e5f6"}, {kOAuthCredentialAccessTokenSecret, "t0k3n-s3cr3t"}});
}

std::vector<Ref<URLRequestParameter>> scoreParameters() {
    return {URLRequestParameter::withValue("high_score[score]", "12345"),
            URLRequestParameter::withValue("high_score[display_text]", "12345 moves"),
            URLRequestParameter::withValue("high_score[custom_data]", "board=7x7&king=d4"),
            URLRequestParameter::withValue("high_score[latitude]", "52.52"),
            URLRequestParameter::withValue("high_score[longitude]", "13.405")};
}

// The literal is parsed on the first call only, and later calls return the same object. The parse
// result is dereferenced unchecked, so a changed literal must still parse.
const URL& scoreUrl() {
    static const URL url = *URL::parse("https://api.gameweave.example/leaderboards/463844/high_scores.xml");
    return url;
}

void BM_SignScoreSubmission(benchmark::State& state) {
    auto store = credentials();
    OAuthURLRequest request(scoreUrl(), scoreParameters());
    request.setHttpMethod("POST");
    // The store and the request are built before the loop, so an iteration times only the
    // configuredRequest call.
    for (auto _ : state) benchmark::DoNotOptimize(OAuthConnection::configuredRequest(request, *store));
}
BENCHMARK(BM_SignScoreSubmission);

void BM_SignScoreSubmission_VersusOpenSSLDigest(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto store = credentials();
    OAuthURLRequest request(scoreUrl(), scoreParameters());
    request.setHttpMethod("POST");
    auto oauth = store->oauthParameters();
    std::vector<Ref<URLRequestParameter>> all = request.parameters();
    // An OAuth 1.0 signature covers the request's own parameters together with the protocol's, in
    // sorted order, so the merge and the sort must come before the parameter string is built. All
    // of this happens once, outside the timed loop, which leaves the reference with the digest and
    // its encoding alone.
    all.insert(all.end(), oauth.begin(), oauth.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->compare(*b); });
    const std::string base =
        OAuthSignatureParameter::signatureBaseStringUsingParameterString(URLRequestParameter::parameterStringForParameters(all), request);
    const std::string key = store->signingKey();
    double oursNs = 0, theirsNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(OAuthConnection::configuredRequest(request, *store));
        // This reading ends our span and starts the reference's, so both are measured back to back
        // in each iteration. The clock is wall time, so a preempted thread lengthens whichever
        // span it falls in.
        auto t1 = Clock::now();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(base.data()), base.size(),
             digest, &length);
        // SHA-1 yields 20 bytes, which Base64 turns into 4 * 7 = 28 characters. EVP_EncodeBlock
        // adds a terminating NUL, so 29 of the 32 bytes are used.
        unsigned char encoded[32];
        EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
        benchmark::DoNotOptimize(encoded);
        auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        theirsNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double ops = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = oursNs / ops;
    state.counters["openssl_digest_ns"] = theirsNs / ops;
    // The sums cover the same iterations, so their quotient equals that of the averages: 6000 ns
    // against 2000 ns gives 3. A zero reference time reports 0 instead of dividing.
    state.counters["ratio"] = theirsNs > 0 ? oursNs / theirsNs : 0;
}
BENCHMARK(BM_SignScoreSubmission_VersusOpenSSLDigest);

// Parsing a token reply.
void BM_ParseTokenReply(benchmark::State& state) {
    // The session handle carries an escaped slash, so the input is not all plain text.
    const std::string reply = "oauth_token=a1d7b711523c1ef35168&oauth_token_secret=0f97a2cff0ee9402ac5e&oauth_session_handle=h%2F1&oauth_expires_in=3600";
    for (auto _ : state) benchmark::DoNotOptimize(URLRequestParameter::parameterDictionaryFromString(reply));
}
BENCHMARK(BM_ParseTokenReply);

}  // namespace
}  // namespace gw
