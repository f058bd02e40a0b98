// One service operation on the overlay's real page, with the test playing the page's core script:
// it sends the rounds through the command bridge with the right chain links and reads the replies.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/facade/MQOperationController.h"
#include "promo/ops/MQOperationData.h"
#include "promo/service/MQServiceOperation.h"
#include "promo/util/MQClientConstants.h"
#include "promo/util/MQEndpoint.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/util/MQStringUtil.h"
#include "tests/platform/ui/UITest.h"
#include "tests/promo/MarqueeTestSupport.h"

namespace gw {
namespace {

// Runs a service operation against a real web view while the test plays the page's core script.
// The fixture loads a page that stores each callback argument, and core() sends a hashed command,
// waits for the dispatcher and reads the reply back from the page. An operation has to be
// scheduled and told of the bootstrap before its rounds start. After that, requests fetch the next
// instructions, and reports of loading, failure or dismissal move it on. The tests follow this
// progress through abortEntry(), the captured log and the strings Recorder collects under its
// mutex.
class Recorder : public MQRequestDelegate {
public:
    void marqueeDidLoadWithContext(MQWebView*, Object*) override { add("load"); }
    void marqueeDidFailWithError(MQWebView*, const std::string& error, Object*) override { add("fail " + error); }
    void marqueeWasDismissedWithContext(MQWebView*, Object*) override { add("dismiss"); }
    // Hands out a copy made under the lock, so a test can compare the list while another thread
    // may still be adding to it.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void add(std::string c) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(c));
    }
    // Mutable because calls() is const but still has to lock.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class MQServiceOperationTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The signed URLs checked below must start with this base, so it is set before any
        // operation is built.
        MQEndpoint::setApiBaseURL("http://127.0.0.1:9");
        view = make<MQWebView>();
        data = make<MQOperationData>(std::string(kMQPublisherToken), false);
        data->setBundleToken("B1");
        data->setBootstrapped(true);
        view->setData(data);
        // The page keeps the second argument of every callback in got, in order of arrival; core()
        // later reads the last entry.
        view->loadHTMLString("<html><body><script>window.got = [];"
                             "function cb(h, r) { window.got.push(r); }</script></body></html>",
                             "");
        // Commands name cb as their callback, so nothing may be dispatched before the page's
        // script has run and defined it.
        ASSERT_TRUE(loop().runUntil([&] { return eval("typeof cb") == "function"; }));
        queue = make<OperationQueue>();
        delegate = make<Recorder>();
        // The level entry of this query has to turn up in the service URL as level=3.
        op = make<MQServiceOperation>(view.get(), "charts", Value::dict({{"level", Value("3")}}), delegate.get(), nullptr);
    }
    void TearDown() override {
        // Animations are settled while the view and the loop still exist, before the base class
        // takes its part down.
        test::settleAnimations(loop(), view.get());
        UITest::TearDown();
    }
    // A script that yields no value reads as an empty string, so a failed evaluation shows up as a
    // mismatch in the caller's comparison.
    std::string eval(const std::string& script) { return view->stringByEvaluatingJavaScriptFromString(script).value_or(""); }
    // The core's next dispatch of `path`, with a callback; answers the callback's argument as JSON.
    std::string core(const std::string& path, const std::string& rest = "") {
        auto d = view->dispatcher();
        // The link is the hex digest of the running count, a colon and the dispatcher's client
        // secret, so a count out of step with the dispatcher's gets the command refused.
        std::string hash = MQStringUtil::hexDigestForString(std::to_string(n_) + ":" + d->clientSecret());
        // An accepted command uses two links, one for itself and one for its callback: the first
        // call hashes count 0 and the next one count 2. After a refusal the count has moved by one
        // only.
        n_ += 2;
        if (!d->dispatchWithURL("marquee+sdk://dispatch" + path + "?_client_hash=" + hash + "&callback=cb" + rest,
                                view.get())) {
            n_ -= 1;  // refused: no callback link was used
            return "refused";
        }
        // The reply is produced on the dispatcher's queue. Without this wait the last entry of got
        // could still be the answer to the previous command.
        EXPECT_TRUE(d->dispatches()->waitUntilAllOperationsAreFinished());
        return eval("JSON.stringify(got[got.length - 1])");
    }
    // Brings op to the point where it waits for the core's first request. The ASSERT returns from
    // this helper only, so a test goes on after a failure here.
    void startAndBegin() {
        queue->addOperation(op);
        op->bootstrapDidFinish();
        ASSERT_TRUE(loop().runUntil([&] { return op->abortEntry() == MQServiceOperation::AbortEntry::BeforeBundlesNotification; }));
    }
    bool logged(const std::string& text) const { return log.contains(text); }

