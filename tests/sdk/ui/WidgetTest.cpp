// Widgets: the badge's size and visibility, and the bundle images the framework looks up.

#include <gtest/gtest.h>

#include <cmath>

#include "sdk/core/GWImageLoader.h"
#include "platform/foundation/ClassRegistry.h"
#include "sdk/ui/loader/GWLayout.h"
#include "sdk/ui/widgets/GWBadgeButton.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "sdk/ui/widgets/GWButtonPanel.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "sdk/ui/widgets/GWDefaultButton.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"
#include "sdk/core/WindowGameweave.h"
#include "sdk/ui/widgets/GWSmallControls.h"
#include "sdk/ui/widgets/GWTextViews.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

// Adds no set-up of its own; host, loop() and the other helpers used below come from
// DashboardTest.
class WidgetTest : public test::DashboardTest {};

TEST_F(WidgetTest, ABadgeHidesAtZeroAndWidensAboutItsCentre) {
    auto badge = GWBadgeView::redBadge();
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->frame().size, (Size{29, 29}));
    // Both sides are tried at once: the width of 10 is too small and is raised to the natural 29,
    // while the height of 40 is kept. The left edge stays at 100.
    badge->setFrame(Rect(100, 10, 10, 40));
    EXPECT_EQ(badge->frame(), Rect(100, 10, 29, 40));

    // Zero is the one value that hides the badge, so a negative number must show it as well as a
    // positive one.
    for (int v : {-3, 7}) {
        badge->setValue(v);
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->value(), v);
    }
    badge->setValue(0);
    EXPECT_TRUE(badge->isHidden());

    // The parts: the caps at the edges at their natural size, the centre between them, the label
    // floor(0.75 × the left cap's width) in from each side, stacked left, right, centre, label.
    auto wide = GWBadgeView::redBadge();
    // At 60 wide the right cap starts at 60 - 14 = 46 and the centre fills the 60 - 28 = 32
    // between the caps. The label's inset is floor(0.75 × 14) = floor(10.5) = 10, which leaves it
    // 60 - 20 = 40 wide.
    wide->setFrame(Rect(100, 10, 60, 29));
    const auto& parts = wide->subviews();
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0]->frame(), Rect(0, 0, 14, 29));
    EXPECT_EQ(parts[1]->frame(), Rect(46, 0, 14, 29));
    EXPECT_EQ(parts[2]->frame(), Rect(14, 0, 32, 29));
    EXPECT_EQ(parts[3].get(), wide->label());
    EXPECT_EQ(wide->label()->frame(), Rect(10, -1, 40, 29));
}

TEST_F(WidgetTest, ABadgeButtonCarriesItsBadgeBesideIt) {
    Value badge = Value::dict({{"class", "GWRedBadgeView"}, {"id", "badge"}, {"frame", Value::array({90, 2, 29, 29})}});
    // The connection refers to the badge by its id. The button stands before the badge in the
    // panel, so the link has to be resolved even though its target comes later in the layout.
    Value button = Value::dict({{"class", "GWBadgeButton"}, {"frame", Value::array({20, 10, 80, 40})},
                                {"connections", Value::dict({{"badgeView", "badge"}})}});
    Value panel = Value::dict({{"class", "View"}, {"frame", Value::array({0, 0, 320, 200})},
                               {"subviews", Value::array({button, badge})}});
    std::string error;
    auto objects = GWLayout::instantiate(Value::dict({{"objects", Value::array({panel})}}), "Hub.layout", nullptr, &error);
    ASSERT_TRUE(objects) << error;
    auto* root = static_cast<View*>((*objects)[0].get());
    auto* b = static_cast<GWBadgeButton*>(root->subviews()[0].get());
    // The offset is the badge's origin less the button's, as the layout placed them: 90 - 20 = 70
    // and 2 - 10 = -8. Every later position of the badge is the button's origin plus this offset,
    // so (50, 60) gives (120, 52).
    EXPECT_EQ(b->badgeOffset(), (Point{70, -8}));
    b->setBadgeNumber(4);
    EXPECT_EQ(b->badgeNumber(), 4);
    b->setFrame(Rect(50, 60, 80, 40));
    EXPECT_EQ(b->badgeView()->frame().origin, (Point{120, 52}));
    // A button of 80 by 40 centred on (100, 100) has its origin at (60, 80), and adding (70, -8)
    // puts the badge at (130, 72).
    b->setCenter({100, 100});  // moved by its centre: the badge comes along at once
    EXPECT_EQ(b->badgeView()->frame().origin, (Point{130, 72}));
    // Moved to another superview, the badge follows and stands just above the button.
    View other;
    other.addSubview(b);
    ASSERT_EQ(other.subviews().size(), 2u);
    // Later subviews are drawn on top, so index 1 puts the badge over the button, which was added
    // first.
    EXPECT_EQ(other.subviews()[1].get(), b->badgeView());
}

