// The alert table view through the test driver, and the movie companion's skip button and sound
// hand-back.
#include <gtest/gtest.h>

#include "engine/sound/SoundController.h"
#include "engine/video/QLAlertTableView.h"
#include "engine/video/QLVideo.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "platform/ui/Window.h"
#include "tests/engine/EngineTest.h"

namespace {

// Each callback adds one entry to both vectors, so comparing a whole vector checks how many
// reports came as well as their values. The contexts are raw pointers compared only for identity;
// the fixture's own reference keeps the object alive.
struct Choices : QLAlertTableViewDelegate {
    void didSelectRowAtIndex(int row, gw::Object* context) override {
        rows.push_back(row);
        contexts.push_back(context);
    }
    std::vector<int> rows;
    std::vector<gw::Object*> contexts;
};

// Has no content because only its address matters: the tests check that the very object passed in
// comes back.
class Tag : public gw::Object {};

class AlertTableViewTest : public gw::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The application, presenter and animations are shared by the whole process, so they are
        // reset both here and in TearDown; otherwise an alert left by one test could be found by
        // the next.
        gw::Application::shared().reset();
        gw::PopupPresenter::reset();
        gw::ViewAnimation::reset();
        gw::Application::shared().setStatusBarOrientation(gw::InterfaceOrientation::LandscapeRight);
        gw::Application::shared().setStatusBarHidden(true);
    }
    void TearDown() override {
        gw::PopupPresenter::reset();
        gw::ViewAnimation::reset();
        gw::Application::shared().reset();
        PlatformTest::TearDown();
    }
    // Passes the address of `choices` and the fixture's context, both of which outlive the test
    // body. The returned reference lets a test go on inspecting the alert after it has been
    // dismissed, as the cancel test does with isVisible.
    gw::Ref<QLAlertTableView> show(std::vector<std::string> rows, bool landscape = true) {
        auto alert = QLAlertTableView::initWithCaller(&choices, std::move(rows), "Select Playlist", context, landscape);
        alert->show();
        return alert;
    }
    Choices choices;
    gw::Ref<Tag> context = gw::make<Tag>();
    gw::ViewDriver driver;
};

TEST_F(AlertTableViewTest, ChoosingARowReportsItWithTheContextAndTakesTheAlertAway) {
    auto alert = show({"Workout", "Road", "Sleep"});
    ASSERT_EQ(driver.findOfType<QLAlertTableView>(), alert.get());
    gw::TableView* table = alert->table();
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(driver.findByText("Road"));
    EXPECT_TRUE(driver.findByText("Cancel"));
    // The path is section 0, row 2, counted from zero, so this taps "Sleep" and the delegate must
    // receive 2.
    ASSERT_TRUE(driver.tapTableRow(table, gw::IndexPath{0, 2}));
    EXPECT_EQ(choices.rows, (std::vector<int>{2}));
    EXPECT_EQ(choices.contexts, (std::vector<gw::Object*>{context.get()}));
    // The choice is reported at once, but the alert is only expected to be gone after 0.3 seconds
    // of loop time, so the clock is moved on before looking for it.
    loop().advance(0.3);
    EXPECT_EQ(driver.findOfType<QLAlertTableView>(), nullptr);
}

