// The dashboard as the player sees it: pages drawn by the compositor over a coloured GL frame of the
// headless surface, in landscape, and compared with reviewed pictures under golden/.

#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenBridge.h"
#include "sdk/core/GWImageCache.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/forms/GWFormControllerHelper.h"
#include "sdk/ui/loader/GWDashboardClasses.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/tabbar/GWSegmentedView.h"
#include "sdk/ui/tabbar/GWTabBarController.h"
#include "sdk/ui/tables/GWTableCellHelper.h"
#include "sdk/ui/tables/GWTableStaticControllerHelper.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "tests/sdk/ui/DashboardTest.h"
#include "tests/sdk/ui/LandscapeGoldenTest.h"
#include "tests/support/GoldenImage.h"


namespace gw {
namespace {

// A row showing its object's name, or the section's title in leading and trailing rows.
class NameCell : public GWTableCellHelper {
public:
    void onResourceChanged(Object* resource) override {
        textLabel()->setBackgroundColor(Color::clear());
        textLabel()->setFont(Font::boldSystem(15));
        // The type of the resource picks the text: a section gives its title, a Label its own
        // text. An object of neither kind leaves the text as it was.
        if (auto* section = dynamic_cast<GWTableSectionDescription*>(resource))
            textLabel()->setText(section->title().value_or(""));
        else if (auto* label = dynamic_cast<Label*>(resource))
            textLabel()->setText(label->text());
    }
};

// A Label serves here as plain data: it is an Object that carries text, and NameCell reads it back
// by its dynamic_cast.
Ref<Object> named(const std::string& text) {
    auto label = make<Label>();
    label->setText(text);
    return label;
}

// One section of three rows held in memory, between a leading and a trailing cell. Its cells all
// go by the short name "Name", while the fixture registers the class as "GWNameCell", so the two
// names must change together.
class Scores : public GWTableStaticControllerHelper {
public:
    Scores() : GWTableStaticControllerHelper(TableView::Style::Grouped) {}
    Sections buildTableSectionDescriptions() override {
        auto rows = GWPaginatedSeries::paginatedSeries();
        for (const char* n : {"Mayor Brains  12040", "Officer Ann  9980", "Zed  7002"}) rows->addObject(named(n));
        auto section = GWTableSectionDescription::sectionWithTitle("Top Scores", rows);
        section->setLeadingCellName("Name");
        section->setTrailingCellName("Name");
        return {section};
    }
    std::string getCellControllerNameFromSection(GWPaginatedSeries*, int) override { return "Name"; }
    // The cast turns a negative row into a huge index, so row must lie within the page.
    Ref<Object> getResourceFromSection(GWPaginatedSeries* page, int row) override { return page->objectAtIndex(size_t(row)); }
    Object* getService() override { return nullptr; }
    std::string getNoDataFoundMessage() override { return ""; }
    void onDataLoaded(GWPaginatedSeries*, bool) override {}
    std::string actionCellClassName() override { return "Name"; }
    void actionPressedForTag(int, IndexPath) override {}
};

// A two-field form tied together by tags: loadView puts tags 1 and 2 on the text fields, and
// populateViewDataMap names the same tags as the parameters to post.
class SignIn : public GWFormControllerHelper {
public:
    void loadView() override {
        auto v = make<View>(Rect(0, 0, 480, 276));
        auto scroll = make<ScrollView>(v->bounds());
        v->addSubview(scroll);
        const char* labels[] = {"E-mail", "Password"};
        for (int tag = 1; tag <= 2; ++tag) {
            // Rows are 45 apart, starting at 20: tag 1 stands at y = 20 and tag 2 at 20 + 45 * 1 =
            // 65. The field beside the label uses the same sum, so change both together.
            auto label = make<Label>(Rect(20, 20.0 + 45 * (tag - 1), 100, 30));
            label->setText(labels[tag - 1]);
            label->setBackgroundColor(Color::clear());
            label->setTextColor(Color::white(1));
            scroll->addSubview(label);
            auto field = make<TextField>(Rect(130, 20.0 + 45 * (tag - 1), 300, 30));
            field->setTag(tag);
            field->setBorderStyle(TextField::BorderStyle::RoundedRect);
            field->setText(tag == 1 ? "ann@example.com" : "secret");
            // Only the field with tag 2 is secure, so the picture covers a plain and a secure
            // entry side by side.
            field->setSecureTextEntry(tag == 2);
            scroll->addSubview(field);
        }
        setView(v);
    }
    void registerActionsNow() override {}
    std::string getFormSubmissionUrl() override { return "session.xml"; }
    std::string singularResourceName() override { return "credential"; }
    void onFormSubmitted() override {}
    void populateViewDataMap(GWViewDataMap* map) override {
        map->addFieldReference("email", 1);
        map->addFieldReference("password", 2);
    }
};

// An empty, transparent page, so the picture shows just the frame beneath and what the navigation
// controller draws.
class Plain : public GWViewController {
public:
    void loadView() override {
        auto v = make<View>(Rect(0, 0, 480, 276));
        v->setBackgroundColor(Color::clear());
        setView(v);
    }
};

class DashboardGoldenTest : public test::LandscapeGoldenTest {
protected:
    void SetUp() override {
        LandscapeGoldenTest::SetUp();
        setUpLandscape(&host);
        registerDashboardClasses();
        // The table asks for its cells by name, so this factory must be registered before a test
        // shows a Scores page.
        ClassRegistry::registerClass("GWNameCell", [] { return Ref<Object>(make<NameCell>()); });
    }