TEST_F(WidgetTest, LayoutButtonsTakeTheirLookAndKeepATitleColourChosenInTheLayout) {
    // The height of 10 is deliberately wrong: the button must take the height of its picture
    // instead. This layout gives no title colour, so the default white applies, while the other
    // one sets its own and has to keep it.
    Value plain = Value::dict({{"class", "GWRedBorderedButton"}, {"frame", Value::array({0, 0, 120, 10})}, {"title", "Quit"}});
    Value coloured = Value::dict({{"class", "GWGreenButton"}, {"title", "Go"}, {"titleColor", Value::array({1, 1, 0})}});
    Value root = Value::dict({{"objects", Value::array({plain, coloured})}});
    std::string error;
    auto objects = GWLayout::instantiate(root, "Buttons.layout", nullptr, &error);
    ASSERT_TRUE(objects) << error;
    auto* red = static_cast<GWDefaultButton*>((*objects)[0].get());
    auto* green = static_cast<GWDefaultButton*>((*objects)[1].get());
    ASSERT_TRUE(red->backgroundImage(StateNormal));
    // A cap of half the width leaves the stretching to the middle of the picture, so the rounded
    // ends keep their shape on a wide button.
    EXPECT_EQ(red->backgroundImage(StateNormal)->leftCapWidth(), red->backgroundImage(StateNormal)->width() / 2);
    EXPECT_EQ(red->frame().height(), red->backgroundImage(StateNormal)->height());  // the image's height
    EXPECT_EQ(red->titleColor(StateNormal), Color::white(1));
    EXPECT_EQ(green->titleColor(StateNormal), Color::rgb(1, 1, 0));

    EXPECT_EQ(GWDefaultButton::buttonImageName("Green"), "GWButtonGreen.png");
    // The name is worked out from the host at each call, so switching the host to large changes
    // the answer at once.
    host.large = true;
    EXPECT_EQ(GWDefaultButton::buttonImageName("Green"), "GWButtonGreenIPad.png");
    // Without a hit image the normal one serves for the highlighted state too.
    GWDefaultButton lone(Rect(0, 0, 80, 10), "GWButtonGrey.png", "");
    EXPECT_EQ(lone.backgroundImage(StateHighlighted), lone.backgroundImage(StateNormal));

    // The icon beside a button goes and comes back with it, however the button is hidden.
    auto icon = make<ImageView>(Rect(0, 0, 16, 16));
    lone.setIconImageView(icon);
    // The call goes through a View reference, so the icon follows only if setHidden() is virtual
    // and the button's override runs.
    View& asView = lone;
    asView.setHidden(true);
    EXPECT_TRUE(icon->isHidden());
    lone.setHidden(false);
    EXPECT_FALSE(icon->isHidden());
}

TEST_F(WidgetTest, APanelShowsTheSlotsThatFitAndHidesTheRest) {
    GWButtonPanel panel(Rect(0, 0, 320, 200), 8, {90, 80}, {10, 20}, GWImageLoader::loadImage("GWButtonGrey.png"));
    auto go = make<Button>(Rect(0, 0, 90, 80));
    panel.setButton(go, 1);
    // The panel is not in a window, so the test asks for the layout itself.
    panel.layoutSubviews();
    // 3 columns of 90 with gaps of 10 (x from 15), 2 rows of 80 with a gap of 20.
    ASSERT_EQ(panel.buttons().size(), 8u);
    // Three columns take 3 × 90 + 2 × 10 = 290 of the 320, and half of the remaining 30 is the
    // margin of 15; a fourth would need 390. Slot 1 is the second column, at 15 + 100 = 115. Slots
    // run along the row first, so slot 3 starts the second row at 80 + 20 = 100.
    EXPECT_EQ(panel.buttons()[1]->frame(), Rect(115, 0, 90, 80));
    EXPECT_EQ(panel.buttons()[3]->frame().origin, (Point{15, 100}));
    // Two rows need 180 of the 200 and a third would need 280, so 3 × 2 = 6 slots fit. Slots 6 and
    // 7 exist but are hidden.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(panel.buttons()[i]->isHidden(), i >= 6) << i;
    EXPECT_EQ(panel.buttons()[1]->subviews().front().get(), go.get());

    // The panel is given the button and finds its slot by itself; the picture becomes that slot's
    // decoration.
    panel.disableButton(go.get(), GWImageLoader::loadImage("GWBadgeLeftRed.png"));
    EXPECT_FALSE(go->isEnabled());
    EXPECT_TRUE(static_cast<GWButtonPanelEntry*>(panel.buttons()[1].get())->decoration());
    panel.removeAllButtons();
    // The slot is still there after the removal but is no longer an entry. The dynamic_cast checks
    // exactly that, where the static_cast above had to take the type for granted.
    EXPECT_FALSE(dynamic_cast<GWButtonPanelEntry*>(panel.buttons()[1].get()));
}

