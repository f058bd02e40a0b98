// The server's OAuth check against the SDK's own signer: what the client signs is accepted, every
// change after signing is refused, and the token exchange works end to end.
#include <gtest/gtest.h>
#include <httplib.h>

#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "tests/server/gameweave/ServerTestSupport.h"

namespace gw::test {
namespace {

using server::RouteAuth;
using server::ServerReply;
using server::ServerRequest;

// Runs a server with two extra routes, an echo of what arrived and one that exists for PUT alone.
// Requests reach it in two ways: send() goes through the SDK's client from signing to reply, while
// signedRequest() and sendRaw() part the signing from the sending, so that a test can alter a
// signed request in between or send it twice. The tests then read the status and the oauth_problem
// text, which tells apart refusals that share the status 401. The client keeps its tokens from one
// request to the next, so the order of the calls within a test matters.
class OAuthCheckTest : public GameweaveServerTest {
protected:
    // "echo" answers the parameters it received, one "name=value" a line, and the files' sizes.
    void addRoutes(server::RouteRegistry& routes) override {
        for (const char* method : {"GET", "POST", "PUT", "DELETE"})
            routes.add(method, "echo/:what", RouteAuth::ConsumerOrToken, [](ServerRequest& request) {
                std::string text = request.method + " " + request.capture("what") + "\n";
                // The parameters that signing and the client add are left out, so a test can
                // compare the whole body with just what it passed. Pairs stay in the order
                // received and repeated names are kept.
                for (const auto& [name, value] : request.params.pairs())
                    if (name.rfind("oauth_", 0) != 0 && name.rfind("info_client_", 0) != 0 && name != "session_id")
                        text += name + "=" + value + "\n";
                for (const auto& file : request.files) text += "file " + file.name + " " + std::to_string(file.content.size()) + "\n";
                return ServerReply::text(text);
            });
        // Registered for PUT alone: a POST gets here only if the server takes its method from
        // "_method".
        routes.put("put-only", RouteAuth::ConsumerOrToken, [](ServerRequest&) { return ServerReply::text("put"); });
    }

