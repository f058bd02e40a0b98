// Sprite frame timing and the sprite-sheet description, without drawing.
#include <gtest/gtest.h>

#include "game/sprites/Sprite.h"
#include "game/sprites/SpriteSheet.h"

namespace {

using namespace gw;

// Encodes a sheet description: a frame count, then for each frame the name's length, the name, a
// zero byte and four integers, all integers lowest byte first. The length counts the zero, so "a"
// is stored with length 2 and its entry takes 4 + 2 + 16 = 22 bytes.
std::vector<uint8_t> sheetBytes(const std::vector<std::pair<std::string, std::array<int32_t, 4>>>& frames) {
    std::vector<uint8_t> out;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(frames.size()));
    for (const auto& [name, r] : frames) {
        put(static_cast<uint32_t>(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        for (int32_t v : r) put(static_cast<uint32_t>(v));
    }
    return out;
}

TEST(Sprite, FramesAdvanceByTimeAtMostOneAStep) {
    Sprite s(nullptr, Vector2(0, 0), Vector2(0, 0));
    const int frames[3] = {0, 1, 2};
    const int delays[3] = {100, 100, 100};
    s.AddAnimation(0, 3, frames, delays, false);
    for (int i = 1; i <= 6; ++i) {
        s.Update(16);
        EXPECT_EQ(s.frameIndex, 0) << i;
    }
    s.Update(16);  // 112 ms >= 100
    EXPECT_EQ(s.frameIndex, 1);
    // 250 ms would cover two delays of 100, yet one call moves on by a single frame.
    s.Update(250);
    EXPECT_EQ(s.frameIndex, 2);
    // A non-looping animation ends after its last frame; looping starts over.
    EXPECT_TRUE(s.Animate(0, false));
    // Steps past the last frame to index 3, which Animate then reports as ended or, when looping,
    // turns back to 0.
    s.Update(100);
    EXPECT_FALSE(s.Animate(0, false));
    EXPECT_FALSE(s.playing);
    s.Update(1000);  // an ended animation has no delay to read
    EXPECT_EQ(s.frameIndex, 3);
    EXPECT_TRUE(s.Animate(0, true));
    EXPECT_EQ(s.frameIndex, 0);
    // Another number restarts; the same number does not; an unknown one draws nothing.
    s.Update(100);
    EXPECT_TRUE(s.Animate(0, true));
    EXPECT_EQ(s.frameIndex, 1);
    EXPECT_FALSE(s.Animate(7, true));
    EXPECT_EQ(s.frameIndex, 0);
    s.Update(500);
    EXPECT_EQ(s.frameIndex, 0);
}

TEST(Sprite, SerialsCountUpFromTheBoardsReset) {
    // The counter is shared by all sprites, so without this reset those built by other tests would
    // shift the numbers.
    CurrentSerial = 0;
    Sprite a(nullptr, {}, {});
    Sprite b(nullptr, {}, {});
    EXPECT_EQ(a.serial, 0);
    EXPECT_EQ(b.serial, 1);
    EXPECT_EQ(b.facing, 1);
    EXPECT_TRUE(b.active);
}

TEST(SpriteSheet, NamesRectanglesDuplicatesAndBadFiles) {
    SpriteSheet sheet;
    std::string error;
    ASSERT_TRUE(sheet.Parse(sheetBytes({{"a", {1, 2, 3, 4}}, {"b", {5, 6, 7, 8}}, {"a", {9, 10, 11, 12}}}), &error));
    EXPECT_EQ(sheet.FrameCount(), 3u);
    EXPECT_EQ(sheet.GetSourceRectangle("a"), Rectangle(9, 10, 11, 12));  // the later one
    EXPECT_EQ(sheet.GetSourceRectangle("b"), Rectangle(5, 6, 7, 8));
    // An unknown name falls back to the first frame's rectangle, whereas an index past the end
    // gives an empty one.
    EXPECT_EQ(sheet.GetSourceRectangle("missing"), Rectangle(1, 2, 3, 4));
    EXPECT_EQ(sheet.RectAt(99), Rectangle(0, 0, 0, 0));

    SpriteSheet empty;
    EXPECT_EQ(empty.GetSourceRectangle("x"), Rectangle(0, 0, 0, 0));
    std::vector<uint8_t> bytes = sheetBytes({{"frame", {1, 2, 3, 4}}, {"next", {1, 1, 1, 1}}});
    bytes[4] = 0xFF;  // a name longer than the file
    // Together with byte 4 this turns the first name's length from 6 into 0x7F0000FF, which stays
    // positive even as a signed number.
    bytes[7] = 0x7F;
    SpriteSheet bad;
    EXPECT_FALSE(bad.Parse(bytes, &error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos);
    bytes = sheetBytes({{"frame", {1, 2, 3, 4}}, {"next", {1, 1, 1, 1}}});
    // Leaves one byte of the second frame's last integer, so the first frame is still whole.
    bytes.resize(bytes.size() - 3);
    SpriteSheet cut;
    EXPECT_FALSE(cut.Parse(bytes, &error));
    EXPECT_EQ(cut.FrameCount(), 1u);  // what came before the fault is kept
}

}  // namespace
