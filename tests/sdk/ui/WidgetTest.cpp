// Widgets: the badge's size and visibility, and the bundle images the framework looks up.

#include <gtest/gtest.h>

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/widgets/GWBadgeView.h"
#include "tests/sdk/ui/DashboardTest.h"

namespace gw {
namespace {

class WidgetTest : public test::DashboardTest {};

TEST_F(WidgetTest, ABadgeHidesAtZeroAndWidensAboutItsCentre) {
    auto badge = GWBadgeView::redBadge();
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->frame().size, (Size{29, 29}));
    badge->setFrame(Rect(100, 10, 10, 40));
    EXPECT_EQ(badge->frame(), Rect(100, 10, 29, 40));

    for (int v : {-3, 7}) {
        badge->setValue(v);
        EXPECT_FALSE(badge->isHidden());
        EXPECT_EQ(badge->value(), v);
    }
    badge->setValue(0);
    EXPECT_TRUE(badge->isHidden());

    badge->setFrame(Rect(100, 10, 60, 29));
    Rect before = badge->frame();
    double labelWidth = badge->label()->frame().width();
    badge->setValueText("12345678");
    double d = badge->label()->font().widthOf("12345678") - labelWidth;
    ASSERT_GT(d, 0);
    EXPECT_DOUBLE_EQ(badge->frame().x(), before.x() - std::ceil(d / 2));
    EXPECT_DOUBLE_EQ(badge->frame().maxX(), before.maxX() + d - std::ceil(d / 2));
}

TEST_F(WidgetTest, EveryImageTheFrameworkLooksUpIsInTheBundle) {
    for (const char* name :
         {"GWNavBar.png", "GWIntroPattern.png", "GWLeadingCellBackground.png", "GWTableCellDefaultBackground.png",
          "GWTableCellDefaultBackgroundOdd.png", "GWTableCellDefaultBackgroundSelected.png",
          "GWTableCellDefaultBackgroundOddSelected.png", "GWBadgeLeftRed.png", "GWBadgeRightRed.png",
          "GWBadgeCenterRed.png", "GWBadgeLeftGreen.png", "GWBadgeRightGreen.png", "GWBadgeCenterGreen.png",
          "GWTabBarOverlappingSegment.png", "GWTabBarOverlappingSegmentActive.png", "GWTabBarOverlappingSegmentIPad.png",
          "GWTabBarOverlappingSegmentActiveIPad.png", "GWProfilePhotoFrame.png", "GWGameCenterProfileFrame.png",
          "GWProfileIconDefault.png", "GWProfileIconDefaultSelf.png", "GWProfilePicturePlazaIcon.png"})
        EXPECT_TRUE(GWImageLoader::loadImage(name)) << name;
}

}  // namespace
}  // namespace gw