    // The request the SDK signs for `path`, not sent.
    URLRequest signedRequest(OAuthAPI& api, const std::string& path, const std::vector<Ref<URLRequestParameter>>& params = {},
                             const std::string& method = "GET") {
        // The loader is never started, so its delegates stay empty. The request is returned by
        // value and outlives the loader.
        auto loader = api.createLoaderForMethod(path, api.baseURL(), params, method, GWDelegate(), GWDelegate());
        return *loader->getConfiguredRequest();
    }
    // Sends `request` as it stands over a plain HTTP client; answers the status and fills `body`.
    int sendRaw(const URLRequest& request, std::string* body = nullptr) {
        httplib::Client http("127.0.0.1", server->port());
        httplib::Headers headers;
        std::string contentType = "text/plain";
        for (const auto& [name, value] : request.headers.fields()) {
            // httplib takes the content type as an argument of its own and works out the length
            // from the payload, which a test may have made longer or shorter since signing.
            if (HttpHeaders::namesEqual(name, "Content-Type"))
                contentType = value;
            else if (!HttpHeaders::namesEqual(name, "Content-Length"))
                headers.emplace(name, value);
        }
        std::string target = request.url.substr(server->baseUrl().size() - 1);
        std::string payload(request.body.begin(), request.body.end());
        // Every method but GET goes out as a POST, so only requests signed for those two can pass
        // here.
        auto result = request.method == "GET" ? http.Get(target, headers)
                                              : http.Post(target, headers, payload, contentType.c_str());
        // Zero is no HTTP status, so a failed connection cannot match an expected one; `body` then
        // keeps its former text.
        if (!result) return 0;
        if (body) *body = result->body;
        return result->status;
    }
};

TEST_F(OAuthCheckTest, EverythingTheClientSignsIsAccepted) {
    // Characters that escaping gets wrong, in names and values, sent in the query, a form body and a
    // multipart body with a file, by every method.
    const std::string odd = "a b&c=d+e~f%\xc3\xa9/?#[]@!$'()*,;";
    // The names are out of order and "a" comes twice with its larger value first. OAuth sorts
    // parameters by name and then value to sign them (a=0, a=1, b=2), yet the route must still see
    // them as they were sent, which `expected` checks.
    std::vector<Ref<URLRequestParameter>> params = {URLRequestParameter::withValue("b", "2"),
                                                    URLRequestParameter::withValue("user[name]", odd),
                                                    URLRequestParameter::withValue("a", "1"), URLRequestParameter::withValue("a", "0")};
    const std::string expected = "b=2\nuser[name]=" + odd + "\na=1\na=0\n";
    for (const char* method : {"GET", "POST", "PUT", "DELETE"}) {
        // The escaped space in the path must be signed as the client wrote it and still reach the
        // route decoded, as "x y".
        Answer answer = send("echo/x%20y", params, method);
        EXPECT_EQ(answer.status, 200) << method << ": " << answer.body;
        EXPECT_EQ(answer.body, std::string(method) + " x y\n" + expected) << method;
    }

    // The plain HTTP layer's form of a PUT: a POST with "_method=put".
    EXPECT_EQ(send("put-only", {URLRequestParameter::withValue("_method", "put")}, "POST").body, "put");
    // The same POST without "_method" finds no route, which shows that the parameter alone made
    // the one before a PUT.
    EXPECT_EQ(send("put-only", {}, "POST").status, 405);

    auto withFile = params;
    withFile.push_back(URLRequestParameter::withBlob("upload", std::vector<uint8_t>(1000, 0x5a), "blob"));
    Answer answer = send("echo/files", withFile, "POST");
    EXPECT_EQ(answer.status, 200) << answer.body;
    EXPECT_NE(answer.body.find("file upload 1000\n"), std::string::npos) << answer.body;
    EXPECT_NE(answer.body.find("user[name]=" + odd + "\n"), std::string::npos) << answer.body;
}

TEST_F(OAuthCheckTest, ChangedOrReplayedRequestsAreRefused) {
    auto params = std::vector<Ref<URLRequestParameter>>{URLRequestParameter::withValue("score", "100")};

    // The untouched request passes once; sent again it is a replay.
    URLRequest request = signedRequest(*client, "echo/score", params, "POST");
    // This pass also shows that sendRaw() itself leaves the signature intact, so the refusals
    // below come from the changes.
    EXPECT_EQ(sendRaw(request), 200);
    std::string body;
    EXPECT_EQ(sendRaw(request, &body), 401);
    EXPECT_EQ(body, "oauth_problem=nonce_used");

    struct Case {
        const char* what;
        std::function<void(URLRequest&)> change;
        const char* problem;
    };
    // Changes the first match only. A failed ASSERT leaves just this lambda, so the test goes on
    // after reporting the text it did not find.
    auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    const Case cases[] = {
        {"a changed value",
         [&](URLRequest& r) {
             std::string text(r.body.begin(), r.body.end());
             replace(text, "score=100", "score=900");
             r.body.assign(text.begin(), text.end());
         },
         "signature_invalid"},
        {"another path", [&](URLRequest& r) { replace(r.url, "echo/score", "echo/other"); }, "signature_invalid"},
        {"another method", [&](URLRequest& r) {
             // The signed parameters move from the body to the query, so the server receives the
             // same set and only the method differs from what was signed. "echo" also answers GET,
             // so the route itself refuses nothing.
             std::string text(r.body.begin(), r.body.end());
             r.method = "GET";
             r.url += "?" + text;
             r.body.clear();
         },
         "signature_invalid"},
        {"a second signature method",
         [&](URLRequest& r) {
             // This change breaks the signature too, but the method's own problem is expected: the
             // method has to be judged before the signature.
             std::string text(r.body.begin(), r.body.end());
             replace(text, "oauth_signature_method=HMAC-SHA1", "oauth_signature_method=PLAINTEXT");
             r.body.assign(text.begin(), text.end());
         },
         "signature_method_rejected"},
    };
    for (const auto& c : cases) {
        // Each case signs a request of its own, so none can be refused as a replay of the one
        // before.
        URLRequest changed = signedRequest(*client, "echo/score", params, "POST");
        c.change(changed);
        EXPECT_EQ(sendRaw(changed, &body), 401) << c.what;
        EXPECT_EQ(body, std::string("oauth_problem=") + c.problem) << c.what;
    }

    // A file whose bytes changed no longer matches the signature of its length.
    URLRequest upload = signedRequest(
        *client, "echo/file", {URLRequestParameter::withBlob("upload", std::vector<uint8_t>(10, 'x'), "blob")}, "POST");
    std::string text(upload.body.begin(), upload.body.end());
    // The file grows from ten bytes to eleven, so its length is no longer the signed one.
    replace(text, "xxxxxxxxxx", "xxxxxxxxxxx");
    upload.body.assign(text.begin(), text.end());
    EXPECT_EQ(sendRaw(upload, &body), 401);
    EXPECT_EQ(body, "oauth_problem=signature_invalid");
}

TEST_F(OAuthCheckTest, WrongSecretsUnknownConsumersTokensAndStaleTimestampsAreRefused) {
    struct Case {
        const char* what;
        // A function rather than a client, so that each client is made only after the loop below
        // has emptied the secure store, with no credentials left over from the case before.
        std::function<Ref<OAuthAPI>()> client;
        const char* problem;
    };
    const Case cases[] = {
        {"a wrong consumer secret", [&] { return makeClient(kKey, "not-the-secret"); }, "signature_invalid"},
        {"an unknown consumer", [&] { return makeClient("someone-else", kSecret); }, "consumer_key_unknown"},
        {"a token the server never issued",
         [&] {
             auto api = makeClient();
             api->setAccessToken(std::string("made-up"), std::string("made-up-secret"));
             return api;
         },
         "token_rejected"},
    };
    for (const auto& c : cases) {
        SecureStore::standard().removeAll();
        Answer answer = send(*c.client(), "echo/x");
        EXPECT_EQ(answer.status, 401) << c.what;
        EXPECT_EQ(answer.body, std::string("oauth_problem=") + c.problem) << c.what;
        EXPECT_FALSE(answer.succeeded) << c.what;
    }
    SecureStore::standard().removeAll();
    client = makeClient();

    // A token of the right kind with the wrong secret fails the signature.
    bootstrap();
    // The token stays one the server issued and only its secret is wrong, hence signature_invalid
    // here and not token_rejected as for the made-up token.
    client->setAccessToken(client->getAccessToken(), std::string("wrong-secret"));
    EXPECT_EQ(send("echo/x").body, "oauth_problem=signature_invalid");

    // Timestamps outside the five-minute window. The server reads its clock a moment after the client
    // signs (seconds on a loaded machine), which only takes a timestamp of the past further out: one of
    // the future is put a minute past the window's end.
    for (long long offset : {-301LL, 360LL}) {
        // With a window of 300 seconds, -301 is just outside and any delay takes it further. 360
        // stays outside as long as the server reads its clock less than 60 seconds after signing.
        OAuthCredentialConcreteStore::setClockAndNonceForTesting(std::time(nullptr) + offset, std::nullopt);
        EXPECT_EQ(send("echo/x").body, "oauth_problem=timestamp_refused") << offset;
    }
    // The clock override is static and would reach into later tests of the same process, so it is
    // taken back here.
    OAuthCredentialConcreteStore::setClockAndNonceForTesting(std::nullopt, std::nullopt);
}

TEST_F(OAuthCheckTest, TokenExchangeGivesAWorkingAccessTokenThatRenewsWithItsSessionHandle) {
    client->setRequestTokenURL(*URL::parse(server->baseUrl() + "oauth/request_token"));
    client->setAccessTokenURL(*URL::parse(server->baseUrl() + "oauth/access_token"));
    // Signed by the consumer alone the request is valid, but this route needs a player, whom the
    // exchange below brings.
    EXPECT_EQ(send("users/@me/activities.xml").body, "oauth_problem=permission_denied");

    auto load = [&](Ref<OAuthAPIRequestLoader> loader) {
        bool done = false;
        // Success and failure both call hit(), so the wait ends either way and the returned status
        // tells them apart, 0 standing for no response.
        struct Flag : Object, GWCallbackable {
            bool* done;
            void hit(Object*) { *done = true; }
        };
        auto flag = make<Flag>();
        flag->done = &done;
        loader->setOnSuccess(GWDelegate(flag.get(), &Flag::hit));
        loader->setOnFailure(GWDelegate(flag.get(), &Flag::hit));
        loader->loadSynchronously(false);
        EXPECT_TRUE(loop().runUntil([&] { return done; }));
        // The flag points at the local `done`, so the delegates are cleared before it goes out of
        // scope.
        loader->setOnSuccess(GWDelegate());
        loader->setOnFailure(GWDelegate());
        return loader->oauthResponse() ? loader->oauthResponse()->statusCode() : 0;
    };
    EXPECT_EQ(load(client->createLoaderForRequestToken()), 200);
    ASSERT_TRUE(client->getRequestToken());
    std::string requestToken = *client->getRequestToken();
    EXPECT_EQ(load(client->createLoaderForAccessToken()), 200);
    ASSERT_TRUE(client->getAccessToken());
    EXPECT_FALSE(client->getRequestToken());
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);

