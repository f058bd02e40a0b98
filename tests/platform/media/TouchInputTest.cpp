#include "platform/media/TouchInput.h"

#include <gtest/gtest.h>

#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// The engine's landscape mapping of a view point (truncated to integers) to the 480 × 320 screen.
std::pair<int, int> engineScreenPoint(ViewPoint p) {
    int px = static_cast<int>(p.x);
    int py = static_cast<int>(p.y);
    return {py, 319 - px};
}

struct Recorder : TouchTarget {
    struct Seen {
        TouchPhase phase;
        Touch touch;
        size_t allTouches;
    };
    std::vector<Seen> seen;
    void record(TouchPhase phase, const std::vector<Touch>& t, const TouchEvent& e) {
        ASSERT_EQ(t.size(), 1u);
        seen.push_back({phase, t[0], e.allTouches.size()});
    }
    void touchesBegan(const std::vector<Touch>& t, const TouchEvent& e) override { record(TouchPhase::Began, t, e); }
    void touchesMoved(const std::vector<Touch>& t, const TouchEvent& e) override { record(TouchPhase::Moved, t, e); }
    void touchesEnded(const std::vector<Touch>& t, const TouchEvent& e) override { record(TouchPhase::Ended, t, e); }
    void touchesCancelled(const std::vector<Touch>& t, const TouchEvent& e) override {
        record(TouchPhase::Cancelled, t, e);
    }
};

class TouchInputTest : public test::PlatformTest {};

// Whatever the window's scale, the engine's mapping of the delivered location gives back the screen
// point under the mouse; pixels off the window clamp to its edge.
TEST_F(TouchInputTest, EngineMappingGivesThePointUnderTheMouseAtEachScale) {
    const std::pair<int, int> screenPoints[] = {{0, 0}, {1, 0}, {0, 1}, {479, 319}, {479, 0}, {0, 319},
                                                {100, 50}, {240, 160}, {17, 301}};
    for (int scale : {2, 3}) {
        TouchInput input(scale, &loop());
        for (auto [sx, sy] : screenPoints) {
            // Every pixel of the point's scale × scale square: its first and its last.
            for (int d : {0, scale - 1}) {
                ViewPoint v = input.viewPointForWindowPixel(sx * scale + d, sy * scale + d);
                EXPECT_EQ(engineScreenPoint(v), std::make_pair(sx, sy))
                    << "scale " << scale << ", screen point (" << sx << ", " << sy << "), offset " << d;
            }
        }
        // Off the window (the mouse held down and dragged out): the nearest edge.
        EXPECT_EQ(engineScreenPoint(input.viewPointForWindowPixel(-5, -7)), std::make_pair(0, 0));
        EXPECT_EQ(engineScreenPoint(input.viewPointForWindowPixel(480 * scale, 320 * scale)), std::make_pair(479, 319));
        EXPECT_EQ(engineScreenPoint(input.viewPointForWindowPixel(5000, 10 * scale)), std::make_pair(479, 10));
    }
    // The two corners the engine's own edge cases name.
    EXPECT_EQ(TouchInput::viewPointForScreenPoint(0, 319), (ViewPoint{0, 0}));
    EXPECT_EQ(TouchInput::viewPointForScreenPoint(479, 0), (ViewPoint{319, 479}));
}

TEST_F(TouchInputTest, PressDragReleaseGivesOneTouchThroughItsPhases) {
    TouchInput input(2, &loop());
    Recorder r;
    input.setTarget(&r);
    input.move(10, 10);  // no press yet: nothing
    input.press(10, 10);
    input.press(50, 50);  // already down: ignored
    input.move(11, 11);   // same screen point: no motion
    input.move(40, 10);
    input.release(40, 12);
    input.release(40, 12);  // not down: ignored
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[0].phase, TouchPhase::Began);
    EXPECT_EQ(r.seen[1].phase, TouchPhase::Moved);
    EXPECT_EQ(r.seen[2].phase, TouchPhase::Ended);
    EXPECT_EQ(r.seen[1].touch.previousLocation, r.seen[0].touch.location);
    EXPECT_EQ(engineScreenPoint(r.seen[1].touch.location), std::make_pair(20, 5));
    EXPECT_EQ(engineScreenPoint(r.seen[2].touch.location), std::make_pair(20, 6));
    for (const auto& s : r.seen) {
        EXPECT_EQ(s.touch.id, r.seen[0].touch.id);
        EXPECT_EQ(s.touch.phase, s.phase);
        EXPECT_EQ(s.allTouches, 1u);
    }
    EXPECT_FALSE(input.isTouching());
    input.setTarget(nullptr);
}

TEST_F(TouchInputTest, QuickTapsInOnePlaceCountUpAndSlowOrDistantOnesStartAgain) {
    TouchInput input(1, &loop());
    Recorder r;
    input.setTarget(&r);
    auto tap = [&](int x, int y) {
        input.press(x, y);
        input.release(x, y);
        return r.seen.back().touch.tapCount;
    };
    EXPECT_EQ(tap(100, 100), 1);
    loop().advance(0.2);
    EXPECT_EQ(tap(104, 98), 2);
    loop().advance(0.2);
    EXPECT_EQ(tap(100, 100), 3);
    loop().advance(0.5);  // too slow
    EXPECT_EQ(tap(100, 100), 1);
    loop().advance(0.1);
    EXPECT_EQ(tap(200, 100), 1);  // too far
    input.setTarget(nullptr);
}

TEST_F(TouchInputTest, CancelEndsTheTouchAndForgetsTheTapSequence) {
    TouchInput input(1, &loop());
    Recorder r;
    input.setTarget(&r);
    input.cancel();  // nothing to cancel
    EXPECT_TRUE(r.seen.empty());
    input.press(5, 5);
    input.cancel();
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].phase, TouchPhase::Cancelled);
    EXPECT_FALSE(input.isTouching());
    input.press(5, 5);
    EXPECT_EQ(r.seen.back().touch.tapCount, 1);
    EXPECT_NE(r.seen.back().touch.id, r.seen[0].touch.id);
    input.setTarget(nullptr);
}

}  // namespace
}  // namespace gw
