#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class WidgetTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
    }
};

struct Rows : TableViewDataSource {
    std::vector<std::string> rows;
    int numberOfRowsInSection(TableView&, int) override { return int(rows.size()); }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        Ref<TableViewCell> c = t.dequeueReusableCell("Row");
        if (!c) c = make<TableViewCell>(TableViewCell::Style::Default, "Row");
        c->textLabel()->setText(rows[size_t(p.row)]);
        return c;
    }
};

TEST_F(WidgetTest, RowsFadeInAndOutOnTheClockWhileTheOthersMoveAtOnce) {
    Rows data;
    data.rows = {"Ann", "Ben", "Cy"};
    auto table = make<TableView>(Rect(0, 0, 300, 300));
    table->setDataSource(&data);
    controller->view()->addSubview(table);
    table->layoutIfNeeded();
    auto opacity = [](View* v) { return v->layer()->presentation().opacity; };
    constexpr double kHalf = TableView::kRowAnimationDuration / 2;

    data.rows.insert(data.rows.begin() + 1, "Dee");
    table->insertRowsAtIndexPaths({{0, 1}}, TableView::RowAnimation::Fade);
    table->layoutIfNeeded();
    TableViewCell* dee = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(dee, nullptr);
    EXPECT_EQ(dee->textLabel()->text(), "Dee");
    EXPECT_NEAR(opacity(dee), 0, 0.01);
    EXPECT_EQ(opacity(table->cellForRowAtIndexPath({0, 2})), 1);  // Ben is in his new place already
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame().y(), 88);
    loop().advance(kHalf);
    EXPECT_GT(opacity(dee), 0.2);
    EXPECT_LT(opacity(dee), 0.8);
    loop().advance(kHalf + 0.01);
    EXPECT_EQ(opacity(dee), 1);

    // Ann goes: her cell fades out over Dee, who takes row 0 at once, and then leaves the table.
    Ref<TableViewCell> ann(table->cellForRowAtIndexPath({0, 0}));
    data.rows.erase(data.rows.begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, TableView::RowAnimation::Fade);
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "Dee");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame().y(), 0);
    EXPECT_EQ(ann->superview(), table.get());
    loop().advance(kHalf);
    EXPECT_GT(opacity(ann.get()), 0.2);
    EXPECT_LT(opacity(ann.get()), 0.8);
    loop().advance(kHalf + 0.01);
    EXPECT_EQ(ann->superview(), nullptr);
    EXPECT_EQ(table->visibleCells().size(), 3u);

    // Without an animation rows come and go at once.
    data.rows.push_back("Eve");
    table->insertRowsAtIndexPaths({{0, 3}});
    table->layoutIfNeeded();
    EXPECT_EQ(opacity(table->cellForRowAtIndexPath({0, 3})), 1);
}

// Rows that may be deleted (all but "Keep"), noting what the table tells the data source and delegate.
struct EditableRows : Rows, TableViewDelegate {
    std::vector<int> deleted, selected;
    bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return rows[size_t(p.row)] != "Keep"; }
    void commitDeletionOfRowAtIndexPath(TableView& t, IndexPath p) override {
        deleted.push_back(p.row);
        rows.erase(rows.begin() + p.row);
        t.deleteRowsAtIndexPaths({p});
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override { selected.push_back(p.row); }
};

