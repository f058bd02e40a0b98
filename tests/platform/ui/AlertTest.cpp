/*
 * Checks alerts and action sheets over a built game screen: how their buttons are numbered, in
 * which order the delegate hears of things, and where the popups stand on the display. A recorder
 * turns delegate calls into text, while the driver finds and presses buttons as a player would.
 * Pressing a button reports the click and the coming dismissal at once; the final call waits for
 * the animation, so the tests advance the loop in steps to look before and after it. The last test
 * puts a scrolling table inside an alert.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

// Writes down every delegate call in order.
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    // Each entry carries the button index, so comparing this one list checks order and indices
    // together. Entries from sheets start with "sheet", which keeps them apart from those of
    // alerts.
    std::vector<std::string> calls;
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { calls.push_back("clicked " + std::to_string(i)); }
    void willPresentAlertView(AlertView&) override { calls.push_back("willPresent"); }
    void didPresentAlertView(AlertView&) override { calls.push_back("didPresent"); }
    void alertViewWillDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("willDismiss " + std::to_string(i)); }
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { calls.push_back("didDismiss " + std::to_string(i)); }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { calls.push_back("sheet clicked " + std::to_string(i)); }
    void actionSheetWillDismissWithButtonIndex(ActionSheet&, int i) override { calls.push_back("sheet willDismiss " + std::to_string(i)); }
    void actionSheetDidDismissWithButtonIndex(ActionSheet&, int i) override { calls.push_back("sheet didDismiss " + std::to_string(i)); }
};

class AlertTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
    }
    Recorder recorder;
};

TEST_F(AlertTest, AlertButtonIndicesAndDelegateOrder) {
    {
        // Cancel takes index 0 and the others follow: "Okay" 1, "Retry" 2. A button added later
        // gets the next free index, 3.
        auto alert = make<AlertView>("Error Uploading Turn Data", "", &recorder, "Cancel",
                                     std::vector<std::string>{"Okay", "Retry"});
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        EXPECT_EQ(alert->addButtonWithTitle("Later"), 3);
        EXPECT_EQ(alert->buttonTitleAtIndex(2), "Retry");
        // An index past the last button gives an empty title.
        EXPECT_EQ(alert->buttonTitleAtIndex(9), "");
        alert->show();
    }  // the screen keeps the shown alert alive
    // Both calls have come by the time show() returns; the loop has not run in between.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willPresent", "didPresent"}));
    // While the alert is up, the game underneath gets nothing.
    driver.tapAtDisplayPoint({5, 5});
    EXPECT_TRUE(glView->log.empty());

    ASSERT_TRUE(driver.pressButton("Retry"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willPresent", "didPresent", "clicked 2", "willDismiss 2"}));
    // The fade is looked at in two steps: at 0.1 s the last call is still due, at 0.3 s it has
    // come.
    loop().advance(0.1);
    EXPECT_EQ(recorder.calls.size(), 4u);  // still fading out
    EXPECT_FALSE(driver.pressButton("Okay"));  // and no longer taking touches
    loop().advance(0.2);
    EXPECT_EQ(recorder.calls.back(), "didDismiss 2");
    EXPECT_EQ(recorder.calls.size(), 5u);
    EXPECT_TRUE(PopupPresenter::popups().empty());
    driver.tapAtDisplayPoint({5, 5});
    // One tap makes two entries, so exactly two means this tap reached the game and the earlier
    // one, made under the alert, was not kept for later.
    EXPECT_EQ(glView->log.size(), 2u);
}

TEST_F(AlertTest, ProgrammaticDismissalSkipsClickedAndAnAlertCanHoldASpinner) {
    // The upload alert: a title over two lines, no buttons, a spinner placed by its owner.
    auto alert = make<AlertView>("Uploading Turn Data\nPlease Wait...", "", &recorder, "", std::vector<std::string>{});
    alert->show();
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    // Placed after show(), from the bounds the alert has by then, 50 points above its lower edge.
    spinner->setCenter({alert->bounds().width() / 2, alert->bounds().height() - 50});
    alert->addSubview(spinner);
    spinner->startAnimating();
    // The alert stands in the middle of the landscape display.
    Rect f = ViewDriver::frameOnDisplay(alert.get());
    EXPECT_NEAR(f.midX(), 240, 0.5);
    EXPECT_NEAR(f.midY(), 160, 0.5);
    // The title's line break has to count: the alert must be taller than two lines of its bold
    // type.
    EXPECT_GT(f.height(), 2 * Font::boldSystem(18).lineHeight());
    EXPECT_TRUE(ViewDriver::isOnScreen(spinner.get()));
    EXPECT_GE(spinner->frame().minY(), alert->titleLabel()->frame().maxY());  // below the texts
    // Without animation both dismissal calls come before this returns. No button was pressed, so
    // there is no "clicked" entry, and index 0 is passed on although the alert has no buttons.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willPresent", "didPresent", "willDismiss 0", "didDismiss 0"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(ViewDriver::isOnScreen(spinner.get()));
    alert->dismissWithClickedButtonIndex(0, true);  // twice is harmless
    EXPECT_EQ(recorder.calls.size(), 4u);
}

// An alert that insists on its own frame, as the engine's table alert does.
struct TallAlert : AlertView {
    using AlertView::AlertView;
    // Of the frame asked for only the width is kept. With a width of 284, centring at (240, 160)
    // gives x = 240 - 142 = 98 and y = 160 - 155 = 5.
    void setFrame(const Rect& f) override {
        AlertView::setFrame(Rect(0, 0, f.width(), 310));
        setCenter({240, 160});
    }
    // The base class lays out first, because it would otherwise put the buttons back. Each button
    // then ends 15 points above the bottom, at 310 - 15 = 295, whatever its height.
    void layoutSubviews() override {
        AlertView::layoutSubviews();
        // Its buttons go to the bottom, found by their class.
        for (auto& v : subviews())
            if (v->className() == "AlertButton")
                v->setFrame(Rect(v->frame().x(), bounds().height() - v->frame().height() - 15, v->frame().width(), v->frame().height()));
    }
};

TEST_F(AlertTest, ASubclassKeepsTheFrameItInsistsOn) {
    auto alert = make<TallAlert>("Playlists", "\n", nullptr, "Cancel", std::vector<std::string>{});
    alert->show();
    EXPECT_EQ(ViewDriver::frameOnDisplay(alert.get()), Rect(98, 5, 284, 310));
    ASSERT_EQ(alert->buttons().size(), 1u);
    View* cancel = alert->buttons()[0].get();
    EXPECT_NEAR(cancel->frame().maxY(), 310 - 15, 1e-9);
    // The alert was made without a delegate, so the press must work with nobody to tell.
    EXPECT_TRUE(driver.pressButton("Cancel"));
}

TEST_F(AlertTest, ActionSheetIndicesPutDestructiveFirstAndCancelLast) {
    struct Case {
        std::string cancel, destructive;
        std::vector<std::string> others;
        std::vector<std::string> order;
        int cancelIndex, destructiveIndex;
    };
    // An empty title means no such button: its index is -1 and the ones after it move up. With no
    // destructive title, "Declare Victory" is 0, "Enter Game" 1 and "Cancel" 2.
    const Case cases[] = {
        {"Cancel", "Close Game", {"View Game"}, {"Close Game", "View Game", "Cancel"}, 2, 0},
        {"Undo Move", "End Turn", {}, {"End Turn", "Undo Move"}, 1, 0},
        {"", "", {"Create Game", "Find Game", "Challenge"}, {"Create Game", "Find Game", "Challenge"}, -1, -1},
        {"Cancel", "", {"Declare Victory", "Enter Game"}, {"Declare Victory", "Enter Game", "Cancel"}, 2, -1},
    };
    for (const Case& c : cases) {
        auto sheet = make<ActionSheet>("", nullptr, c.cancel, c.destructive, c.others);
        std::vector<std::string> order;
        for (int i = 0; i < sheet->numberOfButtons(); ++i) order.push_back(sheet->buttonTitleAtIndex(i));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
    }
}

TEST_F(AlertTest, ActionSheetSlidesUpAtTheBottomAndReportsInOrder) {
    auto cover = make<View>(Rect(0, 0, 480, 320));
    cover->setTag(5555);
    controller->view()->addSubview(cover);
    auto sheet = make<ActionSheet>("Surrendering will result in the current game ending, and granting victory to your opponent.",
                                   &recorder, "Cancel", "Surrender", std::vector<std::string>{});
    sheet->setTag(3000);
    sheet->setStyle(ActionSheetStyle::BlackTranslucent);
    sheet->showInView(cover.get());
    Rect f = ViewDriver::frameOnDisplay(sheet.get());
    EXPECT_EQ(f.width(), 480);
    EXPECT_NEAR(f.maxY(), 320, 1e-6);  // the model is in place at once...
    // The presentation layer has the frame as drawn at this moment of the slide. It is converted
    // to window coordinates first and then turned into display coordinates, to be comparable with
    // the 320-point height.
    Rect shown = Application::shared().windowToDisplay().applyToRect(
        sheet->superview()->convertRectTo(sheet->layer()->presentation().frame(), nullptr));
    EXPECT_NEAR(shown.minY(), 320, 1e-6);  // ...while what is shown starts below the display
    loop().advance(0.3);
    EXPECT_EQ(driver.findByTag(3000), sheet.get());
    ASSERT_TRUE(driver.pressButton("Surrender"));
    // The sheet leaves with an animation too; the last call and its removal from the screen are
    // checked only after it.
    loop().advance(0.3);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"sheet clicked 0", "sheet willDismiss 0", "sheet didDismiss 0"}));
    EXPECT_EQ(driver.findByTag(3000), nullptr);
}

TEST_F(AlertTest, AnActionSheetNeedsAViewOnScreen) {
    auto sheet = make<ActionSheet>("", &recorder, "Cancel", "", std::vector<std::string>{});
    // Never added to a parent, so it is on no screen. Showing a sheet in it, or in no view, leaves
    // the sheet hidden.
    auto loose = make<View>(Rect(0, 0, 10, 10));
    sheet->showInView(loose.get());
    EXPECT_FALSE(sheet->isVisible());
    sheet->showInView(nullptr);
    EXPECT_FALSE(sheet->isVisible());
}

// The engine's picker: an alert holding a table of choices.
struct Choices : TableViewDataSource, TableViewDelegate {
    std::vector<std::string> rows;
    std::vector<int> chosen;
    int numberOfRowsInSection(TableView&, int) override { return int(rows.size()); }
    Ref<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath p) override {
        // Cells that scrolled out are used again before new ones are made. The text is set in both
        // cases, since a reused cell still carries that of its former row.
        Ref<TableViewCell> c = t.dequeueReusableCell("ABC");
        if (!c) c = make<TableViewCell>(TableViewCell::Style::Default, "ABC");
        c->textLabel()->setText(rows[size_t(p.row)]);
        return c;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath p) override { chosen.push_back(p.row); }
};

TEST_F(AlertTest, ATableInAnAlertScrollsAndReportsTheRowTapped) {
    Choices choices;
    for (int i = 0; i < 12; ++i) choices.rows.push_back("Playlist " + std::to_string(i));
    auto alert = make<AlertView>("Playlists", "\n", nullptr, "Cancel", std::vector<std::string>{});
    alert->show();
    // The table below reaches from 40 to 40 + 88 = 128 points and must fit inside the alert.
    ASSERT_GE(alert->bounds().height(), 130);
    auto table = make<TableView>(Rect(12, 40, alert->bounds().width() - 24, 88));
    table->setDataSource(&choices);
    table->setDelegate(&choices);
    alert->addSubview(table);
    EXPECT_EQ(table->numberOfRowsInSection(0), 12);
    EXPECT_EQ(table->visibleCells().size(), 2u);  // 88 points of 44-point rows
    // Row 10 spans 440 to 484 points of the content, so bringing its lower edge to the bottom of
    // the table scrolls to 484 - 88 = 396.
    ASSERT_TRUE(driver.tapTableRow(table.get(), {0, 10}));  // scrolled into view first
    EXPECT_EQ(choices.chosen, (std::vector<int>{10}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 10}));
    EXPECT_EQ(ViewDriver::textOf(table->cellForRowAtIndexPath({0, 10})), "Playlist 10");
    // A drag scrolls without choosing.
    Rect tf = ViewDriver::frameOnDisplay(table.get());
    // The finger moves down 70 points and stays within the table's 88, which takes the content
    // back from 396 to 326.
    driver.drag({tf.midX(), tf.minY() + 10}, {tf.midX(), tf.minY() + 80});
    EXPECT_EQ(choices.chosen.size(), 1u);
    EXPECT_NEAR(table->contentOffset().y, 10 * 44 - 88 + 44 - 70, 1e-6);
    // Twelve rows are numbered 0 to 11, so row 12 cannot be tapped.
    EXPECT_FALSE(driver.tapTableRow(table.get(), {0, 12}));
    // An empty table shows no rows.
    choices.rows.clear();
    // The data source looks rows up by index without a check, so the table has to be told as soon
    // as the list shrinks.
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
}

}  // namespace
}  // namespace gw
