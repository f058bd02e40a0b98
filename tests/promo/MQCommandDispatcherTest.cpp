// The command bridge on the overlay's real page: the client-hash chain, refusals, callbacks and the
// client's own commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "promo/bootstrap/MQBootstrapScripts.h"
#include "promo/bridge/MQCommandDispatcherOperation.h"
#include "promo/bridge/MQDispatchCallbackOperation.h"
#include "promo/bridge/MQURLOpenerCommandOperation.h"
#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/resources/MQResources.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"
#include "promo/view/MQRoundedRectView.h"
#include "promo/view/MQWebView.h"
#include "tests/platform/ui/UITest.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/LoopbackServer.h"
#include "tests/promo/MarqueeTestSupport.h"

namespace gw {
namespace {

// Drives the command bridge through a real web view and reads the outcome back from the page. Each
// command address carries a link, the digest of a counter and the dispatcher's secret, and the
// counter moves on for a command, for a refused one and for a callback. The tests therefore pass
// link numbers by hand, and a command with a callback takes two. Callbacks push their link and
// result onto the page's got array, which the tests evaluate as JSON. The tests at the end try
// single operations without a page.
class MQCommandDispatcherTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        view = make<MQWebView>();
        data = make<MQOperationData>(std::string(kMQPublisherToken), false);
        view->setData(data);
        view->loadHTMLString("<html><body><script>window.got = [];"
                             "function cb(h, r) { window.got.push([h, r]); }</script></body></html>",
                             "");
        // The page loads while the loop runs, so wait until cb exists; a command sent earlier
        // would have no function to call back.
        ASSERT_TRUE(loop().runUntil([&] { return eval("typeof cb") == "function"; }));
        // Fetched after setData, because new data gives the view another dispatcher with another
        // secret.
        dispatcher = view->dispatcher();
    }
    void TearDown() override {
        // Animations are settled while the view still exists, and the references are dropped
        // before the base class takes its own set-up down.
        test::settleAnimations(loop(), view.get());
        dispatcher = nullptr;
        view = nullptr;
        UITest::TearDown();
    }
    // A script without a result reads as an empty string, so it shows up as a failed comparison.
    std::string eval(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script).value_or(""); }
    // Link n of the chain, as the page computes it.
    std::string link(int n) { return MQStringUtil::hexDigestForString(std::to_string(n) + ":" + dispatcher->clientSecret()); }
    std::string url(const std::string& path, int n, const std::string& rest = "") {
        return "marquee+sdk://dispatch" + path + "?_client_hash=" + link(n) + rest;
    }
    // Returns whether the dispatcher took the address. The wait lets the queued operations finish
    // first, so that a test can read got straight after.
    bool dispatch(const std::string& u) {
        bool taken = dispatcher->dispatchWithURL(u, view.get());
        EXPECT_TRUE(dispatcher->dispatches()->waitUntilAllOperationsAreFinished());
        return taken;
    }
    bool logged(const std::string& text) const { return log.contains(text); }

    Ref<MQWebView> view;
    Ref<MQOperationData> data;
    // The dispatcher of the data set in SetUp. It goes stale once a test gives the view other
    // data.
    Ref<MQWebViewCommandDispatcher> dispatcher;

    test::LogCapture log;
};

TEST_F(MQCommandDispatcherTest, CallbackUsesTheNextLinkAndRefusalsStillAdvanceTheChain) {
    // A valid message hash is the base64 digest of the message, a colon and the shared secret.
    const std::string message = "hello", good = MQStringUtil::b64DigestForString("hello:" + std::string(kMQSharedSecret));
    // Link 0 for the command, link 1 for its callback.
    EXPECT_TRUE(dispatch(url("/messages/validate", 0, "&message=" + message + "&hash=" + good + "&callback=cb")));
    // The callback gets its own link first and the answer second, so the page can check who is
    // calling and count along.
    EXPECT_EQ(eval("JSON.stringify(got)"), "[[\"" + link(1) + "\",true]]");
    // Reusing link 1 is refused, and uses up link 2.
    EXPECT_FALSE(dispatch(url("/messages/validate", 1, "&message=x&hash=y&callback=cb")));
    EXPECT_TRUE(logged("[DISPATCHER] Received unauthorized client dispatch"));
    // A page that counted the refusals goes on with link 3; a wrong hash answers false.
    EXPECT_TRUE(dispatch(url("/messages/validate", 3, "&message=hello&hash=wrong&callback=cb")));
    EXPECT_EQ(eval("JSON.stringify(got[1])"), "[\"" + link(4) + "\",false]");
    // Link 0 and its callback 1, the refused attempt 2, then link 3 and its callback 4: the next
    // link is 5.
    EXPECT_EQ(dispatcher->counter(), 5);
}