    // A member, not a local of SetUp, because setUpLandscape gets its address and the tests read
    // its posts afterwards.
    test::TestHost host;
};

TEST_F(DashboardGoldenTest, GroupedTableWithLeadingResourceAndTrailingCells) {
    auto page = make<Scores>();
    page->setTitle("Leaderboard");
    showPage(page);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/grouped_table.png", 2));
}

TEST_F(DashboardGoldenTest, FormWithAServerError) {
    auto form = make<SignIn>();
    form->setTitle("Sign In");
    showPage(form);
    // The post goes no further than the host's list; invoking its failure delegate below stands
    // for the server's reply.
    form->onSubmitForm(nullptr);
    auto failure = make<GWRequestFailure>();
    // An error on "base" is listed as its bare reason, others after their field, so the alert
    // reads "Sign-in failed" and then "- password: is wrong".
    std::string reply = "<errors><error field=\"base\" reason=\"Sign-in failed\"/><error field=\"password\" reason=\"is wrong\"/></errors>";
    failure->replyData.assign(reply.begin(), reply.end());
    host.posted.back().failure.invoke(failure);
    // This must follow the invoke, since clearing the list destroys the delegate that was called.
    host.posted.clear();
    loop().advance(0.8);  // the loading overlay has slid in and out again
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/form_error.png", 2));
}

TEST_F(DashboardGoldenTest, NavigationBarWithAPushedPageAndItsLoadingOverlay) {
    auto first = make<Plain>();
    first->setTitle("Profile");
    showPage(first);
    auto second = make<Plain>();
    second->setTitle("Friends");
    // Pushed without animation, so the only movement to wait for is the loading overlay's.
    nav->pushViewController(second, false);
    nav->addTitleLabelToViewController(second.get());
    second->showLoadingScreen();
    loop().advance(0.5);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/navigation_loading.png", 2));
}

TEST_F(DashboardGoldenTest, TabBarWithBadges) {
    auto tabs = make<GWTabBarController>(Rect(0, 0, 480, 320));
    GWTabBar* bar = tabs->tabBar();
    bar->setBackgroundImage(GWImageLoader::loadImage("GWNavBar.png")->stretchable(5, 0));
    bar->badgeOffset = {-40, -8};
    bar->addSegmentNamed("Game", nullptr, nullptr, nullptr);
    bar->addSegmentNamed("My Weave", nullptr, nullptr, nullptr);
    bar->addSegmentNamed("Discover", nullptr, nullptr, nullptr);
    // Items are indexed in the order they were added: 1 is "My Weave" and 2 is "Discover". The
    // selected tab, 0, stays without a badge.
    bar->items()[1]->setBadgeValue("3");
    bar->items()[2]->setBadgeValue("12");
    bar->showTabAtIndex(0);
    root->view()->addSubview(tabs->containerView());
    loop().advance(0.5);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/tab_bar.png", 2));
    // Taken out while tabs still exists, so the root view is not left holding the container of a
    // controller that is gone.
    tabs->containerView()->removeFromSuperview();
}

TEST_F(DashboardGoldenTest, EveryButtonAndBadgeKind) {
    auto panel = make<View>(Rect(0, 0, 480, 320));
    panel->setBackgroundColor(Color::white(0.2, 0.8));
    const char* classes[] = {"GWDefaultButton", "GWTextButton", "GWGreyButton", "GWGreenButton", "GWGreenBorderedButton",
                             "GWRedBorderedButton", "GWGreyBorderedButton", "GWBevelButton", "GWShadowedGreenButton",
                             "GWShadowedGreyButton"};
    // The bound must match the length of classes, as a larger one would read past the array.
    for (int i = 0; i < 10; ++i) {
        auto button = dynamicRefCast<GWDefaultButton>(ClassRegistry::create(classes[i]));
        // Stops the test with the class name when the registry yields no GWDefaultButton, because
        // the lines below use the pointer.
        ASSERT_TRUE(button) << classes[i];
        // Two columns and five rows: i = 7 gives column 1, row 3, so x = 245 and y = 160. The last
        // row ends at y = 250, above the badges at 270.
        button->setFrame(Rect(10.0 + 235 * (i % 2), 10.0 + 50 * (i / 2), 220, 40));
        // Drops the "GW" prefix, so "GWGreyButton" is titled "GreyButton".
        button->setTitle(std::string(classes[i]).substr(2));
        // Called by hand because these buttons come from the registry, not from a layout; by then
        // the frame and title are set.
        button->awakeFromLayout();
        panel->addSubview(button);
    }
    int x = 20;
    for (int value : {1, 42, 1234}) {
        // The list is built anew for each value, giving six separate badges with x running from 20
        // to 395 in steps of 75.
        for (auto badge : {GWBadgeView::redBadge(), GWBadgeView::greenBadge()}) {
            badge->setFrame(Rect(x, 270, 29, 29));
            badge->setValue(value);
            panel->addSubview(badge);
            x += 75;
        }
    }
    root->view()->addSubview(panel);
    loop().advance(0.5);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/buttons_badges.png", 2));
    panel->removeFromSuperview();
}

TEST_F(DashboardGoldenTest, SegmentedHeader) {
    auto header = make<GWTabbedPageHeaderController>();
    // The handlers are empty because the test presses no tab.
    for (const char* name : {"Pending", "History", "Sent"}) header->addTab(name, [](Object&) {});
    // The value comes first and the tab is found by its name, so "History" gets a 2.
    header->setBadgeValue(2, "History");
    // Spans the full width at y = 100 but keeps the height the header gave itself.
    header->view()->setFrame(Rect(0, 100, 480, header->view()->frame().height()));
    root->view()->addSubview(header->view());
    loop().advance(0.5);
    EXPECT_TRUE(test::matchesGolden(frame(), "sdk/ui/golden/segmented_header.png", 2));
    header->view()->removeFromSuperview();
}

}  // namespace
}  // namespace gw
