// Signed request loading, token replies and the OAuth client's credentials in the keychain.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "sdk/kernel/GWHttpPipe.h"
#include "sdk/kernel/OAuthAPI.h"
#include "sdk/kernel/OAuthNotifications.h"
#include "tests/sdk/kernel/HttpTestSupport.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Runs a real client against a local fake server, with an emptied keychain and a log of the OAuth
// notifications posted. Tests queue replies on server, load paths through the client, then compare
// what was sent, stored and posted.
class OAuthClientTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A client picks up stored tokens when it is constructed, so leftovers from an earlier
        // test would make it start authenticated.
        SecureStore::standard().removeAll();
        for (const char* name : {OAuthNotificationRequestTokenReceived, OAuthNotificationAccessTokenReceived,
                                 OAuthNotificationAccessTokenRefreshed, OAuthNotificationErrorHasOccurred})
            NotificationCenter::defaultCenter().addObserver(name, nullptr, [this](const Notification& n) { posted.push_back(n); });
    }
    // A single URL serves for both the API and authentication here, so both host fields of the
    // keychain items are 127.0.0.1. Calling this again acts as a new launch over the same
    // keychain.
    Ref<OAuthAPI> client(const std::string& key = "product-key") {
        return make<OAuthAPI>(OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, key},
                                                                       {kOAuthCredentialConsumerSecret, "secret"}},
                              *URL::parse(server.baseUrl()));
    }
    std::optional<std::string> item(const char* name) {
        // The fields are the API host, the item name, a fixed type and the authentication host. An
        // absent item comes back as nullopt, which is what the EXPECT_FALSE checks rely on.
        return SecureStore::standard().findString({"127.0.0.1", name, "oaut", "127.0.0.1"});
    }
    // Loads `path` on `api` and waits for a delegate.
    Ref<test::CallRecorder> load(OAuthAPI& api, const std::string& path, Ref<OAuthAPIRequestLoader>* out = nullptr) {
        auto rec = make<test::CallRecorder>();
        auto loader = api.performMethod(path, rec->success(), rec->failure());
        EXPECT_TRUE(loader);
        EXPECT_TRUE(loop().runUntil([&] { return rec->calls() == 1; }));
        // This has to wait until the delegate has been called, because it clears both delegates.
        // The loader keeps its response and error, so a caller can still inspect it through out.
        forget(*loader);
        if (out) *out = loader;
        return rec;
    }
    // The recorder holds the loader it received and the loader holds the recorder in its delegates.
    static void forget(OAuthAPIRequestLoader& loader) {
        // The getters return references, so assigning an empty delegate drops the loader's hold on
        // the recorder and breaks the cycle that would keep both alive.
        loader.getOnSuccess() = GWDelegate();
        loader.getOnFailure() = GWDelegate();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& n : posted) out.push_back(n.name);
        return out;
    }

    test::FakeHttpServer server;
    std::vector<Notification> posted;
};