TEST_F(WidgetTest, EditingRowsShowTheirDeleteControlAndConfirmBeforeTheyGo) {
    EditableRows data;
    for (int i = 0; i < 12; ++i) data.rows.push_back(i == 1 ? "Keep" : "Row " + std::to_string(i));
    auto table = make<TableView>(Rect(0, 0, 300, 200));
    table->setDataSource(&data);
    table->setDelegate(&data);
    controller->view()->addSubview(table);
    table->layoutIfNeeded();
    TableViewCell* first = table->cellForRowAtIndexPath({0, 0});
    first->setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
    first->layoutIfNeeded();
    EXPECT_EQ(first->contentView()->frame(), Rect(0, 0, 270, 44));

    table->setEditing(true, true);
    loop().advance(TableView::kRowAnimationDuration + 0.01);
    table->layoutIfNeeded();
    // The deletable rows move aside for their control and give up the accessory's room; "Keep" has none.
    EXPECT_EQ(first->contentView()->frame(), Rect(TableViewDeleteControl::kWidth, 0, 300 - TableViewDeleteControl::kWidth, 44));
    ASSERT_NE(first->deleteControl(), nullptr);
    EXPECT_TRUE(ViewDriver::isOnScreen(first->deleteControl()));
    TableViewCell* keep = table->cellForRowAtIndexPath({0, 1});
    EXPECT_TRUE(keep->isEditing());
    EXPECT_FALSE(keep->deleteControl() && ViewDriver::isOnScreen(keep->deleteControl()));
    EXPECT_EQ(keep->contentView()->frame().x(), 0);
    // Not selected while editing.
    driver.tap(table->cellForRowAtIndexPath({0, 2})->contentView());
    EXPECT_TRUE(data.selected.empty());

    // The control asks for the confirmation; a tap elsewhere takes it away, nothing deleted.
    driver.tap(table->cellForRowAtIndexPath({0, 2})->deleteControl());
    EXPECT_EQ(table->deleteConfirmationRow(), (IndexPath{0, 2}));
    TableViewCell* third = table->cellForRowAtIndexPath({0, 2});
    EXPECT_TRUE(third->deleteControl()->isConfirming());
    ASSERT_TRUE(ViewDriver::isOnScreen(third->deleteConfirmationButton()));
    EXPECT_EQ(third->deleteConfirmationButton()->title(), "Delete");
    EXPECT_LE(third->contentView()->frame().maxX(), third->deleteConfirmationButton()->frame().x());
    driver.tap(table->cellForRowAtIndexPath({0, 3})->contentView());
    EXPECT_FALSE(table->deleteConfirmationRow());
    EXPECT_FALSE(ViewDriver::isOnScreen(third->deleteConfirmationButton()));
    EXPECT_TRUE(data.deleted.empty());
    EXPECT_TRUE(data.selected.empty());

    // Control, then the confirm button: the data source commits the row's deletion.
    driver.tap(third->deleteControl());
    ASSERT_TRUE(driver.pressButton("Delete"));
    EXPECT_EQ(data.deleted, std::vector<int>{2});
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);

    // Rows scrolled in later come editing; leaving editing takes every control away.
    table->scrollToRowAtIndexPath({0, 10}, TableView::ScrollPosition::Bottom, false);
    TableViewCell* late = table->cellForRowAtIndexPath({0, 10});
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->isEditing());
    EXPECT_TRUE(ViewDriver::isOnScreen(late->deleteControl()));
    table->setEditing(false, false);
    table->layoutIfNeeded();
    EXPECT_FALSE(ViewDriver::isOnScreen(late->deleteControl()));
    EXPECT_EQ(late->contentView()->frame().x(), 0);
    driver.tap(late->contentView());
    EXPECT_EQ(data.selected, std::vector<int>{10});
}

