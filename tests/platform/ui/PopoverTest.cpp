// Popovers: placed beside their anchor on the first side the content fits, drawn over the windows
// and hit-tested like them, dismissed by a tap outside (when the delegate agrees) or in code, and
// alive while shown whoever keeps them.

#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

struct PopoverContent : ViewController {
    void loadView() override {
        ViewController::loadView();
        button = make<Button>(Rect(10, 10, 80, 30));
        button->setTitle("Pick");
        button->addTarget(this, [this](Control&) { ++picked; }, TouchUpInside);
        view()->addSubview(button);
    }
    void viewWillAppear(bool) override { log.push_back("willAppear"); }
    void viewDidAppear(bool) override { log.push_back("didAppear"); }
    void viewWillDisappear(bool) override { log.push_back("willDisappear"); }
    void viewDidDisappear(bool) override { log.push_back("didDisappear"); }
    Ref<Button> button;
    int picked = 0;
    std::vector<std::string> log;
};

struct PopoverWatcher : PopoverControllerDelegate {
    bool allow = true;
    int asked = 0, told = 0;
    bool popoverControllerShouldDismissPopover(PopoverController&) override { return ++asked, allow; }
    void popoverControllerDidDismissPopover(PopoverController&) override { ++told; }
};

class PopoverTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = make<Window>();
        root = make<ViewController>();
        window->addSubview(root->view());
        window->makeKeyAndVisible();
        content = make<PopoverContent>();
        popover = make<PopoverController>(content);
        popover->setPopoverContentSize({200, 150});
        popover->setDelegate(&watcher);
    }
    // The popover's frame in window space.
    Rect shownFrame() const {
        View* frame = popover->popoverView();
        return frame ? frame->convertRectTo(frame->bounds(), nullptr) : Rect();
    }
    Ref<ViewController> root;
    Ref<PopoverContent> content;
    Ref<PopoverController> popover;
    PopoverWatcher watcher;
};

TEST_F(PopoverTest, FromABarButtonItOpensBelowAndATapOutsideClosesIt) {
    auto nav = make<NavigationController>(make<ViewController>());
    nav->view()->setFrame(root->view()->bounds());
    root->view()->addSubview(nav->view());
    auto add = make<Button>();
    add->setTitle("Add");
    nav->topViewController()->setRightBarButton(add);
    nav->navigationBar()->layoutIfNeeded();

    popover->presentPopoverFromBarButton(add.get(), PopoverArrowAny, true);
    EXPECT_EQ(content->log, (std::vector<std::string>{"willAppear"}));
    loop().advance(0.25);
    EXPECT_EQ(content->log, (std::vector<std::string>{"willAppear", "didAppear"}));
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowUp);
    Rect button = add->convertRectTo(add->bounds(), nullptr), shown = shownFrame();
    EXPECT_DOUBLE_EQ(shown.minY(), button.maxY());
    EXPECT_GE(shown.minX(), 10);
    EXPECT_LE(shown.maxX(), 310);
    EXPECT_EQ(content->view()->bounds().size, (Size{200, 150}));

    // Its content takes touches; so does its frame, which closes nothing.
    EXPECT_EQ(driver.tap(content->button.get()), content->button.get());
    EXPECT_EQ(content->picked, 1);
    driver.tapAtDisplayPoint({shown.minX() + 3, shown.maxY() - 3});
    EXPECT_TRUE(popover->isPopoverVisible());

    // A tap outside: the delegate is asked, the popover fades out and the delegate is told.
    driver.tapAtDisplayPoint({20, 460});
    EXPECT_EQ(watcher.asked, 1);
    EXPECT_EQ(watcher.told, 1);
    EXPECT_FALSE(popover->isPopoverVisible());
    loop().advance(0.25);
    EXPECT_EQ(content->log.back(), "didDisappear");
    EXPECT_FALSE(content->view()->window());
    // The screen underneath takes touches again.
    EXPECT_EQ(driver.tap(add.get()), add.get());
}

TEST_F(PopoverTest, ItTakesTheFirstSideTheContentFitsOnAndStaysOnScreen) {
    struct Case {
        Rect anchor;
        unsigned allowed;
        unsigned arrow;
    } cases[] = {
        {Rect(140, 400, 40, 40), PopoverArrowAny, PopoverArrowDown},  // no room below: above it
        {Rect(10, 200, 30, 30), PopoverArrowLeft | PopoverArrowRight, PopoverArrowLeft},
        {Rect(280, 200, 30, 30), PopoverArrowLeft | PopoverArrowRight, PopoverArrowRight},
    };
    for (const Case& c : cases) {
        popover->presentPopoverFromRect(c.anchor, root->view(), c.allowed, false);
        EXPECT_EQ(popover->popoverArrowDirection(), c.arrow) << c.anchor.x();
        Rect shown = shownFrame();
        EXPECT_GE(shown.minX(), 10) << c.anchor.x();
        EXPECT_LE(shown.maxX(), 310) << c.anchor.x();
        EXPECT_GE(shown.minY(), 10) << c.anchor.x();
        EXPECT_LE(shown.maxY(), 470) << c.anchor.x();
        const Rect a = root->view()->convertRectTo(c.anchor, nullptr);  // the view sits under the status bar
        const bool overlaps = shown.minX() < a.maxX() && a.minX() < shown.maxX() && shown.minY() < a.maxY() &&
                              a.minY() < shown.maxY();
        EXPECT_FALSE(overlaps) << c.anchor.x();
        popover->dismissPopoverAnimated(false);
    }
    // Content too big for any side is cut to the room of the side that shows most of it.
    popover->setPopoverContentSize({600, 900});
    popover->presentPopoverFromRect(Rect(140, 20, 40, 40), root->view(), PopoverArrowAny, false);
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowUp);
    EXPECT_LE(shownFrame().maxY(), 470);
    EXPECT_LE(content->view()->bounds().width(), 300 - 16);
}

TEST_F(PopoverTest, ItLivesWhileShownAndGoesOnlyWhereTheDelegateAgrees) {
    PopoverContent* shownContent = content.get();
    popover->presentPopoverFromRect(Rect(140, 20, 40, 40), root->view(), PopoverArrowAny, false);
    watcher.allow = false;
    Ref<PopoverController> kept = popover;
    popover.reset();
    kept.reset();  // nobody keeps it: it is shown all the same
    driver.tapAtDisplayPoint({20, 460});
    EXPECT_EQ(watcher.asked, 1);
    EXPECT_EQ(watcher.told, 0);
    EXPECT_TRUE(shownContent->view()->window());
    watcher.allow = true;
    driver.tapAtDisplayPoint({20, 460});
    EXPECT_EQ(watcher.told, 1);
    loop().advance(0.25);
    EXPECT_FALSE(shownContent->view()->window());
}

TEST_F(PopoverTest, DismissedInCodeItTellsNoDelegate) {
    popover->presentPopoverFromRect(Rect(140, 20, 40, 40), root->view(), PopoverArrowAny, false);
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watcher.told, 0);
    EXPECT_EQ(content->log, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    // And it can be shown again.
    popover->presentPopoverFromRect(Rect(140, 20, 40, 40), root->view(), PopoverArrowAny, false);
    EXPECT_TRUE(content->view()->window());
}

}  // namespace
}  // namespace gw
