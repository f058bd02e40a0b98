// The news ticker: a message scrolls across the bar at 75 points a second on the run loop's clock and
// nothing interrupts it; the proxy hands out the list round robin, puts queued messages first, and
// keeps one recipient waiting (not retained) until a list arrives.

#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/tabs/GWTickerProxy.h"
#include "sdk/dashboard/tabs/GWTickerView.h"
#include "sdk/services/community/GWTicker.h"
#include "tests/support/TestEnvironment.h"

namespace gw::test {
namespace {

struct Recorder : GWTickerViewDelegate, GWTickerProxyRecipient {
    void textFinishedScrolling() override { ++finished; }
    void onXPressed() override { ++closed; }
    void newTickerMessage(const std::string& message) override { messages.push_back(message); }
    int finished = 0, closed = 0;
    std::vector<std::string> messages;
};

class TickerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Application::shared().reset();
        ViewAnimation::reset();
        GWImageCache::initializeCache();
        GWTickerProxy::sharedInstance()->reset();
    }
    void TearDown() override {
        GWTickerProxy::sharedInstance()->reset();
        ViewAnimation::reset();
        GWImageCache::shutdownCache();
        Application::shared().reset();
        PlatformTest::TearDown();
    }
    // Where the label's left edge shows now, in the crop view.
    static double labelX(GWTickerView& ticker) {
        return ticker.label()->layer()->presentation().transform.tx;
    }
    static Ref<GWPaginatedSeries> page(std::initializer_list<const char*> messages) {
        auto series = GWPaginatedSeries::paginatedSeries();
        for (const char* m : messages) {
            auto ticker = make<GWTicker>();
            ticker->setMessage(m);
            series->addObject(ticker);
        }
        return series;
    }

    Recorder recorder;
};

TEST_F(TickerTest, AMessageScrollsAcrossTheBarAtSeventyFivePointsASecond) {
    auto ticker = make<GWTickerView>(&recorder, Rect(0, 0, 480, 24));
    const std::string text = "Mayor Brains set a new high score in Brainloaf";
    const double width = Font::system(10).widthOf(text);
    const double duration = (width + 480) / GWTickerView::kPointsPerSecond;

    ticker->setText(text);
    EXPECT_TRUE(ticker->scrollInProgress());
    EXPECT_EQ(ticker->text(), text);
    EXPECT_EQ(ticker->label()->superview(), ticker->cropView());
    EXPECT_DOUBLE_EQ(labelX(*ticker), 480);                      // just past the right edge

    loop().advance(duration / 2);
    EXPECT_NEAR(labelX(*ticker), (480 - width) / 2, 0.5);       // linear: halfway
    ticker->setText("dropped while the first scrolls");
    EXPECT_EQ(ticker->text(), text);

    loop().advance(duration / 2 - 0.05);
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_NEAR(labelX(*ticker), -width + 0.05 * GWTickerView::kPointsPerSecond, 0.5);
    loop().advance(0.1);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_FALSE(ticker->scrollInProgress());
    EXPECT_FALSE(ticker->label());
    EXPECT_EQ(ticker->text(), "");

    // The close button reports to the delegate; without one it does nothing.
    ticker->xButton()->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(recorder.closed, 1);
    ticker->setDelegate(nullptr);
    ticker->xButton()->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(recorder.closed, 1);
}

TEST_F(TickerTest, ThreeHundredPointsOnAFourHundredEightyPointBarTakeTenPointFourSeconds) {
    auto ticker = make<GWTickerView>(&recorder, Rect(0, 0, 480, 24));
    std::string text;
    while (Font::system(10).widthOf(text + "m") <= 300) text += "m";
    const double width = Font::system(10).widthOf(text);
    ticker->setText(text);
    loop().advance((width + 480) / 75 - 0.01);
    EXPECT_EQ(recorder.finished, 0);
    loop().advance(0.02);
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_NEAR(width, 300, 10);
}

TEST_F(TickerTest, TheProxyHandsMessagesOutRoundRobin) {
    GWTickerProxy* proxy = GWTickerProxy::sharedInstance();
    // No list yet and no server (offline): the recipient waits.
    GWTickerProxy::getNextMessage(&recorder);
    EXPECT_EQ(proxy->recipient(), &recorder);
    EXPECT_TRUE(recorder.messages.empty());

    // The list arrives: the waiting recipient gets the first message at once, and is forgotten.
    proxy->_tickerMessagesRecieved(*page({"one", "two", "three"}));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"one"});
    EXPECT_EQ(proxy->recipient(), nullptr);
    for (int i = 0; i < 4; ++i) GWTickerProxy::getNextMessage(&recorder);
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"one", "two", "three", "one", "two"}));

    // A queued message goes first and comes up after the next wrap.
    GWTickerProxy::queueNewMessage("news");
    for (int i = 0; i < 3; ++i) GWTickerProxy::getNextMessage(&recorder);
    EXPECT_EQ(recorder.messages, (std::vector<std::string>{"one", "two", "three", "one", "two", "two", "three", "news"}));
}

TEST_F(TickerTest, AnEmptyListIsSilentAndARecipientThatGoesIsForgotten) {
    GWTickerProxy* proxy = GWTickerProxy::sharedInstance();
    Recorder other;
    GWTickerProxy::getNextMessage(&recorder);
    GWTickerProxy::getNextMessage(&other);      // replaces the first
    GWTickerProxy::neverMind(&recorder);        // not the one waiting: nothing changes
    EXPECT_EQ(proxy->recipient(), &other);
    GWTickerProxy::neverMind(&other);
    EXPECT_EQ(proxy->recipient(), nullptr);
    proxy->_tickerMessagesRecieved(*page({}));
    GWTickerProxy::getNextMessage(&recorder);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(proxy->recipient(), nullptr);     // a list exists: nobody waits for it
}

}  // namespace
}  // namespace gw::test