TEST_F(WidgetTest, SliderFollowsTheThumbAndReportsAsConfigured) {
    // The volume slider: 157 × 9 at (297, 77), reporting when let go.
    auto slider = make<Slider>(Rect(297, 77, 157, 9));
    slider->setValue(0.5f);
    controller->view()->addSubview(slider);
    std::vector<float> changes, releases;
    slider->addTarget(nullptr, [&](Control& c) { changes.push_back(static_cast<Slider&>(c).value()); }, ValueChanged);
    slider->addTarget(nullptr, [&](Control& c) { releases.push_back(static_cast<Slider&>(c).value()); }, TouchUpInside);

    ASSERT_TRUE(driver.moveSlider(slider.get(), 0.25f));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4);
    EXPECT_EQ(changes.size(), 4u);  // continuous: one a step
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NEAR(releases[0], 0.25f, 1e-4);

    changes.clear();
    slider->setContinuous(false);
    driver.moveSlider(slider.get(), 1.0f);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(slider->value(), 1.0f);
    // Dragging past the end stops at the maximum; a touch on the track away from the thumb moves nothing.
    changes.clear();
    Rect f = ViewDriver::frameOnDisplay(slider.get());
    driver.drag({f.minX() + 5, f.midY()}, {f.minX() + 60, f.midY()});
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_TRUE(changes.empty());
    slider->setValue(7.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    EXPECT_EQ(ViewDriver::stateOf(slider.get()), "value=1.00");
}

TEST_F(WidgetTest, SwitchFlipsOnATapAndKeepsItsSize) {
    auto music = make<Switch>(Rect(358, 110, 10, 10));
    EXPECT_EQ(music->frame(), Rect(358, 110, 94, 27));
    music->setOn(true);
    controller->view()->addSubview(music);
    std::vector<bool> seen;
    music->addTarget(nullptr, [&](Control& c) { seen.push_back(static_cast<Switch&>(c).isOn()); }, ValueChanged);
    ASSERT_TRUE(driver.flipSwitch(music.get()));
    ASSERT_TRUE(driver.flipSwitch(music.get()));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    music->setOn(false);  // setting it in code reports nothing
    EXPECT_EQ(seen.size(), 2u);
    // Dragged off before letting go: no flip.
    Rect f = ViewDriver::frameOnDisplay(music.get());
    driver.drag({f.midX(), f.midY()}, {f.midX(), f.maxY() + 40});
    EXPECT_FALSE(music->isOn());
    EXPECT_EQ(ViewDriver::stateOf(music.get()), "off");
}

// A momentary control reports every tap on a segment, reads as that segment only while its actions
// run, and keeps no segment picked; a standing one reports a change only. A finger that leaves its
// segment before letting go picks nothing.
TEST_F(WidgetTest, SegmentedControlReportsTheTappedSegment) {
    auto segments = make<SegmentedControl>(std::vector<SegmentedControl::Item>{{"Reply", nullptr}, {"Close", nullptr}});
    segments->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    segments->setMomentary(true);
    EXPECT_EQ(segments->frame().height(), SegmentedControl::kBarHeight);
    segments->setFrame(Rect(100, 100, 120, 30));
    controller->view()->addSubview(segments);
    std::vector<int> seen;
    segments->addTarget(nullptr, [&](Control& c) { seen.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex()); },
                        ValueChanged);
    Rect f = ViewDriver::frameOnDisplay(segments.get());
    driver.tapAtDisplayPoint({f.x() + 90, f.midY()});
    driver.tapAtDisplayPoint({f.x() + 90, f.midY()});
    driver.tapAtDisplayPoint({f.x() + 30, f.midY()});
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    driver.drag({f.x() + 30, f.midY()}, {f.x() + 90, f.midY()});
    EXPECT_EQ(seen.size(), 3u);

    segments->setMomentary(false);
    seen.clear();
    driver.tapAtDisplayPoint({f.x() + 90, f.midY()});
    driver.tapAtDisplayPoint({f.x() + 90, f.midY()});
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
}