TEST_F(AlertTableViewTest, CancelReportsMinusOneWithTheContext) {
    auto alert = show({"Workout"});
    EXPECT_TRUE(driver.pressButton("Cancel"));
    // Minus one lies outside the row indices, so a cancel cannot be mistaken for a tap on row 0.
    EXPECT_EQ(choices.rows, (std::vector<int>{-1}));
    EXPECT_EQ(choices.contexts, (std::vector<gw::Object*>{context.get()}));
    loop().advance(0.3);
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertTableViewTest, AnEmptyListShowsAnEmptyTable) {
    auto alert = show({});
    EXPECT_EQ(alert->table()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(alert->table()->visibleCells().empty());
    EXPECT_EQ(alert->table()->superview()->subviews().size(), 2u);  // the table and its sunken frame
    EXPECT_TRUE(driver.pressButton("Cancel"));
    EXPECT_EQ(choices.rows, (std::vector<int>{-1}));
}

TEST_F(AlertTableViewTest, TheAlertIs310HighAndCentredForItsOrientationWhateverItIsAsked) {
    for (bool landscape : {true, false}) {
        auto alert = QLAlertTableView::initWithCaller(&choices, {"a"}, "T", nullptr, landscape);
        // Asks for another origin and a height of 100. Only the width of 284 survives: the height
        // stays 310 and the centre is that of a 480 x 320 screen, or of a 320 x 480 one in
        // portrait.
        alert->setFrame(gw::Rect(5, 7, 284, 100));
        EXPECT_EQ(alert->frame().height(), 310);
        EXPECT_EQ(alert->frame().width(), 284);
        const gw::Point centre = landscape ? gw::Point{240, 160} : gw::Point{160, 240};
        EXPECT_EQ(alert->center(), centre);
    }
}

TEST_F(AlertTableViewTest, TheTableSitsInOneBoxJustAboveTheButtonsHoweverOftenItIsLaidOut) {
    auto alert = show({"Workout", "Road"});
    // Two more forced layouts after the alert is shown: a layout that built a new box each time
    // would raise the count below above one.
    alert->setNeedsLayout();
    alert->layoutIfNeeded();
    alert->setNeedsLayout();
    alert->layoutIfNeeded();
    gw::View* box = alert->table()->superview();
    ASSERT_TRUE(box);
    int boxes = 0;
    // The comparison counts as 0 or 1, so the sum is the number of times this box appears among
    // the subviews.
    for (const auto& v : alert->subviews()) boxes += v.get() == box;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(alert->subviews().size(), 4u);  // title, message, Cancel and the box
    const gw::View* cancel = alert->buttons().at(0).get();
    EXPECT_EQ(cancel->frame().maxY(), 310 - 15);
    // The box is 200 high and starts 207 above the button, which leaves a gap of 7. Its width is
    // 284 - 53 = 231, and the table fills it from 0, 0 in the box's own coordinates.
    EXPECT_EQ(box->frame(), gw::Rect(12, cancel->frame().y() - 207, 284 - 53, 200));
    EXPECT_EQ(alert->table()->frame(), gw::Rect(0, 0, 231, 200));
    EXPECT_TRUE(box->clipsToBounds());
}

TEST_F(AlertTableViewTest, TheBoxColoursAreSharedAndReplaceable) {
    EXPECT_EQ(QLAlertTableView::fillColor(), gw::Color::black());
    EXPECT_EQ(QLAlertTableView::borderColor(), gw::Color::white(0.8, 0.8));
    QLAlertTableView::setBackgroundColor(gw::Color::white(0.2), gw::Color::rgb(1, 0, 0));
    EXPECT_EQ(QLAlertTableView::fillColor(), gw::Color::white(0.2));
    // The colours are static and outlast the test, so the defaults checked at the top are put back
    // for whatever runs next in this process.
    QLAlertTableView::setBackgroundColor(gw::Color::black(), gw::Color::white(0.8, 0.8));
}

// Adds an audio session, a sound controller and a window to the alert fixture's resets. The null
// audio output is chosen in the environment before the sound controller is created.
class VideoTest : public AlertTableViewTest {
protected:
    void SetUp() override {
        AlertTableViewTest::SetUp();
        ::setenv("GW_AUDIO_OUTPUT", "null", 1);
        gw::AudioSession::shared().resetForTesting();
        // Creating the controller may print to stdout; the text is captured and dropped to keep it
        // out of the test output.
        testing::internal::CaptureStdout();
        SoundController::getInstance();
        testing::internal::GetCapturedStdout();
        window = gw::make<gw::Window>();
    }
    void TearDown() override {
        // The movie companion goes first, while the sound controller and the window that can hold
        // its skip button still exist.
        QLVideo::destroyInstance();
        SoundController::destroyInstance();
        window.reset();
        gw::AudioSession::shared().resetForTesting();
        AlertTableViewTest::TearDown();
    }
    gw::Ref<gw::Window> window;
};

TEST_F(VideoTest, AKeyWindowChangeWithoutAMovieAddsNoButton) {
    // The instance must exist before the window becomes key, or the test would pass without
    // exercising the companion.
    QLVideo* video = QLVideo::getInstance();
    window->makeKeyAndVisible();
    EXPECT_EQ(video->SkipButton(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
}

TEST_F(VideoTest, ASkippableMovieGetsABlinkingSkipButtonAndGivesTheSoundBackWhenItEnds) {
    QLVideo* video = QLVideo::getInstance();
    ASSERT_TRUE(video->PlayMovie("intro.m4v", true));
    // A second movie is refused while the first is still pending, even though the loop has not run
    // yet.
    EXPECT_FALSE(video->PlayMovie("other.m4v", true));
    window->makeKeyAndVisible();
    gw::Button* skip = video->SkipButton();
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->superview(), window.get());
    EXPECT_EQ(skip->currentTitle(), "SKIP");
    EXPECT_EQ(skip->frame().width(), 25);  // turned a quarter: 80 x 25 stands upright
    gw::Animation* fade = skip->layer()->animationForKey(QLVideo::kFadeAnimation);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(fade->autoreverses);
    EXPECT_EQ(fade->repeatCount, 99999);
    EXPECT_EQ(fade->duration, 1.0);

    // Switched off by hand so that finding the session active afterwards proves that the end of
    // the movie turned it on.
    gw::AudioSession::shared().setActive(false);
    testing::internal::CaptureStdout();
    loop().runUntilIdle();  // the movie loads, plays and (with no video here) ends
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(video->MoviePlaying());
    EXPECT_FALSE(video->SkipAllowed());
    EXPECT_EQ(video->Player(), nullptr);
    EXPECT_EQ(video->SkipButton(), nullptr);
    EXPECT_TRUE(window->subviews().empty());
    EXPECT_TRUE(gw::AudioSession::shared().isActive());
    // Comparing the whole output also shows that the session was activated just once.
    EXPECT_EQ(out, "OtherMusicPlaying = 0\nAudioSessionSetActive( true ) succeeded.\n");
    // A later movie can play.
    EXPECT_TRUE(video->PlayMovie("intro.m4v", false));
    testing::internal::CaptureStdout();
    loop().runUntilIdle();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(video->MoviePlaying());
}

TEST_F(VideoTest, TheSkipButtonStopsTheMovie) {
    QLVideo* video = QLVideo::getInstance();
    ASSERT_TRUE(video->PlayMovie("intro.m4v", true));
    window->makeKeyAndVisible();
    gw::MoviePlayer* player = video->Player();
    ASSERT_TRUE(player && video->SkipButton());
    std::vector<int64_t> reasons;
    // Listens to this player only and collects every finish reason, so a second report would show
    // up as an extra entry.
    gw::NotificationCenter::defaultCenter().addObserver(
        gw::MoviePlayer::kPlaybackDidFinishNotification, player,
        [&](const gw::Notification& n) { reasons.push_back(n.userInfo["reason"].asInt()); });
    player->play();  // playing, before the run loop reports its end
    // Pressed before the loop runs, so the skip comes ahead of the movie's natural end; the single
    // UserExited below shows that no other ending is reported as well.
    video->SkipButton()->sendActionsForControlEvents(gw::TouchUpInside);
    testing::internal::CaptureStdout();
    loop().runUntilIdle();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reasons, (std::vector<int64_t>{static_cast<int64_t>(gw::MoviePlayer::FinishReason::UserExited)}));
    EXPECT_FALSE(video->MoviePlaying());
}

}  // namespace
