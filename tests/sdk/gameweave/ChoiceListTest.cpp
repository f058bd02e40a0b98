// Choice lists over the SDK's root controller, touched through the real touch path.

#include <gtest/gtest.h>

#include <vector>

#include <memory>

#include "platform/ui/ViewDriver.h"
#include "sdk/gameweave/helpers/GWChoiceList.h"
#include "tests/sdk/gameweave/RootControllerScreen.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

// Keeps each answer heard, not just the last, so that a second answer to the same list would show
// up as an extra element.
struct Answers : GWChoiceListDelegate {
    void userDidChoiceListWithAnswer(int answer) override { heard.push_back(answer); }
    std::vector<int> heard;
};

class ChoiceListTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        screen = std::make_unique<RootControllerScreen>();
        // A borrowed pointer: `screen` owns the controller, so `root` must not be used after the
        // reset in TearDown.
        root = screen->root.get();
    }
    void TearDown() override {
        screen.reset();
        PlatformTest::TearDown();
    }

    std::vector<GWChoiceButton*> shownChoices() const {
        std::vector<GWChoiceButton*> found;
        // The views are found by class name, and the cast relies on that name belonging to
        // GWChoiceButton alone.
        for (View* v : ViewDriver().findAllByClass("GWChoiceButton")) found.push_back(static_cast<GWChoiceButton*>(v));
        return found;
    }

    std::unique_ptr<RootControllerScreen> screen;
    ViewController* root = nullptr;
    Answers answers;
};

// The location is the top left corner of the first choice and each choice is 20 high, so the three
// start at y = 50, 70 and 90 with the same x of 10. The answer is the position in the list given:
// "Report" is 1.
TEST_F(ChoiceListTest, ChoicesStackUnderTheLocationAndAnswerTheirIndexOnce) {
    ASSERT_TRUE(GWChoiceList::showChoiceListWithDelegate(&answers, {10, 50}, {"Reply", "Report", "Block"}));
    loop().runUntilIdle();
    std::vector<GWChoiceButton*> choices = shownChoices();
    ASSERT_EQ(choices.size(), 3u);
    for (size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i]->frame(), Rect(10, 50 + 20.0 * double(i), 100, 20)) << i;
        EXPECT_EQ(choices[i]->returnValue(), int(i));
    }
    EXPECT_EQ(choices[1]->currentTitle(), "Report");

    ViewDriver driver;
    // The touch must land on the very choice it was aimed at, not on a view above it.
    EXPECT_EQ(driver.tap(choices[1]), choices[1]);
    EXPECT_EQ(answers.heard, std::vector<int>{1});
    EXPECT_EQ(root->modalViewController(), nullptr) << "dismissed at once, without animation";
    EXPECT_TRUE(shownChoices().empty());
}

TEST_F(ChoiceListTest, TouchingOutsideEveryChoiceAnswersMinusOne) {
    ASSERT_TRUE(GWChoiceList::showChoiceListWithDelegate(&answers, {10, 50}, {"Reply", "Report"}));
    loop().runUntilIdle();
    // The two choices cover x from 10 to 110 and y from 50 to 90, so this point is well clear of
    // both.
    ViewDriver().tapAtDisplayPoint({300, 400});
    EXPECT_EQ(answers.heard, std::vector<int>{-1});
    EXPECT_EQ(root->modalViewController(), nullptr);
}

TEST_F(ChoiceListTest, ALaterTouchWhileTheListGoesIsNotASecondAnswer) {
    // The list is made by hand here so that the test holds a reference to it and can still call it
    // after the first answer has dismissed it.
    Ref<GWChoiceListController> list = make<GWChoiceListController>(&answers, Point{0, 0}, std::vector<std::string>{"A"});
    root->presentModalViewController(list, false);
    list->view();
    std::vector<GWChoiceButton*> choices = shownChoices();
    ASSERT_EQ(choices.size(), 1u);
    // Of the three calls that could each end the list, two presses and a dismissal, the first one
    // decides: index 0 is heard once and the others add nothing.
    choices[0]->processButton();
    choices[0]->processButton();
    list->dismissSelf();
    EXPECT_EQ(answers.heard, std::vector<int>{0});
}

TEST_F(ChoiceListTest, WithoutARootControllerNothingIsShown) {
    GameweaveRootController::install({});
    EXPECT_FALSE(GWChoiceList::showChoiceListWithDelegate(&answers, {10, 50}, {"Reply"}));
    // The root controller is put back so that the second refusal has a different cause: it already
    // presents a page.
    GameweaveRootController::install([this] { return root; });
    root->presentModalViewController(make<ViewController>(), false);
    EXPECT_FALSE(GWChoiceList::showChoiceListWithDelegate(&answers, {10, 50}, {"Reply"})) << "a page is already up";
    loop().runUntilIdle();
    EXPECT_TRUE(shownChoices().empty());
    EXPECT_TRUE(answers.heard.empty());
}

}  // namespace
}  // namespace gw::testing