    Ref<MQWebView> view;
    Ref<MQOperationData> data;
    Ref<OperationQueue> queue;
    Ref<Recorder> delegate;
    Ref<MQServiceOperation> op;

    // One capture serves the whole test, SetUp included, so tests that loop over rounds need a
    // different log text for each round.
    test::LogCapture log;

private:
    // Number of chain links used so far. It runs on when a test replaces op, because the view and
    // its dispatcher stay the same.
    int n_ = 0;
};

// Follows a full run: the first request is answered with a command list, the report of loading
// moves the operation on, and the second request is answered with a URL to open. The delegate
// hears "load" once although two pages report that they loaded.
TEST_F(MQServiceOperationTest, RoundsAnswerWithTheLoadingScreenThenTheSignedServiceUrl) {
    startAndBegin();
    EXPECT_EQ(core("/services/request"), R"({"commands":[["bundles.load",{}]],"type":"commands"})");
    EXPECT_EQ(core("/services/loaded"), "true");
    EXPECT_EQ(op->abortEntry(), MQServiceOperation::AbortEntry::BeforeNotifyingFinalService);
    auto reply = MQJsonUtil::decode(core("/services/request"));
    ASSERT_TRUE(reply && reply->isDictionary());
    EXPECT_EQ(reply->get("type").asString(), "request");
    const std::string url = reply->get("url").asString();
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and not just that the text occurs somewhere.
    EXPECT_EQ(url.rfind("http://127.0.0.1:9/services/charts/?", 0), 0u) << url;
    // level comes from the operation's own query and bundle from the token set in SetUp. For
    // publisher, device, nonce and hash only the presence of the name is checked.
    for (const char* field : {"level=3", "publisher=", "device=", "nonce=", "hash=", "v=0.3.4", "bundle=B1"}) {
        EXPECT_NE(url.find(field), std::string::npos) << field;
    }
    // The content page may ask for signed URLs while it is up.
    auto authorized = core("/urls/authorize", "&path=/x&query=" + MQStringUtil::stringByUrlEncodingString("{\"a\":\"1\"}"));
    EXPECT_NE(authorized.find("http://127.0.0.1:9/x?"), std::string::npos);
    EXPECT_NE(authorized.find("a=1"), std::string::npos);
    EXPECT_EQ(core("/services/loaded"), "true");
    EXPECT_EQ(core("/services/dismiss"), "null");
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "dismiss"}));
    // After the dismissal the content's own commands are gone.
    EXPECT_EQ(core("/urls/authorize", "&path=/x"), "refused");
}

// An abort tells the delegate at once, but the operation stays unfinished until the core has
// fetched an empty command list and reported back.
TEST_F(MQServiceOperationTest, AbortWhileTheLoadingScreenIsAskedForStopsWhenTheCoreReports) {
    startAndBegin();
    op->abort();
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "fail Service manually aborted."}));
    EXPECT_TRUE(logged("Aborting before loading screen request could be dispatched, stopping soon."));
    EXPECT_FALSE(op->isFinished());
    op->abort();  // a second abort changes nothing
    EXPECT_EQ(delegate->calls().size(), 2u);
    // The abort came before this request, so the core gets an empty list in place of bundles.load.
    EXPECT_EQ(core("/services/request"), R"({"commands":[],"type":"commands"})");
    EXPECT_FALSE(op->isFinished());
    core("/services/loaded");
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(delegate->calls().size(), 2u);
}

