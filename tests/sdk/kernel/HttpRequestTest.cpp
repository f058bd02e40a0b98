// Plain HTTP requests and services against a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/NetworkReachability.h"
#include "sdk/kernel/GWBlobDownloadObserver.h"
#include "sdk/kernel/GWHttpService.h"
#include "sdk/kernel/GWRequestCompletion.h"
#include "tests/sdk/kernel/HttpTestSupport.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// The storage result the services layer would make.
struct StorageResult : Object {
    // Empty optional on failure, which differs from a download that succeeded with no bytes.
    std::optional<std::vector<uint8_t>> data;
    // Holds a reference, so the user object lives as long as the result does.
    Ref<Object> userParam;
    int status = 0;
};

// Counts the ends it hears.
struct CountingObserver : GWHttpServiceObserver {
    // Copies the body during the callback, because a request may release its data after its last
    // end has been delivered.
    void onFinishedDownloading(GWHttpServiceRequestContainer* c) override { finished.push_back(c->getRequest()->data()); }
    void onFailedDownloading(GWHttpServiceRequestContainer*) override { ++failed; }
    std::vector<std::vector<uint8_t>> finished;
    int failed = 0;
};

// Fixture for tests that talk to a real loopback server while the main run loop delivers the
// callbacks. The storage factory, blob decoder, completion hook and cookie storage are reached
// through static or shared accessors and so outlive one test; SetUp puts them in a known state and
// TearDown takes the hooks out again.
class HttpRequestTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Cookies left by an earlier test would be sent along with this one's requests.
        HTTPCookieStorage::shared().removeAll();
        GWBlobDownloadObserver::setStorageResultFactory([](std::optional<std::vector<uint8_t>> data, Object* user, int status) {
            auto r = make<StorageResult>();
            r->data = std::move(data);
            r->userParam = Ref<Object>(user);
            r->status = status;
            return Ref<Object>(r);
        });
        // The hook captures this fixture, so it must be removed before the fixture is destroyed;
        // TearDown does that.
        GWRequestCompletion::setHook([this](Object* request) { completed.push_back(request); });
    }
    void TearDown() override {
        GWBlobDownloadObserver::setStorageResultFactory(nullptr);
        // SetUp installs no decoder, but a test may. Clearing it here keeps that decoder from
        // handling the next test's downloads.
        GWBlobDownloadObserver::setBlobDecoder(nullptr);
        GWRequestCompletion::setHook(nullptr);
        PlatformTest::TearDown();
    }
    // Callbacks need the loop to run, so a test waits by turning it until the condition holds or
    // the limit is reached. Callers assert the result, which makes a timeout end the test instead
    // of letting it go on with missing replies.
    bool waitFor(const std::function<bool()>& done) { return loop().runUntil(done, 10.0); }

    // GoogleTest builds a new fixture for each test, so request counts start from zero in each.
    test::FakeHttpServer server;
    // Plain pointers that keep nothing alive: compare them with a request that is still held, but
    // do not dereference them.
    std::vector<Object*> completed;
};

TEST_F(HttpRequestTest, JoinsBaseAndPathAndRewritesPutAndDelete) {
    server.reply("/users/1.xml", 200, "ok");
    server.reply("/api/items", 200, "ok");
    struct Case {
        std::string base, path, method, wantMethod, wantTarget;
    };
    // PUT and DELETE travel as POST with the real method in the _method query parameter, in lower
    // case; GET passes unchanged. Base and path are joined with a single slash whether or not the
    // path brings its own: "api/" and "/items" give /api/items.
    const Case cases[] = {
        {server.baseUrl(), "/users/1.xml", "PUT", "POST", "/users/1.xml?_method=put"},
        {server.baseUrl(), "users/1.xml", "DELETE", "POST", "/users/1.xml?_method=delete"},
        {server.baseUrl(), "/users/1.xml", "GET", "GET", "/users/1.xml"},
        {server.baseUrl() + "api/", "/items", "GET", "GET", "/api/items"},
    };
    GWPointer<CountingObserver> observer(new CountingObserver);
    for (const auto& c : cases) {
        GWPointer<GWHttpService> service(new GWHttpService(c.base, false));
        // The server's log grows over the cases, so each one checks for a single new entry after
        // this count.
        size_t before = server.requestCount();
        service->startRequest(c.path, c.method, {}, observer.get());
        ASSERT_TRUE(waitFor([&] { return service->runningRequestCount() == 0; })) << c.path;
        ASSERT_EQ(server.requestCount(), before + 1);
        // Taken by value, so it stays usable after the list returned by requests() is gone.
        auto sent = server.requests().back();
        EXPECT_EQ(sent.method, c.wantMethod) << c.method;
        EXPECT_EQ(sent.target, c.wantTarget) << c.method;
    }
}