TEST_F(OAuthClientTest, TokenRepliesBecomeRequestThenAccessTokensAndReachTheKeychain) {
    // One body serves two loads, because the client's state decides what a token reply means: with
    // no token it is a request token, with a request token it is the access token, and with an
    // access token it is a refresh.
    server.reply("/oauth/token", 200, "oauth_token=abc&oauth_token_secret=def");
    auto api = client();
    EXPECT_FALSE(api->isAuthenticated());
    EXPECT_EQ(item(OAuthAPI::kConsumerKeyItem), "product-key");  // first launch stores the key

    Ref<OAuthAPIRequestLoader> loader;
    auto rec = load(*api, "oauth/token", &loader);
    ASSERT_EQ(rec->successes.size(), 1u);
    EXPECT_EQ(rec->successes[0].get(), loader.get());  // delegates receive the loader
    EXPECT_EQ(api->getRequestToken(), "abc");
    EXPECT_EQ(api->credentials()->requestTokenSecret(), "def");
    EXPECT_EQ(item(OAuthAPI::kRequestTokenItem), "abc");
    EXPECT_EQ(loader->oauthResponse()->oauthParameters->at("oauth_token"), "abc");

    load(*api, "oauth/token");
    // The exchange uses up the request token, so it leaves both the client and the keychain as the
    // access token arrives.
    EXPECT_FALSE(api->getRequestToken());
    EXPECT_EQ(api->getAccessToken(), "abc");
    EXPECT_EQ(api->credentials()->accessTokenSecret(), "def");
    EXPECT_TRUE(api->isAuthenticated());
    EXPECT_FALSE(item(OAuthAPI::kRequestTokenItem));
    EXPECT_EQ(item(OAuthAPI::kAccessTokenSecretItem), "def");

    // The signed requests carried the token each time: none, the request token, then the access token.
    auto sent = server.requests();
    EXPECT_EQ(sent[0].param("oauth_token"), "");
    EXPECT_EQ(sent[1].param("oauth_token"), "abc");

    server.reply("/oauth/token", 200, "oauth_token=new&oauth_token_secret=s2");
    load(*api, "oauth/token");
    EXPECT_EQ(api->getAccessToken(), "new");
    // The client now holds "new" while the keychain still has "abc", so a relaunch at this point
    // would start from the older token.
    EXPECT_EQ(item(OAuthAPI::kAccessTokenItem), "abc");  // a refresh is not persisted
    EXPECT_EQ(names(), (std::vector<std::string>{OAuthNotificationRequestTokenReceived, OAuthNotificationAccessTokenReceived,
                                                 OAuthNotificationAccessTokenRefreshed}));
    EXPECT_EQ(posted[0].userInfo["oauth_token_secret"].asString(), "def");

    // The next launch with the same key starts authenticated; another key starts empty.
    EXPECT_TRUE(client()->isAuthenticated());
    // A consumer key that differs from the stored one makes the constructor discard the stored
    // tokens, since they were issued to the other key.
    auto other = client("other-key");
    EXPECT_FALSE(other->isAuthenticated());
    EXPECT_FALSE(item(OAuthAPI::kAccessTokenItem));
}

TEST_F(OAuthClientTest, FailuresReachTheFailureDelegateAndOnlyNon403PostTheError) {
    server.reply("/forbidden", 403, "no");
    server.reply("/broken", 500, "oops");
    server.reply("/problem", 401, "oauth_problem=token_rejected");
    auto api = client();
    struct Case {
        const char* path;
        int status;
        std::vector<std::string> notifications;
    };
    // A 403 reaches only the failure delegate. A 500 posts one error, and a 401 whose body carries
    // oauth_problem posts two, the first of them with the problem in its userInfo.
    const Case cases[] = {
        {"forbidden", 403, {}},
        {"broken", 500, {OAuthNotificationErrorHasOccurred}},
        {"problem", 401, {OAuthNotificationErrorHasOccurred, OAuthNotificationErrorHasOccurred}},
    };
    for (const auto& c : cases) {
        // Clearing at the start of each pass, not at the end, leaves the last case's notifications
        // in place for the check after the loop.
        posted.clear();
        Ref<OAuthAPIRequestLoader> loader;
        auto rec = load(*api, c.path, &loader);
        ASSERT_EQ(rec->failures.size(), 1u) << c.path;
        EXPECT_EQ(loader->oauthResponse()->statusCode(), c.status);
        EXPECT_EQ(names(), c.notifications) << c.path;
    }
    EXPECT_EQ(posted[0].userInfo["oauth_problem"].asString(), "token_rejected");

    // A connection error keeps the error for the caller.
    int port;
    {
        // The server lives just long enough to be given a port. Once it is destroyed nothing
        // listens there, so the connection is refused.
        test::FakeHttpServer closed;
        port = closed.port();
    }
    auto rec = make<test::CallRecorder>();
    auto loader = api->performMethod("x", *URL::parse("http://127.0.0.1:" + std::to_string(port) + "/"), {}, "GET", rec->success(),
                                     rec->failure());
    ASSERT_TRUE(loop().runUntil([&] { return rec->calls() == 1; }));
    forget(*loader);
    // With no connection there is no HTTP status to look at; the loader's error is the only
    // account of what happened, and it must exist before its code is read.
    ASSERT_TRUE(loader->error());
    EXPECT_EQ(loader->error()->code, URLError::CannotConnect);
}