TEST_F(MQCommandDispatcherTest, ForeignAndUnknownDispatchesAreNotRun) {
    // Path and hash are right in both addresses; the first fails on its scheme, the second on its
    // host.
    EXPECT_FALSE(dispatch("http://127.0.0.1/services/loaded?_client_hash=" + link(0)));
    EXPECT_FALSE(dispatch("marquee+sdk://elsewhere/services/loaded?_client_hash=" + link(0)));
    EXPECT_EQ(dispatcher->counter(), 0);  // not commands: no link used
    // The hash is the current one here, so only the unregistered path stands in the way.
    EXPECT_FALSE(dispatch(url("/no/such/command", 0)));
    EXPECT_TRUE(logged("[DISPATCHER] Recieved client dispatch with no registered handler: /no/such/command"));
    // Every navigation of the command scheme stays off the page, taken or not.
    EXPECT_TRUE(MQCommandDispatcher::isCommandURL(url("/no/such/command", 9)));
}

TEST_F(MQCommandDispatcherTest, AnyCallbackExpressionIsCalledAndKeepsTheChainInStep) {
    // The page may name its callback by any expression; it is called, and its link is used, so the
    // page's next dispatch (counted with the callback's link) is still accepted.
    const std::string expression = "(function (h, r) { window.got.push(['expr', h, r]); })";
    // The expression holds spaces, quotes and brackets, so it is encoded to survive as one query
    // field.
    EXPECT_TRUE(dispatch(url("/applications/sign", 0,
                             "&code=x&callback=" + MQStringUtil::stringByUrlEncodingString(expression))));
    // Only the marker and the link matter here; slice leaves the signature out.
    EXPECT_EQ(eval("JSON.stringify(got[0].slice(0, 2))"), "[\"expr\",\"" + link(1) + "\"]");
    // Link 2, since the command before used 0 and its callback 1. A command with nothing to answer
    // still calls back, with null.
    EXPECT_TRUE(dispatch(url("/device/logs/write", 2, "&callback=cb")));
    EXPECT_EQ(eval("JSON.stringify(got[1])"), "[\"" + link(3) + "\",null]");
    EXPECT_EQ(dispatcher->counter(), 4);
}

TEST_F(MQCommandDispatcherTest, ClientCommandsAnswerThroughTheirCallbacks) {
    // The signature covers the application code along with the shared secret, which is why the one
    // for app1 is refused for app2 below.
    const std::string sig = MQStringUtil::b64DigestForString("signature:" + std::string(kMQSharedSecret) + ":app1");
    int n = 0;
    // Sends a command with the next free link and returns the newest callback's result as JSON, so
    // strings come back in quotes. n grows by two, one link for the command and one for its
    // callback; a call without a callback would put the later links out of step.
    auto call = [&](const std::string& path, const std::string& rest) {
        EXPECT_TRUE(dispatch(url(path, n, rest + "&callback=cb")));
        n += 2;
        return eval("JSON.stringify(got[got.length - 1][1])");
    };
    EXPECT_EQ(call("/applications/sign", "&code=app1"), "\"" + sig + "\"");
    EXPECT_EQ(call("/applications/validate", "&code=app1&signature=" + sig), "true");
    EXPECT_EQ(call("/applications/validate", "&code=app2&signature=" + sig), "false");
    EXPECT_EQ(call("/templates/render", "&template=" + MQStringUtil::stringByUrlEncodingString("Hi [[ who ]]!") +
                                            "&context=" + MQStringUtil::stringByUrlEncodingString("{\"who\":\"Ann\"}")),
              "\"Hi Ann!\"");
    EXPECT_EQ(call("/device/logs/write", "&message=x"), "null");
    EXPECT_EQ(call("/webview/setBackgroundColor", ""), "null");

    // The bundle commands replace the cache, and the new token becomes the data's.
    EXPECT_EQ(call("/bundles/updateBodyTemplate", "&template=BODY"), "null");
    // Rendered without a context, the body comes back as it was stored one command earlier.
    EXPECT_EQ(call("/bundles/renderBodyTemplate", ""), "\"BODY\"");
    EXPECT_EQ(call("/bundles/update", "&token=T7"), "null");
    EXPECT_EQ(data->bundleToken().value_or(""), "T7");
    EXPECT_NE(MQResources::bundlesHtml().find("BODY"), std::string::npos);
    // The token is looked for with its quotes, as it stands in the page as a string literal.
    EXPECT_NE(MQResources::bundlesHtml().find("\"T7\""), std::string::npos);
    EXPECT_EQ(call("/error/update", "&value=ERR"), "null");
    EXPECT_EQ(MQResources::errorHtmlTemplate(), "ERR");

    // The token becomes the data's even when its page cannot be stored.
    const auto page = *MQResources::ourAppSupportDirectory() / MQResources::kBundlesHtmlFile;
    // The file has to go first, as a directory cannot be created over it. The directory then gets
    // a child, so that it is not empty and a file cannot simply take its place.
    std::filesystem::remove(page);
    std::filesystem::create_directories(page / "in the way");
    EXPECT_EQ(call("/bundles/update", "&token=T8"), "null");
    EXPECT_EQ(data->bundleToken().value_or(""), "T8");
}