// Here the abort comes before the core asks for its next instructions, so the core receives the
// empty reply and then reports failure on it. The log text depends on which screen was due:
// loading screen, service or error screen.
TEST_F(MQServiceOperationTest, AnAbortThatFailsIsLoggedWithItsRoundAndStops) {
    // Each round's reports before the abort, and what a failure of the empty reply then logs.
    const struct {
        std::vector<std::string> before;
        const char* logged;
    } rounds[] = {
        {{}, "Loading screen response failed to abort: m; stopping now."},
        {{"/services/request", "/services/loaded"}, "Service failed to abort: m; stopping now."},
        {{"/services/request", "/services/failed"}, "Error screen failed to abort: m; stopping now."},
    };
    for (const auto& round : rounds) {
        // The first round uses the operation from SetUp. A finished operation cannot run again, so
        // each later round gets a new one on the same page.
        if (&round != &rounds[0]) {
            op = make<MQServiceOperation>(view.get(), "charts", Value::dict(), delegate.get(), nullptr);
        }
        startAndBegin();
        for (const std::string& path : round.before) core(path, "&message=x");
        op->abort();
        EXPECT_EQ(core("/services/request"), R"({"commands":[],"type":"commands"})") << round.logged;
        EXPECT_FALSE(op->isFinished());
        core("/services/failed", "&message=m");
        EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
        EXPECT_TRUE(op->isFinished()) << round.logged;
        EXPECT_TRUE(logged(round.logged)) << round.logged;
    }
}

// The abort comes after the core has already fetched its instructions, so no empty reply is sent.
// The failure report that follows ends the operation and leaves it in AfterStopping.
TEST_F(MQServiceOperationTest, AFailureReportedAfterAnAbortStopsInTheStoppingState) {
    // Each round's reports up to the screen the core answers for, and what its failure then logs.
    const struct {
        std::vector<std::string> before;
        const char* logged;
    } rounds[] = {
        {{"/services/request"}, "Service aborted prior to loading screen initialization failure: m; stopping now."},
        {{"/services/request", "/services/loaded", "/services/request", "/services/failed", "/services/request"},
         "Service was aborted prior to error screen failure: m; stopping now."},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.logged);
        // Replaced in every round, the first included, so the operation made in SetUp is never
        // queued in this test.
        op = make<MQServiceOperation>(view.get(), "charts", Value::dict(), delegate.get(), nullptr);
        startAndBegin();
        // The second round walks through the loading screen, a service that fails and the request
        // for the error screen, so the abort falls while the error screen's outcome is awaited.
        for (const std::string& path : round.before) core(path, "&message=x");
        op->abort();
        core("/services/failed", "&message=m");
        EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
        EXPECT_TRUE(op->isFinished());
        EXPECT_TRUE(logged(round.logged));
        EXPECT_EQ(op->abortEntry(), MQServiceOperation::AbortEntry::AfterStopping);
    }
}

// A failed service page does not end the operation: the next request is answered with commands for
// an error screen. Only when that screen fails too does the operation stop.
TEST_F(MQServiceOperationTest, FailedPagesLeadToTheErrorScreenAndItsFailureToTheDelegate) {
    startAndBegin();
    core("/services/request");
    core("/services/loaded");
    core("/services/request");
    core("/services/failed", "&message=boom");
    EXPECT_TRUE(logged("Service failed to load: boom; loading error screen."));
    auto reply = MQJsonUtil::decode(core("/services/request"));
    ASSERT_TRUE(reply);
    const Value& commands = reply->get("commands");
    // Each command is a pair of name and arguments, and the install command has to come before the
    // load command that uses it.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0][0].asString(), "error.install");
    const Value& install = commands[0][1];
    EXPECT_EQ(install.get("name").asString(), "error");
    EXPECT_EQ(install.get("version").asString(), "1");
    EXPECT_EQ(install.get("token").asString(), MQStringUtil::b64DigestForString("error"));
    // The expected hash is computed from the code in this same reply, so the check ties the two
    // fields together without fixing the screen's text.
    EXPECT_EQ(install.get("hash").asString(), MQStringUtil::b64DigestForString(install.get("code").asString()));
    EXPECT_EQ(commands[1][0].asString(), "error.load");
    EXPECT_EQ(commands[1][1].get("error_message").asString(), MQServiceOperation::kErrorScreenMessage);
    core("/services/failed", "&message=again");
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_TRUE(logged("Error screen failed to load: again; stopping now."));
    // Two failures were reported, yet the delegate hears of one, with the general text and not the
    // page's own message.
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "fail Service failed to load."}));
}

// An abort before queueing finishes the operation immediately, and queueing it afterwards does not
// start it, which is why "load" is missing from the calls.
TEST_F(MQServiceOperationTest, AbortedBeforeItsTurnTellsOnlyTheAbortAndNeverStarts) {
    op->abort();
    EXPECT_TRUE(op->isFinished());
    queue->addOperation(op);
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_EQ(delegate->calls(), std::vector<std::string>{"fail Service manually aborted."});
}