TEST_F(OAuthClientTest, BadAndTruncatedRepliesChangeNoCredentials) {
    auto api = client();
    // The replies share one client, so their order counts. "oauth_token=" stores an empty request
    // token, which still counts as present, and so the later "%ZZ" reply is taken as the exchange
    // and becomes the access token. "oauth_tokenx" shows that the parameter name must match in
    // full.
    const char* replies[] = {"oauth", "oauth_token", "oauth_token=", "oauth_tokenx=1", "oauth_token_secret=only", "oauth_token=%ZZ&x",
                             "oauth_token=a\xff", "<xml/>", ""};
    for (const char* body : replies) {
        server.reply("/t", 200, body);
        auto rec = load(*api, "t");
        // The status alone chooses the delegate: a 200 with a useless body is still a success.
        EXPECT_EQ(rec->successes.size(), 1u) << body;
    }
    // Only "oauth_token=" (empty but present) and "%ZZ" (kept as written) are token replies.
    EXPECT_EQ(names(), (std::vector<std::string>{OAuthNotificationRequestTokenReceived, OAuthNotificationAccessTokenReceived}));
    EXPECT_EQ(api->getAccessToken(), "%ZZ");
    // The "%ZZ" reply brought no oauth_token_secret, so the secret stays absent rather than
    // becoming empty.
    EXPECT_FALSE(api->credentials()->accessTokenSecret());
}

// A reply is read in the character set its header names; UTF-8 when it names none or one unknown.
TEST_F(OAuthClientTest, RepliesAreReadInTheCharacterSetTheyName) {
    using namespace std::string_literals;
    struct Case {
        std::string body, contentType;
        std::optional<std::string> text;
    };
    // The s suffix keeps the zero bytes that a plain literal would end at. The cases also cover a
    // byte order mark, which is used and then dropped from the text, a character set name in
    // quotes, and names in either letter case. Bytes that are invalid in the named set give no
    // text at all: a lone 0xE9 is not complete UTF-8.
    const Case cases[] = {
        {"\x80 caf\xe9", "text/plain; charset=windows-1252", "\xe2\x82\xac caf\xc3\xa9"},
        {"caf\xe9", "text/plain; charset=ISO-8859-1", "caf\xc3\xa9"},
        {"\xff\xfeo\0k\0"s, "text/plain; charset=UTF-16", "ok"},
        {"\0o\0k"s, "text/plain; charset=utf-16be", "ok"},
        {"\x93\xfa\x96\x7b", "text/plain; charset=Shift_JIS", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"\xc4\xf1", "text/plain; charset=\"koi8-r\"", "\xd0\xb4\xd0\xaf"},
        {"caf\xc3\xa9", "text/plain; charset=x-no-such-set", "caf\xc3\xa9"},
        {"caf\xc3\xa9", "text/plain", "caf\xc3\xa9"},
        {"caf\xe9", "text/plain; charset=utf-8", std::nullopt},
        {"\0\xd8"s, "text/plain; charset=utf-16le", std::nullopt},  // half a surrogate pair
    };
    auto api = client();
    for (const Case& c : cases) {
        server.reply("/text", 200, c.body, c.contentType);
        Ref<OAuthAPIRequestLoader> loader;
        load(*api, "text", &loader);
        EXPECT_EQ(loader->responseString(), c.text) << c.contentType;
    }
    // A token reply in UTF-16 is a token reply.
    std::string utf16;
    // Each ASCII character becomes two bytes, itself and then zero, which is its little-endian
    // UTF-16 form.
    for (char ch : std::string("oauth_token=abc&oauth_token_secret=def")) utf16 += std::string(1, ch) + "\0"s;
    server.reply("/token", 200, utf16, "text/plain; charset=utf-16le");
    load(*api, "token");
    // None of the earlier replies held a token, so the client was still empty and this one arrives
    // as a request token.
    EXPECT_EQ(api->credentials()->requestToken(), "abc");
}

TEST_F(OAuthClientTest, CancelSilencesALoadAlreadyUnderWay) {
    server.hold("/slow");
    server.reply("/fast", 200, "ok");
    auto api = client();
    auto rec = make<test::CallRecorder>();
    auto loader = api->performMethod("slow", rec->success(), rec->failure());
    // Waiting for the server to see the request makes sure the cancel hits a load in progress, not
    // one that has yet to start.
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount() == 1; }));
    loader->cancel();
    server.release();
    // The second load keeps the run loop turning after the held reply is let go, so a late
    // delivery to the cancelled loader would have its chance to show up in rec.
    load(*api, "fast");
    loop().runUntilIdle();
    EXPECT_EQ(rec->calls(), 0u);
    EXPECT_EQ(loader->retainCount(), 1);  // nothing else keeps the cancelled loader
}

