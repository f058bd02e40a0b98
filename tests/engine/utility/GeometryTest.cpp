/*
 * Pins down the small value types of the engine: which points a rectangle contains, and how
 * vectors, points and colours start out, compare and subtract. The cases are plain values with no
 * shared state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/utility/Color.h"
#include "engine/utility/Point2D.h"
#include "engine/utility/Rectangle.h"
#include "engine/utility/Vector2.h"

namespace {

// A point is inside when x < px <= x + width, and likewise for y. Here that is 10 < px <= 40 and
// 20 < py <= 60, so of two rectangles side by side only one claims a point on their common edge.
TEST(RectangleTest, LeftAndTopEdgesAreOutsideRightAndBottomInside) {
    Rectangle r(10, 20, 30, 40);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {10, 30, false},      // left edge
        {20, 20, false},      // top edge
        {40, 30, true},       // right edge
        {20, 60, true},       // bottom edge
        {40, 60, true},       // bottom-right corner
        {10.01f, 20.01f, true},
        {40.01f, 30, false},
        {20, 60.01f, false},
        {25, 45, true},
        {-25, 45, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(Vector2(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(RectangleTest, AOneByOneRectangleHoldsItsCentre) {
    Rectangle r(7, 9, 1, 1);
    EXPECT_TRUE(r.containsPoint(Vector2(7.5f, 9.5f)));
    EXPECT_FALSE(r.containsPoint(Vector2(7.0f, 9.5f)));
}

TEST(RectangleTest, EmptyAndNegativeSizesContainNothing) {
    EXPECT_FALSE(Rectangle(0, 0, 0, 10).containsPoint(Vector2(0, 5)));
    // With a width of 0, px would have to be above 0 and at most 0 at once.
    EXPECT_FALSE(Rectangle(0, 0, 0, 10).containsPoint(Vector2(0.0001f, 5)));
    EXPECT_FALSE(Rectangle(0, 0, 10, 0).containsPoint(Vector2(5, 0)));
    // Negative sizes are not turned round: px would have to be above 10 and at most 5.
    EXPECT_FALSE(Rectangle(10, 10, -5, 5).containsPoint(Vector2(7, 12)));
    Rectangle negative(1, 2, -3, -4);
    EXPECT_EQ(negative.width, -3);  // stored unchanged
    EXPECT_EQ(negative.height, -4);
}

TEST(RectangleTest, ExtremeValuesDoNotOverflow) {
    // The right edge is 2147483646 + 2147483647 = 4294967293, more than an int can hold, so the
    // sum must be made in a wider type. 4e9 lies just inside it.
    Rectangle r(INT_MAX - 1, 0, INT_MAX, 10);
    EXPECT_TRUE(r.containsPoint(Vector2(4e9f, 5)));
    EXPECT_FALSE(r.containsPoint(Vector2(0, 5)));
}

TEST(RectangleTest, EqualityComparesAllFourFields) {
    EXPECT_EQ(Rectangle(1, 2, 3, 4), Rectangle(1, 2, 3, 4));
    EXPECT_FALSE(Rectangle(1, 2, 3, 4) == Rectangle(1, 2, 3, 5));
    EXPECT_FALSE(Rectangle(1, 2, 3, 4) == Rectangle(1, 2, 4, 4));
    EXPECT_FALSE(Rectangle(1, 2, 3, 4) == Rectangle(0, 2, 3, 4));
}

TEST(VectorTest, DefaultsDifferenceAndAssignment) {
    Vector2 zero;
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    Vector2 d = Vector2(5, 3) - Vector2(1.5f, 4);
    EXPECT_EQ(d, Vector2(3.5f, -1));
    Vector2 copy;
    copy = d;
    EXPECT_EQ(copy, d);

    Point2D p;
    EXPECT_EQ(p, Point2D(0, 0));
    p = Point2D(3, 6);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, 6);

    Color c{1, 0.5f, 0.25f, 1};
    EXPECT_EQ(c.g, 0.5f);
}

}  // namespace
