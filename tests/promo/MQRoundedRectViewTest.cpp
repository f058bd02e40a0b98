// The overlay's rounded box: colouring the view fills the box and leaves the corners clear.
#include <gtest/gtest.h>

#include "platform/ui/Compositor.h"
#include "platform/ui/GraphicsContext.h"
#include "promo/view/MQRoundedRectView.h"

namespace gw {
namespace {

TEST(MQRoundedRectView, TheViewsBackgroundColourFillsTheBoxAndTheCornersStayClear) {
    auto box = make<MQRoundedRectView>(Rect(0, 0, 40, 40));
    EXPECT_EQ(box->rrBackgroundColor(), Color::white(1));
    box->setBorderRadius(10);
    box->setBackgroundColor(Color::rgb(1, 0, 0));
    EXPECT_EQ(box->rrBackgroundColor(), Color::rgb(1, 0, 0));
    EXPECT_EQ(box->backgroundColor(), Color::clear());

    Canvas canvas(40, 40);
    GraphicsContext context(canvas);
    Compositor::renderView(*box, context);
    const Color middle = canvas.colorAt(20, 20);
    EXPECT_NEAR(middle.r, 1, 1.0 / 255);
    EXPECT_NEAR(middle.g, 0, 1.0 / 255);
    EXPECT_NEAR(middle.a, 1, 1.0 / 255);
    EXPECT_EQ(canvas.colorAt(0, 0).a, 0);  // outside the rounded corner
    EXPECT_EQ(canvas.colorAt(39, 39).a, 0);
}

}  // namespace
}  // namespace gw