TEST_F(HttpRequestTest, BlobDownloadsReachTheDelegates) {
    server.reply("/blob", 200, "payload");
    server.reply("/gone", 404, "missing");
    auto user = make<Object>();
    struct Case {
        const char* path;
        bool storage;
        bool wantSuccess;
        int wantStatus;  // of the storage result; -1 without one
    };
    // The storage flag decides what the delegates receive. Without it, success brings a
    // GWDataObject and failure brings null. With it, both bring a result from the factory set in
    // SetUp, so the 404 row reaches the failure delegate with status 404 and no data.
    const Case cases[] = {
        {"blob", false, true, -1},
        {"gone", false, false, -1},
        {"blob", true, true, 200},
        {"gone", true, false, 404},
    };
    for (const auto& c : cases) {
        // A new recorder for each case, so that waiting for one call means this case's call.
        auto rec = make<test::CallRecorder>();
        GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), false));
        GWPointer<GWBlobDownloadObserver> observer(new GWBlobDownloadObserver(rec->success(), rec->failure(), c.storage));
        auto request = service->startRequest(c.path, "GET", {}, std::nullopt, std::nullopt, user.get(), std::nullopt, observer.get());
        ASSERT_TRUE(waitFor([&] { return rec->calls() == 1; })) << c.path;
        EXPECT_EQ(rec->successes.size(), c.wantSuccess ? 1u : 0u) << c.path;
        Object* result = c.wantSuccess ? rec->successes[0].get() : rec->failures[0].get();
        if (c.wantStatus < 0) {
            if (c.wantSuccess) {
                auto* data = dynamic_cast<GWDataObject*>(result);
                ASSERT_TRUE(data);
                EXPECT_EQ(std::string(data->bytes().begin(), data->bytes().end()), "payload");
            } else {
                EXPECT_EQ(result, nullptr);
            }
        } else {
            auto* storage = dynamic_cast<StorageResult*>(result);
            ASSERT_TRUE(storage) << c.path;
            EXPECT_EQ(storage->status, c.wantStatus);
            // The user object given to startRequest comes back through the factory, not just the
            // bytes and the status.
            EXPECT_EQ(storage->userParam.get(), user.get());
            if (c.wantSuccess) EXPECT_EQ(storage->data, std::optional<std::vector<uint8_t>>(std::vector<uint8_t>{'p', 'a', 'y', 'l', 'o', 'a', 'd'}));
            else EXPECT_FALSE(storage->data);
        }
        // The completion hook hears of successes and failures alike. The request is still held
        // here, so no other object can have taken its address and the comparison is sound.
        EXPECT_EQ(completed.back(), request.get());
    }
}

TEST_F(HttpRequestTest, UndecodableCloudDataIsAFailure) {
    server.reply("/blob", 200, "not a blob");
    // A decoder that returns no value turns the download into a failure even though the server
    // answered 200.
    GWBlobDownloadObserver::setBlobDecoder([](const std::vector<uint8_t>&) { return std::optional<std::vector<uint8_t>>(); });
    auto rec = make<test::CallRecorder>();
    GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), false));
    GWPointer<GWBlobDownloadObserver> observer(new GWBlobDownloadObserver(rec->success(), rec->failure(), false));
    service->startRequest("blob", "GET", {}, observer.get());
    ASSERT_TRUE(waitFor([&] { return rec->calls() == 1; }));
    EXPECT_EQ(rec->failures.size(), 1u);
}