TEST_F(OAuthClientTest, SynchronousLoadsAndCallerErrors) {
    server.reply("/data", 200, "caf\xe9", "text/plain; charset=ISO-8859-1");
    auto api = client();
    auto data = api->dataForMethod("data");
    ASSERT_TRUE(data);
    // The data is the raw body, four bytes in ISO-8859-1. Only responseString converts it, giving
    // five bytes of UTF-8.
    EXPECT_EQ(data->size(), 4u);

    auto loader = api->createLoaderForMethod("data", api->baseURL(), {}, "GET", {}, {});
    EXPECT_TRUE(loader->loadSynchronously(true));
    EXPECT_EQ(loader->responseString(), "caf\xc3\xa9");
    // Signed again on each load: a fresh nonce and no repeated OAuth parameters.
    EXPECT_TRUE(loader->loadSynchronously(true));
    // Entry 0 is the dataForMethod call, so the loader's two loads are entries 1 and 2.
    auto sent = server.requests();
    EXPECT_NE(sent[1].param("oauth_nonce"), sent[2].param("oauth_nonce"));
    // Signing must start from the unsigned request each time. Adding to the already signed one
    // would send the consumer key twice on the second load.
    EXPECT_EQ(sent[2].params.count("oauth_consumer_key"), 1u);

    // Without a method name there is no loader at all, whereas a loader lacking credentials is
    // created and then refuses to load.
    EXPECT_FALSE(api->createLoaderForMethod(std::nullopt, *URL::parse("http://127.0.0.1"), {}, "GET", {}, {}));
    auto noKey = OAuthAPIRequestLoader::withURL(*URL::parse(server.baseUrl() + "data"));
    EXPECT_FALSE(noKey->loadSynchronously(true));
    // An empty store is no better than none: without a consumer key the request cannot be signed.
    noKey->setCredentials(make<OAuthCredentialConcreteStore>());
    EXPECT_FALSE(noKey->loadSynchronously(true));
    EXPECT_EQ(server.requestCount(), 3u);  // caller errors send nothing
}

TEST_F(OAuthClientTest, AccessTokenLifetimeSchedulesOneRefreshTimer) {
    server.reply("/oauth/access_token", 200, "oauth_token=fresh&oauth_token_secret=s");
    auto api = client();
    api->setAccessTokenURL(*URL::parse(server.baseUrl() + "oauth/access_token"));
    // A token set by hand is saved to the keychain but carries no lifetime, so no timer is
    // scheduled for it.
    api->setAccessToken(std::string("t1"), std::string("s1"));
    EXPECT_TRUE(api->isAuthenticated());
    EXPECT_EQ(item(OAuthAPI::kAccessTokenItem), "t1");
    EXPECT_EQ(api->refreshTimer(), nullptr);

    auto& center = NotificationCenter::defaultCenter();
    Value::Dictionary info{{"oauth_token", Value("t2")}, {"oauth_token_secret", Value("s2")}, {"oauth_session_handle", Value("h")},
                           {"oauth_expires_in", Value("3600")}};
    // The test posts the notification itself to stand in for a finished exchange; the client
    // listens for it and reads the lifetime, which arrives as text, from userInfo.
    center.post(OAuthNotificationAccessTokenReceived, nullptr, Value(info));
    ASSERT_NE(api->refreshTimer(), nullptr);
    EXPECT_EQ(api->refreshTimer()->interval(), 3600.0);
    Timer* first = api->refreshTimer();
    info["oauth_expires_in"] = Value("60");
    center.post(OAuthNotificationAccessTokenReceived, nullptr, Value(info));
    // A second notification keeps the timer already running, even though its lifetime is shorter,
    // so refreshes do not pile up.
    EXPECT_EQ(api->refreshTimer(), first);
    double expiry = UserDefaults::standard().doubleForKey(OAuthAPI::kExpiryDateDefault);
    EXPECT_GT(expiry, 7e8);  // seconds since 2001, about now plus a minute

    // The handle of the exchange is what the refresh sends, without a restart in between.
    EXPECT_EQ(api->credentials()->sessionHandle(), "h");
    api->credentials()->setAccessToken(std::string("t2"));
    // The step matches the first timer's 3600 seconds, not the later 60, because that first timer
    // is still the one in force.
    loop().advance(3600.0);
    ASSERT_TRUE(loop().runUntil([&] { return api->getAccessToken() == "fresh"; }));
    EXPECT_EQ(server.requests().back().param("oauth_session_handle"), "h");

    // Passing no token signs the client out, in memory and in the keychain alike.
    api->setAccessToken(std::nullopt, std::nullopt);
    EXPECT_FALSE(api->isAuthenticated());
    EXPECT_FALSE(item(OAuthAPI::kAccessTokenItem));
}