TEST_F(WidgetTest, AManagedFieldKeepsItselfAboveTheKeyboardInItsScrollView) {
    auto window = make<Window>();
    auto scroll = make<ScrollView>(Rect(0, 100, 320, 380));
    scroll->setContentSize({320, 800});
    // The field sits in cell and cell in scroll, which makes the scroll view the field's second
    // ancestor. deep is kept aside to add a third level at the end.
    auto cell = make<View>(Rect(0, 300, 320, 44));
    auto deep = make<View>(Rect(0, 0, 320, 44));
    auto field = make<GWDefaultTextField>(Rect(10, 5, 200, 30));
    window->addSubview(scroll);
    scroll->addSubview(cell);
    cell->addSubview(field);
    window->makeKeyAndVisible();
    EXPECT_FALSE(field->intermediateDelegate());
    field->setManageScrollViewOnFocus(false);  // off on a field without the delegate: nothing made
    EXPECT_FALSE(field->intermediateDelegate());
    field->setManageScrollViewOnFocus(true);
    field->setCloseKeyboardOnReturn(true);
    EXPECT_EQ(field->intermediateDelegate()->getScrollView(), scroll.get());  // two levels up

    scroll->setContentOffset({0, 120});  // already scrolled: the scroll view's place counts, not its content's
    ASSERT_TRUE(field->becomeFirstResponder());
    loop().advance(0.5);
    // What is left between the scroll view's top at 100 and a keyboard 216 high. With bounds 480
    // high, for example, that is 480 - 216 - 100 = 164.
    double shrunk = GWDashboardHost::current().dashboardBounds().height() - 216 - 100;
    EXPECT_EQ(scroll->frame().height(), shrunk);
    EXPECT_GT(scroll->contentOffset().y, 0);  // scrolled to the field
    // The keyboard can announce itself again while it is up. The height must come out the same,
    // not be reduced a second time from the already shrunk frame.
    NotificationCenter::defaultCenter().post(Keyboard::kDidShowNotification, nullptr, Keyboard::userInfo());
    loop().advance(0.5);
    EXPECT_EQ(scroll->frame().height(), shrunk);
    field->returnKey();  // closes the keyboard
    loop().advance(0.5);
    EXPECT_FALSE(field->isEditing());
    // Back to the height the scroll view had before the keyboard came, not to one worked out from
    // the bounds.
    EXPECT_EQ(scroll->frame().height(), 380);

    cell->removeFromSuperview();
    deep->addSubview(cell);
    scroll->addSubview(deep);
    EXPECT_FALSE(field->intermediateDelegate()->getScrollView());  // three levels: not managed
}

