// A server's reply read as an OAuth token reply, with each state the credentials can be in.
#include <cstdint>
#include <cstdlib>

#include "sdk/kernel/OAuthAPIRequestLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte chooses which tokens the credentials already hold.
    uint8_t state = data[0];
    std::vector<uint8_t> reply(data + 1, data + size);
    auto store = gw::make<gw::OAuthCredentialConcreteStore>(
        gw::OAuthCredentialConcreteStore::Dictionary{{gw::kOAuthCredentialConsumerKey, "k"}});
    if (state & 1) store->setRequestToken(std::string("r"));
    if (state & 2) store->setAccessToken(std::string("a"));
    auto loader = gw::OAuthAPIRequestLoader::withURL(*gw::URL::parse("http://127.0.0.1/"));
    loader->setCredentials(store);
    loader->forceSetData(reply);
    loader->interpretOAuthReply();

    auto parameters = gw::URLRequestParameter::parameterDictionaryFromString(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()));
    auto token = parameters.find("oauth_token");
    bool changed = store->requestToken() != ((state & 1) ? std::optional<std::string>("r") : std::nullopt) ||
                   store->accessToken() != ((state & 2) ? std::optional<std::string>("a") : std::nullopt);
    // Credentials only ever change to the token the reply carried.
    if (changed && (token == parameters.end() || (store->accessToken() != token->second && store->requestToken() != token->second)))
        std::abort();
    return 0;
}