TEST_F(MQCommandDispatcherTest, PageHashFunctionMatchesTheClientsDigest) {
    // The page computes the chain with the script function the bootstrap gives it.
    const std::string fn = std::string(MQBootstrapScripts::hashFunction());
    // The page's strings are UTF-16 and the client digests bytes, so the accented and euro
    // characters show whether the script encodes them as UTF-8 first.
    const std::vector<std::string> texts{"", "0:secret", "h\u00e9llo \u20ac", std::string(200, 'x'), "a\r\nb"};
    for (const std::string& text : texts) {
        // JSON encoding turns the text into a literal that the script can hold, with quotes and
        // line breaks escaped.
        auto literal = MQJsonUtil::encode(Value(text)).value_or("null");
        std::string expected = text;
        // The script's function hashes a CRLF as a single line feed, so "a\r\nb" is compared with
        // the client's digest of "a\nb".
        for (size_t at; (at = expected.find("\r\n")) != std::string::npos;) expected.replace(at, 2, "\n");
        EXPECT_EQ(eval("(" + fn + ")(" + literal + ")"), MQStringUtil::hexDigestForString(expected)) << text;
    }
}

TEST_F(MQCommandDispatcherTest, OverlayTurnsUprightAndDimsWhenAddedToALandscapeWindow) {
    buildGameScreen();
    Application::shared().setStatusBarHidden(false);  // a 20-point bar along the turned screen's top
    window->addSubview(view);
    // In a rotation matrix a is the cosine and b the sine, so 90 degrees gives 0 and 1.
    EXPECT_NEAR(view->transform().b, 1.0, 1e-9);  // a quarter turn
    EXPECT_NEAR(view->transform().a, 0.0, 1e-9);
    // Bounds are in the view's own turned coordinates: 480 along the long side, and 300 across
    // once the 20-point bar is taken off 320.
    EXPECT_EQ(view->bounds().size.width, 480);
    EXPECT_EQ(view->bounds().size.height, 300);
    const Rect frame = Application::shared().applicationFrame();
    // The centre is in the superview's coordinates, so it is compared with the application frame
    // and not with the turned bounds.
    EXPECT_NEAR(view->center().x, frame.origin.x + frame.size.width / 2, 1e-9);
    EXPECT_NEAR(view->center().y, frame.origin.y + frame.size.height / 2, 1e-9);
    // The dimmed loading state: the page hidden, the overlay at half, the box at the top centre.
    EXPECT_EQ(view->webView()->view()->alpha(), 0);
    EXPECT_EQ(view->overlayView()->alpha(), 0.5);
    // Half of 480 less half the box's width of 120 puts its left edge at 180.
    EXPECT_EQ(view->spinnerView()->frame(), Rect(480 / 2 - 60, 90, 120, 107));
    EXPECT_EQ(view->overlayView()->contentMode(), ContentMode::Top);
    EXPECT_EQ(view->contentMode(), ContentMode::Redraw);
    EXPECT_EQ(view->animationQueue()->operationCount(), 1u);  // the slide
    view->removeFromSuperview();
}

TEST_F(MQCommandDispatcherTest, NewDataRestartsTheChainWithANewSecret) {
    const std::string secret = dispatcher->clientSecret();
    EXPECT_EQ(secret.size(), 27u);
    // Moves the counter off zero, so that the zero at the end can only belong to a new dispatcher.
    dispatcher->nextHash();
    view->setData(data);  // the same data: nothing changes
    // Setting the same data again must keep the dispatcher, or the links the page goes on counting
    // would no longer match.
    EXPECT_EQ(view->dispatcher().get(), dispatcher.get());
    view->setData(make<MQOperationData>("other", true));
    auto fresh = view->dispatcher();
    EXPECT_NE(fresh.get(), dispatcher.get());
    EXPECT_NE(fresh->clientSecret(), secret);
    EXPECT_EQ(fresh->counter(), 0);
}

