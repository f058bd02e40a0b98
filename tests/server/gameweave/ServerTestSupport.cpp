/*
 * Runs a real server inside the test process and talks to it through the SDK's client. SetUp
 * starts the server before makeClient, which reads its base URL, and fills the map by which read()
 * turns reply elements into the registered classes. send() carries one request to its delegate,
 * and bootstrap() puts the token of a login reply into the shared client, so that later sends go
 * out with it.
 */
#include "tests/server/gameweave/ServerTestSupport.h"

#include <ctime>

#include "sdk/kernel/OAuthAPIRequestLoader.h"
#include "tests/sdk/kernel/HttpTestSupport.h"

namespace gw::test {
namespace {

// The maps refer to these classes by string, so a name here must match the one given to
// addResource, a nested field or the notification handler. ReadProfile has no addResource call:
// ReadBootstrap's nested field leads to it.
const ClassRegistrar<ReadUser> kUser("ReadUser");
const ClassRegistrar<ReadBootstrap> kBootstrap("ReadBootstrap");
const ClassRegistrar<ReadProfile> kProfile("ReadProfile");
const ClassRegistrar<ReadOffline> kOffline("ReadOffline");
const ClassRegistrar<ReadChatMessage> kChatMessage("ReadChatMessage");
const ClassRegistrar<ReadNotice> kNotice("ReadNotice");

}  // namespace

void GameweaveServerTest::SetUp() {
    PlatformTest::SetUp();
    // Clears what an earlier test may have left in the shared store before the server and the
    // client exist.
    SecureStore::standard().removeAll();
    server::GameweaveServer::Options options;
    options.consumers = {{kKey, kSecret}};
    options.serviceKey = kServiceKey;
    options.passwordIterations = 1000;  // fast hashes; the count is stored beside each
    options.guard = guard;
    // The offset is read anew at each call, so a test can move the server's time while it runs:
    // storing 3600 puts it an hour ahead at once.
    options.clock = [this] { return static_cast<int64_t>(std::time(nullptr)) + clockOffset.load(); };
    server = std::make_unique<server::GameweaveServer>(options);
    addRoutes(server->routes());
    server->start();
    client = makeClient();
    map = GWPointer<GWResourceNameMap>(new GWResourceNameMap);
    map->addResource("bootstrap", "ReadBootstrap");
    map->addResource("offline", "ReadOffline");
    map->addResource("user", "ReadUser");
    map->addResource("chat_message", "ReadChatMessage");
    GWResource::setServerNotificationHandler("ReadNotice",
                                             [this](const Ref<GWResource>& n) { notices.push_back(dynamicRefCast<ReadNotice>(n)); });
}

void GameweaveServerTest::TearDown() {
    // The handler is set on the class and captures this fixture; left in place, it could push into
    // notices after the fixture is gone.
    GWResource::setServerNotificationHandler({}, nullptr);
    server->stop();
    client = nullptr;
    PlatformTest::TearDown();
}

Ref<OAuthAPI> GameweaveServerTest::makeClient(const std::string& key, const std::string& secret) {
    return make<OAuthAPI>(
        OAuthCredentialConcreteStore::Dictionary{{kOAuthCredentialConsumerKey, key}, {kOAuthCredentialConsumerSecret, secret}},
        *URL::parse(server->baseUrl()));
}

Answer GameweaveServerTest::send(OAuthAPI& api, const std::string& path, const std::vector<Ref<URLRequestParameter>>& params,
                                 const std::string& method) {
    auto recorder = make<CallRecorder>();
    auto loader = api.createLoaderForMethod(path, api.baseURL(), params, method, recorder->success(), recorder->failure());
    Answer answer;
    if (!loader) return answer;
    loader->loadSynchronously(false);
    // Running out of time fails the test but does not leave send(): the answer is still filled in,
    // with delivered false.
    EXPECT_TRUE(loop().runUntil([&] { return recorder->calls() > 0; })) << path;
    answer.delivered = recorder->calls() > 0;
    answer.succeeded = !recorder->successes.empty();
    answer.status = loader->oauthResponse() ? loader->oauthResponse()->statusCode() : 0;
    answer.body.assign(loader->data().begin(), loader->data().end());
    answer.connectionFailed = loader->error().has_value();
    // The recorder holds the loader and the loader's delegates hold the recorder.
    loader->getOnSuccess() = GWDelegate();
    loader->getOnFailure() = GWDelegate();
    return answer;
}

Answer GameweaveServerTest::bootstrap(const std::string& udid, std::vector<Ref<URLRequestParameter>> extra) {
    extra.insert(extra.begin(), URLRequestParameter::withValue("udid", udid));
    Answer answer = send("bootstrap.xml", extra, "POST");
    auto series = read(answer.body);
    // A body without a ReadBootstrap leaves the client's token as it was.
    for (const auto& object : *series)
        if (auto* reply = dynamic_cast<ReadBootstrap*>(object.get()))
            client->setAccessToken(reply->field("access_token"), reply->field("access_token_secret"));
    return answer;
}

Ref<GWPaginatedSeries> GameweaveServerTest::read(const std::string& body) {
    auto document = GWXmlDocument::xmlDocumentWithString(body);
    return GWResource::resourcesFromXml(document.get(), map.get());
}

}  // namespace gw::test