// Without a bootstrap the operation ends with no report from the core, though the delegate still
// hears "load" before the failure.
TEST_F(MQServiceOperationTest, NoBootstrapFailsAtOnce) {
    data->setBootstrapped(false);
    queue->addOperation(op);
    op->bootstrapDidFinish();
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "fail Service failed to load."}));
    EXPECT_TRUE(logged("Service failing immediately, since every attempt to bootstrap failed, stopping now."));
}

TEST_F(MQServiceOperationTest, ControllerRunsOneServiceAndLetsAThirdRequestReplaceTheWaitingSecond) {
    auto controller = make<MQOperationController>(view.get());
    // The test never calls bootstrapDidFinish() itself when a controller runs the operations; this
    // call comes before the first load instead.
    controller->beginNotifyingServices();
    controller->loadService(op);
    ASSERT_TRUE(loop().runUntil([&] { return op->abortEntry() == MQServiceOperation::AbortEntry::BeforeBundlesNotification; }));
    auto second = make<Recorder>();
    auto third = make<Recorder>();
    auto op2 = make<MQServiceOperation>(view.get(), "charts", Value::dict(), second.get(), nullptr);
    auto op3 = make<MQServiceOperation>(view.get(), "community", Value::dict(), third.get(), nullptr);
    // The first is asked to stop, and does so only when its core next reports; the second waits.
    controller->loadService(op2);
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "fail Service manually aborted."}));
    EXPECT_FALSE(op->isFinished());
    // A third request takes the waiting slot: the second is aborted before it ever starts.
    controller->loadService(op3);
    EXPECT_EQ(second->calls(), std::vector<std::string>{"fail Service manually aborted."});
    EXPECT_EQ(controller->nextService().get(), op3.get());
    EXPECT_TRUE(third->calls().empty());
    // The first one's core reports; it stops and the third begins.
    EXPECT_EQ(core("/services/request"), R"({"commands":[],"type":"commands"})");
    core("/services/loaded");
    ASSERT_TRUE(loop().runUntil([&] { return op3->abortEntry() == MQServiceOperation::AbortEntry::BeforeBundlesNotification; }));
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(third->calls(), std::vector<std::string>{"load"});
    // Still the abort alone: the replaced operation never reported "load".
    EXPECT_EQ(second->calls().size(), 1u);
    EXPECT_EQ(controller->currentService().get(), op3.get());
    // Let the third one go, so that the controller's queue empties.
    op3->abort();
    core("/services/request");
    core("/services/loaded");
    EXPECT_TRUE(loop().runUntil([&] { return op3->isFinished(); }));
}

// The current service has been dismissed and has ended; the next request still aborts it, which it
// only logs, and then starts.
TEST_F(MQServiceOperationTest, ARequestAfterTheCurrentServiceEndedAbortsItAllTheSame) {
    auto controller = make<MQOperationController>(view.get());
    controller->beginNotifyingServices();
    controller->loadService(op);
    ASSERT_TRUE(loop().runUntil([&] { return op->abortEntry() == MQServiceOperation::AbortEntry::BeforeBundlesNotification; }));
    // Two pairs of request and loaded cover the loading screen and the service page, and the
    // dismissal then ends the operation.
    for (const char* path : {"/services/request", "/services/loaded", "/services/request", "/services/loaded", "/services/dismiss"})
        core(path);
    ASSERT_TRUE(loop().runUntil([&] { return op->isFinished(); }));
    // Checked before the second load, so the message found later must come from that load.
    EXPECT_FALSE(logged("Request to abort ignored"));

    auto second = make<Recorder>();
    auto op2 = make<MQServiceOperation>(view.get(), "charts", Value::dict(), second.get(), nullptr);
    controller->loadService(op2);
    EXPECT_TRUE(logged("Request to abort ignored, since service has already been scheduled to stop."));
    // The late abort is logged but not passed on, so the delegate of the ended operation hears no
    // failure after its dismissal.
    EXPECT_EQ(delegate->calls(), (std::vector<std::string>{"load", "dismiss"}));
    ASSERT_TRUE(loop().runUntil([&] { return op2->abortEntry() == MQServiceOperation::AbortEntry::BeforeBundlesNotification; }));
    EXPECT_EQ(second->calls(), std::vector<std::string>{"load"});
    op2->abort();
    core("/services/request");
    core("/services/loaded");
    EXPECT_TRUE(loop().runUntil([&] { return op2->isFinished(); }));
}

}  // namespace
}  // namespace gw