TEST_F(OAuthClientTest, RemoveAllCredentialsKeepsTheConsumerKeyAndSchemesNameTheirMethods) {
    auto api = client();
    api->setAccessToken(std::string("t"), std::string("s"));
    api->removeAllCredentials();
    EXPECT_FALSE(api->getAccessToken());
    EXPECT_FALSE(item(OAuthAPI::kAccessTokenItem));
    EXPECT_EQ(item(OAuthAPI::kConsumerKeyItem), "product-key");
    // Scheme 7 has no method of its own and falls back to HMAC-SHA1.
    const std::pair<int, const char*> schemes[] = {{0, "PLAINTEXT"}, {1, "HMAC-SHA1"}, {2, "RSA-SHA1"}, {7, "HMAC-SHA1"}};
    for (auto [scheme, name] : schemes) {
        api->setSignatureScheme(scheme);
        EXPECT_EQ(api->credentials()->signatureMethod(), name);
    }
    api->setRequestTokenURL(*URL::parse(server.baseUrl() + "oauth/request_token"));
    api->credentials()->setRequestToken(std::string("old"));
    // Creating the loader is enough to drop the old request token; it does not have to be started.
    EXPECT_TRUE(api->createLoaderForRequestToken());
    EXPECT_FALSE(api->getRequestToken());
}

TEST_F(OAuthClientTest, KeychainItemsLieInTheAuthenticationHostsDomain) {
    // A token stored before items carried a domain is still the player's.
    SecureStore::standard().addString({"127.0.0.1", OAuthAPI::kConsumerKeyItem, "oaut"}, "product-key");
    // These keys leave out the fourth field, the domain. The matching consumer key is stored
    // beside the token, since a client with a different key would start empty.
    SecureStore::standard().addString({"127.0.0.1", OAuthAPI::kAccessTokenItem, "oaut"}, "kept");
    // The two hosts differ here: the first URL, for authentication, supplies the domain of the
    // items, and the second, for the API, supplies their server.
    auto api = make<OAuthAPI>(OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, "product-key"},
                                                                       {kOAuthCredentialConsumerSecret, "secret"}},
                              *URL::parse("http://login.example.com/"), *URL::parse(server.baseUrl()));
    EXPECT_EQ(api->getAccessToken(), "kept");
    EXPECT_TRUE(api->isAuthenticated());

    api->setAccessToken(std::string("t"), std::string("s"));
    auto& store = SecureStore::standard();
    EXPECT_EQ(store.findString({"127.0.0.1", OAuthAPI::kAccessTokenItem, "oaut", "login.example.com"}), "t");
    EXPECT_EQ(store.findString({"127.0.0.1", OAuthAPI::kAccessTokenSecretItem, "oaut", "login.example.com"}), "s");
    EXPECT_FALSE(store.findString({"127.0.0.1", OAuthAPI::kAccessTokenItem, "oaut"}));  // the old item is replaced
    api->removeAllCredentials();
    // Going through every key left also catches token items under any other domain, which a lookup
    // by name would miss.
    for (const SecureStore::Key& key : store.keys()) EXPECT_EQ(key.account, OAuthAPI::kConsumerKeyItem);
}