    EXPECT_FALSE(server->state().tokens.find(requestToken)) << "a request token is exchanged once";

    // Renewal: the access token with its session handle gives a new one; the old one keeps working.
    std::string oldToken = *client->getAccessToken();
    // The request is signed with the current access token, and the client takes the new one from
    // the reply by itself, as the next checks show.
    auto renewal = send(*client, "oauth/access_token",
                        {URLRequestParameter::withValue("oauth_session_handle", client->credentials()->sessionHandle().value_or(""))});
    EXPECT_EQ(renewal.status, 200) << renewal.body;
    ASSERT_TRUE(client->getAccessToken());
    EXPECT_NE(*client->getAccessToken(), oldToken);
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);
    // A valid token and signature are not enough to renew: the session handle must match as well.
    EXPECT_EQ(send(*client, "oauth/access_token", {URLRequestParameter::withValue("oauth_session_handle", "guess")}).status, 401);
}

TEST_F(OAuthCheckTest, WithoutAutomaticAuthorisationTheRequestTokenWaitsForTheAuthorisePage) {
    server->state().settings.set(server::ServerSettings::kAutoAuthorizeRequestTokens, "false");
    Answer requested = send("oauth/request_token");
    ASSERT_EQ(requested.status, 200) << requested.body;
    std::string token = *client->getRequestToken();
    // The refusal must use up the request token neither at the server nor in the client, since the
    // same one is exchanged below once it is authorised.
    EXPECT_EQ(send("oauth/access_token").body, "oauth_problem=permission_unknown");

    httplib::Client browser("127.0.0.1", server->port());
    EXPECT_EQ(browser.Get("/oauth/authorize?oauth_token=" + token)->status, 200);
    EXPECT_EQ(browser.Get("/oauth/authorize?oauth_token=" + token)->status, 409) << "authorised once";
    EXPECT_EQ(browser.Get("/oauth/authorize?oauth_token=unknown")->status, 404);
    Answer exchanged = send("oauth/access_token");
    EXPECT_EQ(exchanged.status, 200) << exchanged.body;
    EXPECT_TRUE(client->isAuthenticated());
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);
}

