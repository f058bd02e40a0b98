#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

// Records its appearance calls into a shared log, under its title.
struct Page : ViewController {
    explicit Page(std::string name, std::vector<std::string>* log) : log(log) { setTitle(std::move(name)); }
    void viewWillAppear(bool) override { log->push_back(title() + " willAppear"); }
    void viewDidAppear(bool) override { log->push_back(title() + " didAppear"); }
    void viewWillDisappear(bool) override { log->push_back(title() + " willDisappear"); }
    void viewDidDisappear(bool) override { log->push_back(title() + " didDisappear"); }
    std::vector<std::string>* log;
};

class NavigationTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
        nav = make<NavigationController>(make<Page>("Scores", &log));
        View* v = nav->view();
        v->setFrame(controller->view()->bounds());
        controller->view()->addSubview(v);
        log.clear();
    }
    std::vector<std::string> log;
    Ref<NavigationController> nav;
};

TEST_F(NavigationTest, PushAndPopSlideAndReportInOrder) {
    auto friends = make<Page>("Friends", &log);
    nav->pushViewController(friends, true);
    EXPECT_EQ(friends->navigationController(), nav.get());
    EXPECT_EQ(log, (std::vector<std::string>{"Scores willDisappear", "Friends willAppear"}));
    // Half way, the new page is shown half way in from the right (its own place is already final).
    loop().advance(0.15);
    EXPECT_NEAR(friends->view()->layer()->presentation().position.x, 240 + 240, 1e-6);
    EXPECT_EQ(friends->view()->center().x, 240);
    loop().advance(0.15);
    EXPECT_EQ(log, (std::vector<std::string>{"Scores willDisappear", "Friends willAppear", "Scores didDisappear",
                                             "Friends didAppear"}));
    EXPECT_EQ(ViewDriver::frameOnDisplay(friends->view()), Rect(0, 44, 480, 276));
    EXPECT_EQ(ViewDriver::textOf(nav->navigationBar()->titleLabel()), "Friends");
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "Scores");

    // The back button pops.
    log.clear();
    ASSERT_TRUE(driver.pressButton("Scores"));
    loop().advance(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"Friends willDisappear", "Scores willAppear", "Friends didDisappear",
                                             "Scores didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(friends->navigationController(), nullptr);
    EXPECT_EQ(friends->view()->superview(), nullptr);
    EXPECT_TRUE(nav->navigationBar()->backButton()->isHidden());
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

TEST_F(NavigationTest, PopToRootDropsEveryPageAbove) {
    nav->pushViewController(make<Page>("A", &log), false);
    nav->pushViewController(make<Page>("B", &log), false);
    auto c = make<Page>("C", &log);
    nav->pushViewController(c, false);
    nav->pushViewController(c, false);  // already on the stack
    EXPECT_EQ(nav->viewControllers().size(), 4u);
    log.clear();
    nav->popToRootViewController(false);
    EXPECT_EQ(log, (std::vector<std::string>{"C willDisappear", "Scores willAppear", "C didDisappear", "Scores didAppear"}));
    EXPECT_EQ(nav->topViewController()->title(), "Scores");
    EXPECT_EQ(c->navigationController(), nullptr);
}

// Hidden with a slide, the bar moves up out of sight while the page takes its room, and is hidden
// only when the slide has ended; asked back before that, it stays. Without a slide it goes at once.
TEST_F(NavigationTest, TheBarSlidesAwayAndBack) {
    View* page = nav->topViewController()->view();
    NavigationBar* bar = nav->navigationBar();
    nav->setNavigationBarHidden(true, true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(ViewDriver::frameOnDisplay(page), Rect(0, 0, 480, 320));  // the page's room is its own at once
    loop().advance(0.1);
    EXPECT_NEAR(bar->layer()->presentation().position.y, 22 - 22, 1e-6);  // half way up
    EXPECT_FALSE(bar->isHidden());
    loop().advance(0.1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->frame(), Rect(0, 0, 480, 44));  // back in place for the next show

    nav->setNavigationBarHidden(false, true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_NEAR(bar->layer()->presentation().position.y, -22, 1e-6);  // comes down from above
    EXPECT_EQ(ViewDriver::frameOnDisplay(page), Rect(0, 44, 480, 276));
    nav->setNavigationBarHidden(true, true);
    nav->setNavigationBarHidden(false, true);  // asked back while the hide slides
    loop().advance(0.3);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame(), Rect(0, 0, 480, 44));

    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(ViewDriver::frameOnDisplay(page), Rect(0, 0, 480, 320));
}

// The title stays centred while it fits between equal margins; a longer one beside a long back
// title takes the room up to the right edge instead of being cut short.
TEST(NavigationBarTitle, ALongTitleUsesTheRoomBesideTheButtons) {
    struct Case {
        const char *title, *back;
        bool centred;
    } cases[] = {{"Settings", "Back", true}, {"Jonah Reyes's Profile", "Weave Friends", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        auto bar = make<NavigationBar>(Rect(0, 0, 480, NavigationBar::kHeight));
        bar->setTitles(c.title, c.back);
        bar->layoutIfNeeded();
        const Rect title = bar->titleLabel()->frame();
        EXPECT_GE(title.width(), bar->titleLabel()->font().widthOf(c.title));
        EXPECT_LE(title.maxX(), 480);
        EXPECT_EQ(title.midX() == 240, c.centred);
        // Never under the back button.
        EXPECT_GE(title.minX(), bar->backButton()->frame().maxX());
    }
}

}  // namespace
}  // namespace gw