// A reply past the bound fails as any failed request does, and is not kept; one at the bound arrives.
TEST_F(HttpRequestTest, RepliesPastTheBoundFail) {
    // The two sizes straddle the limit: a body of exactly kMaxBodyBytes arrives whole, and one
    // byte more fails.
    server.reply("/whole", 200, std::string(GWHttpRequest::kMaxBodyBytes, 'w'));
    server.reply("/past", 200, std::string(GWHttpRequest::kMaxBodyBytes + 1, 'p'));
    GWPointer<CountingObserver> observer(new CountingObserver);
    GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), false));
    // The request is kept in a variable so that its data can be looked at after the failure.
    auto past = service->startRequest("past", "GET", {}, observer.get());
    ASSERT_TRUE(waitFor([&] { return observer->failed == 1; }));
    EXPECT_TRUE(past->data().empty());
    service->startRequest("whole", "GET", {}, observer.get());
    ASSERT_TRUE(waitFor([&] { return observer->finished.size() == 1; }));
    EXPECT_EQ(observer->finished[0].size(), GWHttpRequest::kMaxBodyBytes);
    // Still the one failure from the oversized reply; the body at the limit added none.
    EXPECT_EQ(observer->failed, 1);
}

TEST_F(HttpRequestTest, CancelAllRequestsSilencesRepliesAlreadyUnderWay) {
    // The server takes this request but holds back its answer until release().
    server.hold("/slow");
    server.reply("/fast", 200, "ok");
    GWPointer<CountingObserver> observer(new CountingObserver);
    GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), false));
    service->startRequest("slow", "GET", {}, observer.get());
    // Waits until the server has the request, so that the cancel meets one already under way
    // rather than one not yet sent.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
    EXPECT_TRUE(NetworkActivityIndicator::isVisible());
    service->cancelAllRequests();
    EXPECT_FALSE(NetworkActivityIndicator::isVisible());
    // Only now can the held answer go out, after the cancel, which is the late reply that must
    // stay unheard.
    server.release();
    // A later request on another service completes; the cancelled one stays silent.
    GWPointer<CountingObserver> other(new CountingObserver);
    GWPointer<GWHttpService> second(new GWHttpService(server.baseUrl(), false));
    second->startRequest("fast", "GET", {}, other.get());
    ASSERT_TRUE(waitFor([&] { return other->finished.size() == 1; }));
    // The second service's round trip and this drain give a late reply its chance to be delivered
    // before the silence is checked.
    loop().runUntilIdle();
    // A cancelled request reports neither success nor failure, so code that waits for an end
    // callback after cancelling would wait in vain.
    EXPECT_EQ(observer->finished.size() + observer->failed, 0u);
    EXPECT_EQ(service->runningRequestCount(), 1u);  // containers stay listed
}

TEST_F(HttpRequestTest, BasicCredentialsAnswerTheChallengeOnce) {
    // Answers 401 with a Basic challenge unless the expected header is there, so even the right
    // credentials need a first, refused round trip.
    server.on("/private", [](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("Authorization") == "Basic bWVAeC5jb206cHc=") {
            res.set_content("mine", "text/plain");
        } else {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
        }
    });
    GWPointer<CountingObserver> observer(new CountingObserver);
    GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), false));
    service->startRequest("private", "GET", {}, std::string("me@x.com"), std::string("pw"), nullptr, std::nullopt, observer.get());
    service->startRequest("private", "GET", {}, std::string("me@x.com"), std::string("wrong"), nullptr, std::nullopt, observer.get());
    service->startRequest("private", "GET", {}, observer.get());
    ASSERT_TRUE(waitFor([&] { return service->runningRequestCount() == 0; }));
    ASSERT_EQ(observer->finished.size(), 1u);
    EXPECT_EQ(std::string(observer->finished[0].begin(), observer->finished[0].end()), "mine");
    EXPECT_EQ(observer->failed, 2);
    // The right password takes two requests (401, then 200), the wrong one two (401 twice) and the
    // one without credentials one: 2 + 2 + 1 = 5. Offering a refused credential again would raise
    // the count.
    EXPECT_EQ(server.requestCount(), 5u);  // a credential is offered once; without one the first 401 ends it
}