// A bar item may be a standard kind (Compose draws its pencil and takes a width of its own) or a view
// of the page's own, which the bar shows at its size and which takes the touches.
TEST_F(WidgetTest, BarItemsOfTheirOwnWidth) {
    auto nav = make<NavigationController>(make<ViewController>());
    nav->view()->setFrame(controller->view()->bounds());
    controller->view()->addSubview(nav->view());
    auto compose = make<BarButton>(BarButtonSystemItem::Compose);
    EXPECT_EQ(compose->systemItem(), BarButtonSystemItem::Compose);
    EXPECT_EQ(compose->currentTitle(), "");
    nav->topViewController()->setRightBarButton(compose);
    nav->updateBar();
    nav->navigationBar()->layoutIfNeeded();
    EXPECT_EQ(compose->frame(), Rect(480 - 36 - 5, 7, 36, 30));

    auto segments = make<SegmentedControl>(std::vector<SegmentedControl::Item>{{"Reply", nullptr}, {"Close", nullptr}});
    segments->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    int taps = 0;
    segments->addTarget(nullptr, [&](Control&) { ++taps; }, ValueChanged);
    auto item = make<BarButton>(Ref<View>(segments));
    EXPECT_EQ(item->customView(), segments.get());
    nav->topViewController()->setLeftBarButton(item);
    nav->updateBar();
    nav->navigationBar()->layoutIfNeeded();
    EXPECT_EQ(item->frame().width(), segments->frame().width());
    EXPECT_EQ(driver.tap(segments.get()), segments.get());
    EXPECT_EQ(taps, 1);
}

TEST_F(WidgetTest, ImageViewPlaysItsSequenceOnTheClock) {
    std::vector<Ref<Picture>> frames;
    for (int i = 0; i < 17; ++i) frames.push_back(Picture::filled(4, 4, Color::white(i / 16.0)));
    auto view = make<ImageView>(Rect(0, 0, 320, 480));
    view->setAnimationImages(frames);
    view->setAnimationDuration(17.0 / 18);
    view->setAnimationRepeatCount(2);
    EXPECT_EQ(view->currentFrameIndex(), -1);
    view->startAnimating();
    EXPECT_EQ(view->currentImage(), frames[0].get());
    loop().advance(1.0 / 18 * 16.5);
    EXPECT_EQ(view->currentImage(), frames[16].get());
    loop().advance(1.0 / 18);
    EXPECT_EQ(view->currentFrameIndex(), 0);  // the second pass
    loop().advance(1.0);
    EXPECT_FALSE(view->isAnimating());  // two passes done
    EXPECT_EQ(view->currentImage(), nullptr);
    Ref<Picture> still = Picture::filled(2, 2, Color::black());
    view->setImage(still);
    EXPECT_EQ(view->currentImage(), still.get());
}

TEST_F(WidgetTest, ActivityIndicatorShowsOnlyWhileRunning) {
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
    spinner->setFrame(Rect(0, 0, 50, 50));
    spinner->setCenter({160, 240});
    window->addSubview(spinner);
    EXPECT_FALSE(ViewDriver::isOnScreen(spinner.get()));
    spinner->startAnimating();
    EXPECT_TRUE(ViewDriver::isOnScreen(spinner.get()));
    int first = spinner->phase();
    loop().advance(0.25);
    EXPECT_EQ(spinner->phase(), (first + 3) % 12);
    spinner->stopAnimating();
    EXPECT_FALSE(ViewDriver::isOnScreen(spinner.get()));
}

TEST_F(WidgetTest, ButtonShowsTheContentOfItsState) {
    auto skip = make<Button>(Rect(270, 445, 80, 25));
    skip->setTitle("SKIP");
    skip->setTitle("Pressed", StateHighlighted);
    skip->setTitleColor(Color::rgb(1, 0, 0), StateDisabled);
    skip->titleLabel()->setFont(Font::system(12));
    EXPECT_EQ(skip->currentTitle(), "SKIP");
    skip->setHighlighted(true);
    EXPECT_EQ(skip->currentTitle(), "Pressed");
    skip->setHighlighted(false);
    skip->setEnabled(false);
    EXPECT_EQ(skip->currentTitle(), "SKIP");  // falls back to the normal title
    EXPECT_EQ(skip->currentTitleColor(), Color::rgb(1, 0, 0));
    skip->layoutIfNeeded();
    Rect t = skip->titleLabel()->frame();
    EXPECT_NEAR(t.midX(), 40, 1);
    EXPECT_NEAR(t.midY(), 12.5, 1);
}