TEST_F(OAuthCheckTest, ExpiredAccessTokensAreRefusedButRenewWithTheirSessionHandle) {
    // Set before any token is issued, and read again at the renewal, whose reply must state 60
    // seconds.
    server->state().settings.set(server::ServerSettings::kAccessTokenLifetime, "60");
    bootstrap();
    // A token of the player with its session handle, which only its holder knows.
    server::TokenRecord issued = server->state().tokens.issueAccessToken(
        kKey, server->state().tokens.find(*client->getAccessToken())->userId, 60);
    client->setAccessToken(issued.token, issued.secret);
    std::string token = issued.token;
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);
    // One second past the token's 60. Only the server's clock moves, and 61 seconds lie well
    // within the 300 allowed for timestamps, so the refusal is for the token's age and not for the
    // timestamp.
    clockOffset = 61;
    EXPECT_EQ(send("users/@me/activities.xml").body, "oauth_problem=token_expired");
    // The clock stays ahead and the request is signed with the expired token, which is accepted
    // for renewal only. The new token counts its 60 seconds from the moved clock, so it lasts
    // until offset 121 and the last request passes.
    Answer renewal =
        send("oauth/access_token", {URLRequestParameter::withValue("oauth_session_handle", issued.sessionHandle)});
    EXPECT_EQ(renewal.status, 200) << renewal.body;
    EXPECT_NE(renewal.body.find("&oauth_expires_in=60"), std::string::npos) << renewal.body;
    EXPECT_NE(*client->getAccessToken(), token);
    EXPECT_EQ(send("users/@me/activities.xml").status, 200);
}

}  // namespace
}  // namespace gw::test
