// The dashboard's navigation controller: its black bar, the standard close buttons ("Cancel", and
// "Done" on a dead-end page of a modal stack) and the title label a page gets of its own.

#include <gtest/gtest.h>

#include "platform/ui/BarButton.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWColors.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

class NavPage : public GWViewController {};

// Adds nothing of its own; the navigation controller, the driver, the host and show() come from
// the shared dashboard fixture.
class NavigationTest : public test::DashboardTest {};

TEST_F(NavigationTest, CloseButtonsAreStandardItemsCancelUnlessAsked) {
    auto page = make<NavPage>();
    show(page);
    EXPECT_EQ(nav->navigationBar()->barStyle(), NavigationBar::Style::Black);
    int closed = 0;
    // With the last two arguments left out the button goes to the right side and is a Cancel item.
    // The call further down passes true for the left side and asks for Done.
    GWNavigationController::addCloseButtonToViewController(page.get(), [&closed] { ++closed; });
    auto* cancel = dynamic_cast<BarButton*>(page->rightBarButton());
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->systemItem(), BarButtonSystemItem::Cancel);
    // The bar must show the very object stored on the page, so pressing it through the driver runs
    // the callback given above.
    EXPECT_EQ(nav->navigationBar()->rightButton(), cancel);
    ASSERT_TRUE(driver.pressButton("Cancel"));
    EXPECT_EQ(closed, 1);

    GWNavigationController::addCloseButtonToViewController(page.get(), [] {}, true, BarButtonSystemItem::Done);
    ASSERT_TRUE(page->leftBarButton());
    EXPECT_EQ(page->leftBarButton()->title(), "Done");
}

TEST_F(NavigationTest, ADeadEndPageInAModalStackClosesTheDashboardWithDone) {
    show(make<NavPage>());
    auto deadEnd = dynamicRefCast<GWDeadEndErrorController>(GWControllerLoader::load("DeadEndError", nullptr));
    ASSERT_TRUE(deadEnd);
    deadEnd->setMessage("Something went wrong");
    // The page becomes the root of a second navigation controller shown modally over the first.
    // The test adds no button itself: the Done item checked below comes with that presentation.
    nav->presentModalViewController(make<GWNavigationController>(deadEnd), false);
    loop().runUntilIdle();
    auto* done = dynamic_cast<BarButton*>(deadEnd->rightBarButton());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->systemItem(), BarButtonSystemItem::Done);
    ASSERT_TRUE(driver.pressButton("Done"));
    // Done reaches the host once, so it closes the whole dashboard and not only the modal stack.
    EXPECT_EQ(host.dismissed, 1);
}

// A page's own "Loading" overlay goes on top of its view; a second one goes on top of the first, which
// stays with the page.
TEST_F(NavigationTest, APagesOwnLoadingOverlaysStackOnItsView) {
    auto page = make<NavPage>();
    show(page);
    page->showLoadingScreenWithMessage("Sending");
    // Holding a reference keeps the first overlay's controller alive after loadingScreen() has
    // moved on to the second. It also makes the later pointer comparison sound, since a living
    // object's address cannot be reused.
    Ref<ViewController> first(page->loadingScreen());
    ASSERT_TRUE(first);
    // The last subview is drawn on top, so back() is the check for the topmost overlay.
    EXPECT_EQ(page->view()->subviews().back().get(), first->view());
    page->showLoadingScreenWithMessage("Sending again");
    ASSERT_NE(page->loadingScreen(), first.get());
    EXPECT_EQ(page->view()->subviews().back().get(), page->loadingScreen()->view());
    EXPECT_EQ(first->view()->superview(), page->view());
}

TEST_F(NavigationTest, AddedTitleLabelsAreThePagesOwnAndCutLongTitlesInTheMiddle) {
    auto first = make<NavPage>();
    first->setTitle("Friends");
    show(first);
    nav->addTitleLabelToViewController(first.get());
    auto* label = dynamic_cast<Label*>(first->titleView());
    ASSERT_TRUE(label);
    EXPECT_EQ(nav->navigationBar()->titleView(), label);
    EXPECT_EQ(label->text(), "Friends");
    EXPECT_EQ(label->textColor(), GWColors::darkGreen());
    EXPECT_EQ(label->shadowColor(), GWColors::brightGreen());
    // A short title gets a label just as wide as its text in the bold 18 point font, rounded up to
    // a whole number.
    EXPECT_EQ(label->frame().width(), std::ceil(Font::boldSystem(18).widthOf("Friends")));

    auto second = make<NavPage>();
    second->setTitle("A conversation with a player whose name is far too long to show whole");
    nav->pushViewController(second, false);
    nav->addTitleLabelToViewController(second.get());
    auto* longLabel = dynamic_cast<Label*>(second->titleView());
    ASSERT_TRUE(longLabel);
    // The long title would need more room, so the width stops at 250 and the text has to be
    // shortened to one line.
    EXPECT_EQ(longLabel->frame().width(), 250);
    ASSERT_EQ(longLabel->displayedLines().size(), 1u);
    const std::string shown = longLabel->displayedLines()[0].text;
    EXPECT_EQ(shown.rfind("A conv", 0), 0u) << shown;
    // These three bytes are the UTF-8 form of the ellipsis character. Together with the kept
    // beginning "A conv" and the kept ending "whole" they show that the cut lies in the middle.
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with("whole")) << shown;
    // The bar now shows the label of the pushed page, while the first page's label still exists
    // with its own text.
    EXPECT_EQ(nav->navigationBar()->titleView(), longLabel);
    // The page below keeps its own label.
    EXPECT_EQ(label->text(), "Friends");
}

}  // namespace
}  // namespace gw
