// The loopback Gameweave server answering whatever a client may send: the bytes are a request line
// ("METHOD path?query"), then a form body after the first line feed. When the first byte is odd the
// target signs the request as a known consumer would, so that the endpoints themselves see the input,
// not only the OAuth check; when its second bit is set as well, with a player's access token, so that
// the player's endpoints do too (the server holds the seeded world). Every request must get an answer
// with a status; nothing may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "server/gameweave/GameweaveServer.h"
#include "server/gameweave/OAuthVerifier.h"
#include "server/gameweave/SocialWorld.h"

using namespace gw::server;

namespace {

struct Fixture {
    std::unique_ptr<GameweaveServer> server;
    std::string token, tokenSecret;
};

Fixture& fixture() {
    static Fixture instance = [] {
        GameweaveServer::Options options;
        options.consumers = {{"key", "secret"}};
        Fixture made;
        made.server = std::make_unique<GameweaveServer>(options);
        made.server->state().feed.add(0, "chat_message", "<message>hi</message>");
        SocialWorld::seed(made.server->state());
        auto issued = made.server->state().tokens.issueAccessToken("key", made.server->state().users.create("Fuzz").id, 0);
        made.token = issued.token;
        made.tokenSecret = issued.secret;
        return made;
    }();
    return instance;
}

}  // namespace

// The seeded world (its players' password hashes above all) is made once, outside any input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    bool sign = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t lineEnd = text.find('\n');
    std::string line = text.substr(0, lineEnd);
    std::string body = lineEnd == std::string::npos ? std::string() : text.substr(lineEnd + 1);

    ServerRequest request;
    size_t space = line.find(' ');
    request.method = line.substr(0, space);
    std::string target = space == std::string::npos ? "/" : line.substr(space + 1);
    size_t query = target.find('?');
    request.rawPath = target.substr(0, query);
    request.path = percentDecode(request.rawPath.substr(request.rawPath.empty() || request.rawPath[0] != '/' ? 0 : 1), false);
    request.host = "127.0.0.1:8080";
    if (query != std::string::npos) request.params = FormParameters::parse(target.substr(query + 1));
    request.params.append(FormParameters::parse(body));
    const bool player = sign && (data[0] & 2);
    if (sign) {
        static long counter = 0;
        if (player) request.params.add("oauth_token", fixture().token);
        request.params.add("oauth_consumer_key", "key");
        request.params.add("oauth_signature_method", "HMAC-SHA1");
        request.params.add("oauth_timestamp", std::to_string(std::time(nullptr)));
        request.params.add("oauth_nonce", "nonce-" + std::to_string(++counter));
        request.params.add("oauth_version", "1.0");
        std::string base = OAuthVerifier::signatureBaseString(request.method, "http://" + request.host + request.rawPath, request.params);
        request.params.add("oauth_signature", OAuthVerifier::hmacSha1Base64(OAuthVerifier::signingKey("secret", player ? fixture().tokenSecret : ""), base));
    }
    ServerReply reply = fixture().server->answer(request);
    if (reply.status < 200 || reply.status > 599) std::abort();
    return 0;
}