TEST_F(OAuthClientTest, ThePermissionsPageOpensInTheBrowserAndSettersTakeTheirValues) {
    std::vector<std::string> opened;
    // The replacement opener records the address and reports success, so no browser starts.
    ExternalURLOpener::setOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto api = client();
    api->_authenticationRequestForUserPermissionsConfirmationAtURL(*URL::parse(server.baseUrl() + "oauth/authorize?oauth_token=abc"));
    // The opener captures opened by reference, so it must be removed before that vector goes out
    // of scope.
    ExternalURLOpener::setOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{server.baseUrl() + "oauth/authorize?oauth_token=abc"}));

    // Loaders made after a new store share it; a null store is refused.
    auto store = make<OAuthCredentialConcreteStore>(OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, "other"},
                                                                                               {kOAuthCredentialConsumerSecret, "x"}});
    api->setCredentials(store);
    // The null store has no effect, so the client goes on signing with the one set just before.
    api->setCredentials(nullptr);
    EXPECT_EQ(api->credentials(), store);
    server.reply("/who", 200, "ok");
    load(*api, "who");
    EXPECT_EQ(server.requests().back().param("oauth_consumer_key"), "other");

    api->setBaseURL(*URL::parse("http://localhost:1/"));
    api->setAuthenticationURL(*URL::parse("http://localhost:2/"));
    EXPECT_EQ(api->baseURL().absoluteString(), "http://localhost:1/");
    EXPECT_EQ(api->authenticationURL().absoluteString(), "http://localhost:2/");
    auto owner = make<Object>();
    api->setDelegate(owner.get());
    EXPECT_EQ(api->delegate(), owner.get());
    api->setActiveLoaders({api->createLoaderForAccessToken()});
    EXPECT_EQ(api->activeLoaders().size(), 1u);
    auto timer = RunLoop::current().scheduleTimer(60.0, true, [](Timer&) {});
    api->setRefreshTimer(timer);
    EXPECT_EQ(api->refreshTimer(), timer.get());
    // The timer was scheduled on the current run loop, so it is stopped here and cannot fire after
    // the test.
    timer->invalidate();
}

TEST_F(OAuthClientTest, KeychainRefusalIsReportedAndLeavesTheItemAbsent) {
    // The client is made first, so that its consumer key is written while the keychain still
    // works.
    auto api = client();
    // A folder where the keychain file belongs makes every write fail.
    auto path = SecureStore::standardPath();
    std::filesystem::remove(path);
    // The inner folder makes the path a directory that is not empty, so a keychain file can
    // neither be opened there nor moved over it.
    std::filesystem::create_directories(path / "blocked");
    std::vector<std::string> lines;
    setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    api->setAccessToken(std::string("t"), std::string("s"));
    // The sink writes into a local vector, so it is removed as soon as the call under test
    // returns.
    setLogSink(nullptr);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Failed adding to keychain: " + std::to_string(SecureStore::code(SecureStore::Status::IOError))),
              lines.end());
    EXPECT_FALSE(item(OAuthAPI::kAccessTokenItem));
    EXPECT_TRUE(api->isAuthenticated());  // the running client keeps the token it was given
    // The path is now a directory, which has to go with its contents before a keychain file can be
    // written there again.
    std::filesystem::remove_all(path);
}

// The presence connection's pipe as a test stands it in: it takes the unstarted connection and starts it.
struct StartingPipe : GWHttpPipe {
    bool isHttpPipeEnabled() const override { return enabled; }
    void wrapUrlConnection(const Ref<URLConnection>& connection, const URLRequest& request, URLConnectionDelegate*) override {
        // The pipe is handed the connection before it runs and takes over the duty to start it.
        // Without the start below, the load would never finish and the test would wait in vain.
        EXPECT_FALSE(connection->isRunning());
        urls.push_back(request.url);
        connection->start();
    }
    bool enabled = true;
    std::vector<std::string> urls;
};

TEST_F(OAuthClientTest, AnEnabledPipeTakesSignedRequestsUnstarted) {
    server.reply("/piped", 200, "ok");
    StartingPipe pipe;
    // The pipe is installed as a bare pointer to a local, so it must be uninstalled before the
    // test ends.
    GWHttpPipe::install(&pipe);
    auto api = client();
    auto rec = load(*api, "piped");
    // A pipe can stay installed yet switched off. The second load then bypasses it, which is why
    // one address is recorded while the server counts two requests.
    pipe.enabled = false;
    load(*api, "piped");
    GWHttpPipe::install(nullptr);
    EXPECT_EQ(rec->successes.size(), 1u);
    ASSERT_EQ(pipe.urls.size(), 1u);
    // The question mark shows that the request was already signed when the pipe received it: the
    // OAuth parameters travel in the query.
    EXPECT_TRUE(pipe.urls[0].starts_with(server.baseUrl() + "piped?"));
    EXPECT_EQ(server.requestCount(), 2u);
}

}  // namespace
}  // namespace gw