TEST_F(WidgetTest, LabelWrapsTruncatesAndLimitsLines) {
    auto label = make<Label>(Rect(0, 0, 120, 200));
    label->setFont(Font::system(14));
    label->setText("Surrendering will result in the current game ending");
    auto one = label->displayedLines();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_LE(one[0].width, 120);
    EXPECT_EQ(one[0].text.substr(one[0].text.size() - 3), "\xE2\x80\xA6");  // ends with an ellipsis
    label->setNumberOfLines(0);
    auto all = label->displayedLines();
    EXPECT_GT(all.size(), 2u);
    for (const auto& l : all) EXPECT_LE(l.width, 120);
    label->setNumberOfLines(2);
    EXPECT_EQ(label->displayedLines().size(), 2u);
    EXPECT_EQ(label->sizeThatFits({120, 0}).height, std::ceil(2 * Font::system(14).lineHeight()));

    // Cut in the middle, a line keeps its start and its end around the ellipsis, whatever the width.
    const std::string text = "Surrendering will result in the current game ending";
    label->setNumberOfLines(1);
    label->setLineBreakMode(LineBreak::TruncateMiddle);
    for (double width : {30.0, 60.0, 120.0, 200.0}) {
        label->setFrame(Rect(0, 0, width, 20));
        auto lines = label->displayedLines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string& shown = lines[0].text;
        EXPECT_LE(lines[0].width, width) << shown;
        size_t cut = shown.find("\xE2\x80\xA6");
        ASSERT_NE(cut, std::string::npos) << shown;
        std::string head = shown.substr(0, cut), tail = shown.substr(cut + 3);
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << shown;
        EXPECT_TRUE(text.ends_with(tail)) << shown;
        EXPECT_LE(tail.size(), head.size()) << shown;
    }
    EXPECT_EQ(label->textRectForBounds(Rect(0, 0, 250, 30), 1).width(), 250);
    label->setText("Game");
    EXPECT_EQ(label->textRectForBounds(Rect(0, 0, 250, 30), 1).width(), std::ceil(Font::system(14).widthOf("Game")));
}

// Paging settles a drag on a whole page; the indicators show while dragging and a moment after, on
// the axes the content is longer on and only where they are wanted; a status bar tap takes the one
// scroll view that scrolls to top to its top.
TEST_F(WidgetTest, ScrollViewsPageShowTheirIndicatorsAndScrollToTop) {
    auto strip = make<ScrollView>(Rect(0, 0, 100, 50));
    strip->setContentSize({400, 50});
    strip->setPagingEnabled(true);
    controller->view()->addSubview(strip);
    strip->flashScrollIndicators();
    EXPECT_FALSE(strip->horizontalScrollIndicatorFrame().isEmpty());
    EXPECT_TRUE(strip->verticalScrollIndicatorFrame().isEmpty());  // nothing to scroll that way
    loop().advance(0.6);
    EXPECT_TRUE(strip->horizontalScrollIndicatorFrame().isEmpty());

    driver.drag({90, 25}, {30, 25});  // 60 points left: past half a page
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 100);
    EXPECT_FALSE(strip->horizontalScrollIndicatorFrame().isEmpty());
    driver.drag({60, 25}, {30, 25});  // 30 points: back to the same page
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 100);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->flashScrollIndicators();
    EXPECT_TRUE(strip->horizontalScrollIndicatorFrame().isEmpty());

    auto list = make<ScrollView>(Rect(0, 60, 200, 100));
    list->setContentSize({200, 1000});
    list->setContentOffset({0, 300});
    controller->view()->addSubview(list);
    Application::shared().statusBarTapped();  // two scroll views would: neither moves
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 300);
    strip->setScrollsToTop(false);
    Application::shared().statusBarTapped();
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 100);
}

}  // namespace
}  // namespace gw