TEST_F(WidgetTest, AManagedFieldMeasuresItsScrollViewInTheDashboardsTurnedView) {
    // A landscape dashboard in a portrait window: its pages' view is turned a quarter.
    struct TurnedHost : GWDashboardHost {
        View* top = nullptr;
        Rect dashboardBounds() const override { return Rect(0, 0, 480, 320); }
        View* topLevelView() const override { return top; }
    } turned;
    auto window = make<Window>();
    auto dashboard = make<View>(Rect(0, 0, 480, 320));
    // Turned by a quarter, the 480 by 320 view covers 320 by 480. Centred on (160, 240) it reaches
    // from (0, 0) to (320, 480) in the window.
    dashboard->setCenter({160, 240});
    dashboard->setTransform(AffineTransform::rotation(M_PI / 2));
    auto scroll = make<ScrollView>(Rect(0, 60, 480, 260));
    scroll->setContentSize({480, 600});
    auto field = make<GWDefaultTextField>(Rect(10, 200, 200, 30));
    window->addSubview(dashboard);
    dashboard->addSubview(scroll);
    scroll->addSubview(field);
    window->makeKeyAndVisible();
    turned.top = dashboard.get();
    // The installed host is a local of this test, and the view it points to is one too. The
    // fixture's host therefore has to be put back before the test ends.
    GWDashboardHost::install(&turned);
    field->setManageScrollViewOnFocus(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    loop().advance(0.5);
    // Above the keyboard, measured from the scroll view's top in the dashboard's own orientation.
    const double keyboard = WindowGameweave::GWgetKeyboardSize(Keyboard::userInfo()).height;
    // All three numbers are along the dashboard's short side: 320 high, less the keyboard, less
    // the scroll view's top at 60. Measured in the window's axes the turned view would give its
    // long side of 480 instead.
    EXPECT_EQ(scroll->frame().height(), 320 - keyboard - 60);
    field->resignFirstResponder();
    loop().advance(0.5);
    EXPECT_EQ(scroll->frame().height(), 260);
    GWDashboardHost::install(&host);  // the fixture's again
}

TEST_F(WidgetTest, SmallControls) {
    GWToggleControl toggle(Rect(0, 0, 60, 30));
    EXPECT_TRUE(toggle.isLeftSelected());
    int changes = 0;
    toggle.addTarget(nullptr, [&](Control&) { ++changes; }, ValueChanged);
    toggle.setLeftSelected(false);
    // A change made by code also sends ValueChanged, and sends it once.
    EXPECT_FALSE(toggle.isLeftSelected());
    EXPECT_EQ(changes, 1);

    GWPageSelectionView strip(Rect(0, 0, 120, 30), 12);
    // Each page takes a square as wide as the strip is high, so 12 pages need 12 × 30 = 360.
    EXPECT_EQ(strip.pageScroller()->contentSize(), (Size{360, 30}));
    strip.pageScroller()->setContentOffset({105, 0});
    // The scroll callback is called by hand, after the offset is in place, because the page is
    // worked out from the scroller's current offset. For 105 that is floor(90 / 30) + 1 = 3 + 1 =
    // 4.
    strip.didScroll(*strip.pageScroller());
    EXPECT_EQ(strip.currentPage(), 4);  // floor((105 - 15) / 30) + 1, by the strip's height

    // From a layout the rounded rectangle fills with the colour the layout gives and stays clear itself.
    Value root = Value::dict({{"objects", Value::array({Value::dict({{"class", "GWRoundedRectView"},
                                                                     {"backgroundColor", Value::array({0, 0, 1, 0.5})}})})}});
    auto objects = GWLayout::instantiate(root, "Panel.layout", nullptr);
    ASSERT_TRUE(objects);
    auto* rounded = static_cast<GWRoundedRectView*>((*objects)[0].get());
    EXPECT_EQ(rounded->fillColor(), Color::rgb(0, 0, 1, 0.5));
    EXPECT_TRUE(rounded->backgroundColor().isClear());
    EXPECT_EQ(GWRoundedRectView().fillColor(), Color::white(0, 0.4));
    // Set in code, the colour is the fill too, never the view's own background.
    GWRoundedRectView coded(Rect(0, 0, 40, 20));
    coded.setBackgroundColor(Color::rgb(1, 0, 0));
    EXPECT_EQ(coded.fillColor(), Color::rgb(1, 0, 0));
    EXPECT_TRUE(coded.backgroundColor().isClear());
    // A layout that gives no colour leaves the fill clear. The translucent default checked above
    // belongs to a view made in code.
    auto bare = GWLayout::instantiate(Value::dict({{"objects", Value::array({Value::dict({{"class", "GWRoundedRectView"}})})}}),
                                      "Bare.layout", nullptr);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(static_cast<GWRoundedRectView*>((*bare)[0].get())->fillColor().isClear());
}

TEST_F(WidgetTest, AGrowingFieldGrowsByWholeLinesBetweenItsBounds) {
    auto window = make<Window>();
    auto field = make<GWExpandableSinglelineTextField>(Rect(0, 0, 200, 30));
    // The bounds are set before awakeFromLayout(), just as a layout would fill them in first.
    // After that call minLines reads 1.
    field->maxLines = 4;  // minLines left at 0 behaves as 1
    field->awakeFromLayout();
    window->addSubview(field);
    window->makeKeyAndVisible();
    ASSERT_EQ(field->minLines, 1);
    double line = field->lineHeight;
    ASSERT_GT(line, 0);
    ASSERT_TRUE(field->becomeFirstResponder());
    field->internalTextView()->insertText("hi");
    // The height is the number of lines times the line height plus a fixed 7. One line gives line
    // + 7 and two give 2 × line + 7; the text of six lines further down stops at the four of
    // maxLines, although none of the text is lost.
    EXPECT_DOUBLE_EQ(field->frame().height(), line + 7);
    field->internalTextView()->insertText("\nsecond");
    EXPECT_DOUBLE_EQ(field->frame().height(), 2 * line + 7);
    field->internalTextView()->insertText("\nthree\nfour\nfive\nsix");
    EXPECT_DOUBLE_EQ(field->frame().height(), 4 * line + 7);  // no higher than four lines
    EXPECT_EQ(field->text(), "hi\nsecond\nthree\nfour\nfive\nsix");
    // Text set by code: the delegate hears of the new size with the new text in place.
    struct Listener : GWExpandableSinglelineTextFieldDelegate {
        // Stores the text as it is at the moment of the call, so a notice sent before the new text
        // was in place would show up as the old text.
        void multilineTextFieldDidResize(GWExpandableSinglelineTextField& f) override { seen.push_back(f.text()); }
        std::vector<std::string> seen;
    } listener;
    field->multilineTextFieldDelegate = &listener;
    field->setText("");
    EXPECT_DOUBLE_EQ(field->frame().height(), line + 7);
    EXPECT_EQ(listener.seen, std::vector<std::string>{""});
    // The listener was declared after the field and is destroyed before it, so the field must not
    // keep pointing to it.
    field->multilineTextFieldDelegate = nullptr;

    // The framed text view keeps its picture just behind it.
    auto framed = make<GWDefaultTextView>(Rect(10, 10, 100, 60));
    window->addSubview(framed);
    ASSERT_TRUE(framed->bgView());
    // The picture is a sibling of the text view and not its child. It therefore has to be added,
    // moved and removed along with it, which the next checks go through one by one.
    EXPECT_EQ(framed->bgView()->superview(), window.get());
    framed->setFrame(Rect(20, 20, 100, 60));
    EXPECT_EQ(framed->bgView()->frame(), Rect(20, 20, 100, 60));
    framed->removeFromSuperview();
    EXPECT_FALSE(framed->bgView()->superview());
}

TEST_F(WidgetTest, EveryImageTheFrameworkLooksUpIsInTheBundle) {
    // The names are listed by hand, so a new picture has to be added here to be covered. EXPECT
    // lets the loop go on, and each missing picture is reported by name in a single run.
    for (const char* name :
         {"GWNavBar.png", "GWIntroPattern.png", "GWLeadingCellBackground.png", "GWTableCellDefaultBackground.png",
          "GWTableCellDefaultBackgroundOdd.png", "GWTableCellDefaultBackgroundSelected.png",
          "GWTableCellDefaultBackgroundOddSelected.png", "GWBadgeLeftRed.png", "GWBadgeRightRed.png",
          "GWBadgeCenterRed.png", "GWBadgeLeftGreen.png", "GWBadgeRightGreen.png", "GWBadgeCenterGreen.png",
          "GWTabBarOverlappingSegment.png", "GWTabBarOverlappingSegmentActive.png", "GWTabBarOverlappingSegmentIPad.png",
          "GWTabBarOverlappingSegmentActiveIPad.png", "GWProfilePhotoFrame.png", "GWGameCenterProfileFrame.png",
          "GWProfileIconDefault.png", "GWProfileIconDefaultSelf.png", "GWProfilePicturePlazaIcon.png",
          "GWButtonGreen.png", "GWButtonGreenHit.png", "GWButtonGreenIPad.png", "GWButtonGreenHitIPad.png",
          "GWButtonRed.png", "GWButtonRedHit.png", "GWButtonRedIPad.png", "GWButtonRedHitIPad.png",
          "GWButtonSmallGreen.png", "GWButtonSmallGreenHit.png", "GWButtonSmallGrey.png", "GWButtonSmallGreyHit.png",
          "GWButtonGrey.png", "GWButtonBevel.png", "GWButtonBevelHit.png", "GWButtonShadowGreen.png",
          "GWButtonShadowGrey.png", "GWButtonPanelBackgroundPattern.png", "GWProfileBackgroundPattern.png",
          "GWRoundedRectBorder.png", "GWTextViewFrame.png"})
        EXPECT_TRUE(GWImageLoader::loadImage(name)) << name;
}

}  // namespace
}  // namespace gw