TEST_F(MQCommandDispatcherTest, OpensAddressesOutsideAfterTheRedirectsAsked) {
    test::FakeHttpServer server;
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    // This target is relative and the next one absolute; the address opened has to be complete in
    // both cases.
    server.reply("/r1", 302, "", "text/plain", {{"Location", "/r2"}});
    server.reply("/r2", 302, "", "text/plain", {{"Location", base + "/final"}});
    server.reply("/final", 200, "done");
    server.reply("/loop", 302, "", "text/plain", {{"Location", "/loop"}});
    std::vector<std::string> opened;
    // Records each address instead of opening it, and reports success, which the command passes on
    // as true.
    ExternalURLOpener::setOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // Unlike call above, the caller gives the link here, and it must go up by two each time.
    auto open = [&](int n, const std::string& rest) {
        EXPECT_TRUE(dispatch(url("/device/uris/open", n, rest + "&callback=cb")));
        return eval("JSON.stringify(got[got.length - 1][1])");
    };
    const std::string r1 = MQStringUtil::stringByUrlEncodingString(base + "/r1");
    // follow = 1: the first redirect's target, not loaded.
    EXPECT_EQ(open(0, "&uri=" + r1 + "&follow=1"), "true");
    EXPECT_EQ(opened.back(), base + "/r2");
    // One request, for /r1 alone: its target was handed on without being fetched.
    EXPECT_EQ(server.requestCount(), 1u);
    // No follow: every redirect, then the final address.
    EXPECT_EQ(open(2, "&uri=" + r1), "true");
    EXPECT_EQ(opened.back(), base + "/final");
    // follow = 2 stops at the second redirect's target.
    EXPECT_EQ(open(4, "&uri=" + r1 + "&follow=2"), "true");
    EXPECT_EQ(opened.back(), base + "/final");
    // One address for each command so far. The same count after the failures below shows that they
    // opened nothing.
    EXPECT_EQ(opened.size(), 3u);
    // Addresses that cannot be loaded or opened answer false and open nothing.
    const std::string closed = "http://127.0.0.1:" + std::to_string(test::closedLoopbackPort()) + "/x";
    EXPECT_EQ(open(6, "&uri=" + MQStringUtil::stringByUrlEncodingString(closed)), "false");
    EXPECT_EQ(open(8, "&uri=" + MQStringUtil::stringByUrlEncodingString("file:///etc/passwd")), "false");
    // This address redirects to itself, so the command has to give up instead of following for
    // ever.
    EXPECT_EQ(open(10, "&uri=" + MQStringUtil::stringByUrlEncodingString(base + "/loop")), "false");
    EXPECT_EQ(opened.size(), 3u);
    // The recorder refers to this test's local vector, so it must not stay installed after the
    // test returns.
    ExternalURLOpener::setOpener({});
    EXPECT_FALSE(ExternalURLOpener::openURL("javascript:alert(1)"));
}

// A command target: answers its query's "n" with an exclamation mark.
class Exclaimer : public Object {
public:
    // The signature a selector needs: it takes the query and returns an optional answer, which
    // becomes the operation's result.
    std::optional<Value> exclaim(const Value& q) { return Value(q.get("n").asString() + "!"); }
};

TEST(MQCommandDispatcherOperation, AnswersWithItsTargetsSelectorAndTellsAMissingQuery) {
    test::LogCapture log;
    auto target = make<Exclaimer>();
    auto op = MQCommandDispatcherOperation::operationWithTarget(target, &Exclaimer::exclaim);
    target = nullptr;  // the operation holds it
    op->setQuery(Value::dict({{"n", "7"}}));
    op->start();
    EXPECT_EQ(op->result(), Value("7!"));
    EXPECT_TRUE(op->isFinished());

    auto bare = MQCommandDispatcherOperation::operationWithTarget(make<Exclaimer>(), &Exclaimer::exclaim);
    // Started without setQuery, the operation logs the mistake and keeps an empty result, where
    // the target's answer would have ended in an exclamation mark.
    bare->start();
    EXPECT_TRUE(log.contains("[OPERATION] Operation started before given query"));
    EXPECT_EQ(bare->result(), std::nullopt);
}

TEST(MQURLOpenerFollowCount, ReadsTheFollowField) {
    // The largest unsigned value stands for following every redirect. A field that is absent, not
    // a number or negative gives it, while a "0" that is present means follow none.
    constexpr unsigned kAll = ~0u;
    const struct {
        const char* field;
        bool present;
        unsigned count;
    } cases[] = {{"", false, kAll}, {"0", true, 0}, {"all", true, kAll}, {"x", true, kAll},
                 {"1", true, 1},    {"3", true, 3}, {"-2", true, kAll}};
    for (const auto& c : cases) {
        EXPECT_EQ(MQURLOpenerCommandOperation::followCountFromField(c.field, c.present), c.count) << c.field;
    }
}

TEST(MQDispatchCallbackOperationDeathTest, NoCallbackStopsTheProgram) {
    // EXPECT_DEATH runs the constructor in a child process, so the stop does not end the test run,
    // and matches the text against what the child wrote to standard error.
    EXPECT_DEATH(MQDispatchCallbackOperation(nullptr, std::nullopt, nullptr, "hash"), "Callback cannot be nil");
}

}  // namespace
}  // namespace gw