TEST_F(HttpRequestTest, MultipartBoundaryAndCookies) {
    // The reply echoes the file part, so reading "BYTES" back shows that the boundary in the
    // header matched the one in the body.
    server.on("/upload", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("Set-Cookie", "gw_session=s1; Path=/");
        res.set_content(req.get_file_value("file").content, "text/plain");
    });
    // Each delimiter is two dashes and the boundary, and the last has two more dashes at its end.
    // The caller builds this text itself, so the boundary passed to startRequest must be the same
    // XyZ.
    std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\nContent-Type: blob\r\n\r\n"
                       "BYTES\r\n--XyZ--\r\n";
    GWPointer<CountingObserver> observer(new CountingObserver);
    for (bool cookies : {true, false}) {
        // Without this the round with cookies off would still find the session cookie from the
        // first round.
        HTTPCookieStorage::shared().removeAll();
        GWPointer<GWHttpService> service(new GWHttpService(server.baseUrl(), cookies));
        // Two requests, because the first only receives the cookie; the second is the one that can
        // send it back, and it is the one checked below.
        for (int i = 0; i < 2; ++i) {
            service->startRequest("upload", "POST", std::vector<uint8_t>(body.begin(), body.end()), std::nullopt, std::nullopt,
                                  nullptr, std::string("XyZ"), observer.get());
            ASSERT_TRUE(waitFor([&] { return service->runningRequestCount() == 0; }));
        }
        auto sent = server.requests();
        EXPECT_EQ(sent.back().header("Content-Type"), "multipart/form-data;boundary=XyZ");
        EXPECT_EQ(sent.back().header("Cookie"), cookies ? "gw_session=s1" : "") << cookies;
        // With cookies off, the server's Set-Cookie is not stored either, so the base URL has none
        // afterwards.
        EXPECT_EQ(GWHttpRequest::hasCookies(server.baseUrl()), cookies);
    }
    // Two rounds of two uploads each.
    ASSERT_EQ(observer->finished.size(), 4u);
    EXPECT_EQ(std::string(observer->finished[0].begin(), observer->finished[0].end()), "BYTES");
}

// Starts one more request on the same object from the end callback of the first.
struct ChainingObserver : GWHttpRequestObserver {
    void onFinishedDownloading(GWHttpRequest* r) override {
        // Copied before the restart below, since the same object is about to carry the next reply.
        bodies.emplace_back(r->data().begin(), r->data().end());
        // Only the first body starts another request; without the check the chain would go on
        // after every reply.
        if (bodies.size() == 1) r->startRequestWithPath("second", "GET");
    }
    void onFailedDownloading(GWHttpRequest*) override { ++failed; }
    std::vector<std::string> bodies;
    int failed = 0;
};

TEST_F(HttpRequestTest, ObserverMayStartTheNextRequestFromItsCallback) {
    server.reply("/first", 200, "one");
    server.reply("/second", 200, "two");
    // The request gets a plain pointer to this observer. Declared first, it is destroyed after the
    // request variables.
    ChainingObserver observer;
    auto request = GWHttpRequest::httpRequestWithBase(server.baseUrl(), &observer);
    request->startRequestWithPath("first", "GET");
    ASSERT_TRUE(waitFor([&] { return observer.bodies.size() == 2; }));
    EXPECT_EQ(observer.bodies, (std::vector<std::string>{"one", "two"}));
    // The end of the first request must not disturb the second one started inside its callback,
    // and the object must be idle again once both are done.
    EXPECT_FALSE(request->isRequestInProgress());
    EXPECT_TRUE(request->data().empty());  // released after the last end

    // A base URL the platform refuses fails at once.
    auto refused = GWHttpRequest::httpRequestWithBase("ftp://127.0.0.1/", &observer);
    refused->startRequestWithPath("x", "GET");
    // No loop turn lies between the start and this check, so the failure was delivered inside the
    // call. The count of one also shows that the two chained requests did not fail.
    EXPECT_EQ(observer.failed, 1);
}

TEST_F(HttpRequestTest, ARefusedRequestHasFailedWhenStartReturnsAndStaysValid) {
    GWPointer<CountingObserver> observer(new CountingObserver);
    GWPointer<GWHttpService> service(new GWHttpService("not a url/", false));
    auto request = service->startRequest("x", "GET", {}, observer.get());
    // The observer hears of the failure before startRequest returns, so a callback cannot count on
    // the caller already holding the returned request.
    EXPECT_EQ(observer->failed, 1);
    // A refused request does not stay in the running count, unlike a cancelled one.
    EXPECT_EQ(service->runningRequestCount(), 0u);
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->isRequestInProgress());
}

TEST_F(HttpRequestTest, SanitizeString) {
    // Each of the characters < > [ ] & becomes one space rather than being removed, so the length
    // stays at 8 and neighbouring ones leave two spaces, as ">[" does between a and b.
    EXPECT_EQ(GWHttpRequest::sanitizeString("<a>[b]&c"), " a  b  c");
}

}  // namespace
}  // namespace gw
