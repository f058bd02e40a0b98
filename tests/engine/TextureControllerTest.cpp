// Textures from the bundle and the batched quad renderer: the power-of-two rule, texture coordinates,
// colours, rotation, drawing order, releasing, the one exception, a full store, and golden frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/texture/TextureController.h"
#include "platform/media/GlTexture.h"
#include "tests/engine/EngineTest.h"
#include "tests/support/GoldenImage.h"

namespace {

using engine_test::pixelAt;
using Pixel = std::array<uint8_t, 4>;

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};
const Color kWhite{1, 1, 1, 1};

// The controller is a singleton that outlives a test, so each test gets its own scratch bundle of
// small banded pictures and TearDown clears what the test queued. The bands split a picture left
// to right: "wide" is red up to pixel 150 and blue from there to 300.
class TextureControllerTest : public engine_test::EngineRenderTest {
protected:
    void SetUp() override {
        EngineRenderTest::SetUp();
        tc = TextureController::getInstance();
        bundle = std::make_unique<engine_test::ScratchBundle>();
        bundle->writePng("wide", engine_test::bandedImage(300, 200, {kRed, kBlue}));
        bundle->writePng("huge", engine_test::bandedImage(2048, 512, {kRed, kGreen}));
        bundle->writePng("red", engine_test::bandedImage(8, 8, {kRed}));
        bundle->writePng("blue", engine_test::bandedImage(8, 8, {kBlue}));
        // These bytes start like a PNG signature and then break off, so the file is found but
        // cannot be decoded, unlike a name with no file at all.
        bundle->write("broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
    }
    // Several tests return with a batch open and quads still queued. That state has to go before
    // the next test calls begin, and before the base class tears down the rendering set up
    // underneath it.
    void TearDown() override {
        tc->clearRenderState();
        bundle.reset();
        EngineRenderTest::TearDown();
    }
    // A failed load is recorded here but null is still returned, so a caller that goes on to read
    // the texture has to assert on it first.
    Texture2D* load(const std::string& name, bool use4444 = false) {
        Texture2D* t = tc->getTexture(name, use4444, false);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }
    // Works only while the texture has quads queued: queuedVertices gives null after end or a
    // release. A quad takes six vertices, so quad n starts at index 6n.
    const Vertex& vertex(Texture2D* t, uint32_t i) { return tc->queuedVertices(t->glName)->vertices[i]; }

    TextureController* tc = nullptr;
    std::unique_ptr<engine_test::ScratchBundle> bundle;
};

// Each side rounds up to a power of two: 300 x 200 becomes 512 x 256. A picture past the limit
// shrinks in both directions, so 2048 x 512 becomes 1024 x 256. The extents are the ratio of
// picture size to texture size, 300 / 512 = 0.586 for "wide", and 1 where no rounding up was
// needed.
TEST_F(TextureControllerTest, PicturesBecomePowerOfTwoTexturesOfAtMost1024) {
    struct Case {
        const char* name;
        uint32_t width, height;
        float uExtent, vExtent;
    } cases[] = {
        {"wide", 512, 256, 300.0f / 512, 200.0f / 256},
        {"huge", 1024, 256, 1.0f, 1.0f},
        {"red", 8, 8, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Texture2D* t = load(c.name);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->width, c.width) << c.name;
        EXPECT_EQ(t->height, c.height) << c.name;
        EXPECT_FLOAT_EQ(t->uExtent, c.uExtent) << c.name;
        EXPECT_FLOAT_EQ(t->vExtent, c.vExtent) << c.name;
        // Loading takes no reference. A texture sits in the cache with a count of 0 until someone
        // calls addReference.
        EXPECT_EQ(t->referenceCount(), 0);
        EXPECT_EQ(tc->getTexture(c.name, true, true), t) << "cached by name; the flags matter only on a miss";
    }
    EXPECT_EQ(gw::GlTexture::powerOfTwoSide(1), 1);
    EXPECT_EQ(gw::GlTexture::powerOfTwoSide(513), 1024);
    // The second argument is a lower bound: 100 alone would round up to 128, but the result may
    // not fall below 512.
    EXPECT_EQ(gw::GlTexture::powerOfTwoSide(100, 512), 512);
    // The next power of two, 2^31, does not fit in a signed 32-bit int.
    EXPECT_EQ(gw::GlTexture::powerOfTwoSide(0x7fffffff), 1 << 30) << "a side past the largest stops there";
}

// The first quad draws the whole picture at its own size, which puts the border between the bands
// at x = 150. The second draws only the left half, so blue anywhere in it would mean that the
// source rectangle was scaled wrongly.
TEST_F(TextureControllerTest, AStretchedPictureFillsTheTextureAndSourceRectanglesArePicturePixels) {
    Texture2D* t = load("wide");
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->draw(t, Rectangle(0, 0, 300, 200));
        // The left half of the picture, from its own pixels: all red.
        tc->draw(t, Rectangle(320, 0, 100, 100), Rectangle(0, 0, 150, 100), kWhite);
        tc->end();
    });
    EXPECT_EQ(pixelAt(f, 10, 10), kRed);
    // Samples at 140 and 160 stay ten points clear of the border, where filtering may mix the two
    // colours.
    EXPECT_EQ(pixelAt(f, 140, 190), kRed);
    EXPECT_EQ(pixelAt(f, 160, 10), kBlue);
    EXPECT_EQ(pixelAt(f, 290, 190), kBlue);
    EXPECT_EQ(pixelAt(f, 321, 1), kRed);
    EXPECT_EQ(pixelAt(f, 418, 98), kRed);
    // The last pixel the quad covers, 320 + 100 - 1 across. It samples closest to the blue band,
    // so a source reaching too far would show here first.
    EXPECT_EQ(pixelAt(f, 419, 99), kRed);
}

// The batch is never ended, because end would empty the queue and the test reads the vertices
// straight from it.
TEST_F(TextureControllerTest, TextureCoordinatesFlipsAndColours) {
    Texture2D* t = load("wide");
    tc->begin(true);
    // A source rectangle of zero size stands for the whole picture. The last four arguments are
    // the angle, the scale and the two flips.
    tc->draw(t, Rectangle(10, 20, 30, 40), Rectangle(0, 0, 0, 0), Color{1, 0.5f, 0, 1}, 0, 1, true, true);
    tc->draw(t, Rectangle(0, 0, 8, 8), Rectangle(0, 0, 150, 100), kWhite);
    const VertexInfo* q = tc->queuedVertices(t->glName);
    ASSERT_TRUE(q);
    // Two quads of two triangles each: vertices 0 to 5 belong to the first and 6 to 11 to the
    // second.
    ASSERT_EQ(q->count, 12u);
    // Both flips: u and v run from 1 to 0.
    EXPECT_EQ(vertex(t, 0).u, 1.0f);
    EXPECT_EQ(vertex(t, 0).v, 1.0f);
    EXPECT_EQ(vertex(t, 5).u, 0.0f);
    EXPECT_EQ(vertex(t, 5).v, 0.0f);
    const uint8_t* rgba = reinterpret_cast<const uint8_t*>(&vertex(t, 0).color);
    // Channels lie in memory as red, green, blue, alpha. 0.5 x 255 = 127.5 is cut to 127, not
    // rounded to 128.
    EXPECT_EQ((Pixel{rgba[0], rgba[1], rgba[2], rgba[3]}), (Pixel{255, 127, 0, 255}));
    // Corners in the order top-left, top-right, bottom-left, top-right, bottom-left, bottom-right.
    const int16_t xs[] = {10, 40, 10, 40, 10, 40}, ys[] = {20, 20, 60, 20, 60, 60};
    // The flips change only the texture coordinates. The positions still run from (10, 20) to (10
    // + 30, 20 + 40).
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(vertex(t, i).x, xs[i]);
        EXPECT_EQ(vertex(t, i).y, ys[i]);
    }
    // (0, 0, 150, 100) of a 300 x 200 picture: half of it each way.
    EXPECT_FLOAT_EQ(vertex(t, 11).u, 0.5f);
    // Vertex 11 is the bottom-right corner of the second quad. The picture is stretched over the
    // whole texture, so v is 100 / 200 and not 100 / 256 = 0.39; the extents play no part in it.
    EXPECT_FLOAT_EQ(vertex(t, 11).v, 0.5f);
}

// With an angle or a scale other than 1, the destination's x and y become the centre instead of
// the top-left corner, and only the width sets the size: the height of 99 leaves no trace in the
// result. The vector given to begin is added to each position, which puts the centre at (100, 50).
TEST_F(TextureControllerTest, ARotatedOrScaledQuadIsASquareAroundTheDestinationsCorner) {
    Texture2D* t = load("red");
    tc->begin(true, Vector2(100, 50));
    tc->draw(t, Rectangle(0, 0, 31, 99), Rectangle(0, 0, 0, 0), kWhite, 0, 2, false, false);
    // Radius (31 / 2) x 2 = 30: the corner at 45 degrees lies 21.2 points right of and below the centre;
    // positions are truncated toward zero.
    EXPECT_EQ(vertex(t, 1).x, 121);
    EXPECT_EQ(vertex(t, 1).y, 71);
    // The offset is added before truncating: 100 - 21.2 = 78.8 gives 78, whereas truncating 21.2
    // first would give 79.
    EXPECT_EQ(vertex(t, 0).x, 78);  // P2, at 135 degrees: 78.8
    EXPECT_EQ(vertex(t, 5).y, 28);  // P4, at 315 degrees: 28.8
    // Radius 20 / 2 = 10, and the corner at 45 degrees turns by another 45. Since y grows
    // downwards, a positive angle turns the quad clockwise on the screen.
    tc->draw(t, Rectangle(0, 0, 20, 20), Rectangle(0, 0, 0, 0), kWhite, static_cast<float>(M_PI / 4), 1, false, false);
    EXPECT_EQ(vertex(t, 7).x, 100);  // P1 at 90 degrees: straight below the centre
    EXPECT_EQ(vertex(t, 7).y, 60);
}

// Quads are grouped by texture, and a group keeps the place of its first draw. The second red quad
// therefore joins the red group and ends up below blue, although it was queued last.
TEST_F(TextureControllerTest, TexturesDrawInTheOrderOfTheirFirstDraw) {
    Texture2D* red = load("red");
    Texture2D* blue = load("blue");
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->draw(red, Rectangle(0, 0, 20, 20));
        tc->draw(blue, Rectangle(10, 0, 20, 20));
        tc->draw(red, Rectangle(20, 0, 20, 20));  // queued after blue, drawn before it
        EXPECT_EQ(tc->batchOrder(), (std::vector<uint32_t>{red->glName, blue->glName}));
        EXPECT_EQ(tc->queuedVertices(red->glName)->count, 12u);
        tc->end();
    });
    EXPECT_EQ(pixelAt(f, 5, 5), kRed);
    // Blue covers x 10 to 29 and the second red quad 20 to 39, so 25 lies in both and shows which
    // was drawn on top.
    EXPECT_EQ(pixelAt(f, 25, 5), kBlue);
    EXPECT_EQ(pixelAt(f, 35, 5), kRed);
    EXPECT_EQ(tc->queuedVertices(red->glName), nullptr);
}

// The exception has to come before anything is drawn or dropped, and begin must not clear the
// queue either. The quad queued outside a batch thus survives the failed end and is drawn by the
// next begin and end pair.
TEST_F(TextureControllerTest, EndWithoutBeginThrowsAndKeepsTheQueue) {
    Texture2D* red = load("red");
    tc->draw(red, Rectangle(0, 0, 4, 4));  // outside a batch: queued for the next end
    try {
        tc->end();
        FAIL() << "no exception";
    } catch (const TextureControllerException& e) {
        EXPECT_STREQ(e.what(), "Begin must be called before end");
    }
    EXPECT_EQ(tc->queuedVertices(red->glName)->count, 6u);
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->end();
    });
    EXPECT_EQ(pixelAt(f, 1, 1), kRed);
}

// Releasing by name also removes the texture's queued quads, so a later end cannot draw with a
// texture that is gone. An unknown name returns false and leaves the queue as it was.
TEST_F(TextureControllerTest, ReleasingTexturesByNameAndByTheLastReference) {
    Texture2D* red = load("red");
    Texture2D* blue = load("blue");
    tc->begin(false);
    tc->draw(red, Rectangle(0, 0, 4, 4));
    tc->draw(blue, Rectangle(0, 0, 4, 4));
    EXPECT_FALSE(tc->releaseTexture("green"));
    EXPECT_EQ(tc->batchOrder().size(), 2u);
    // Copied first, so that the check after the release does not read through the released
    // texture.
    const uint32_t blueName = blue->glName;
    EXPECT_TRUE(tc->releaseTexture("blue"));
    EXPECT_EQ(tc->batchOrder(), (std::vector<uint32_t>{red->glName}));
    EXPECT_EQ(tc->queuedVertices(blueName), nullptr);
    tc->clearRenderState();

    red->addReference();
    // The count goes from 0 to 2 here. The first release leaves 1 and the texture stays cached;
    // the second reaches 0 and takes it out of the cache.
    red->addReference();
    red->releaseReference();
    EXPECT_EQ(tc->cachedTextureCount(), 1u);
    red->releaseReference();
    EXPECT_EQ(tc->cachedTextureCount(), 0u);
}

TEST_F(TextureControllerTest, MissingAndBrokenPicturesAreReportedByNameAndNotCached) {
    // Has to exist before the loads whose messages it is to catch.
    engine_test::LogCatcher log;
    EXPECT_EQ(tc->getTexture("nowhere", false, false), nullptr);
    EXPECT_EQ(tc->getTexture("broken", false, false), nullptr);
    EXPECT_EQ(tc->cachedTextureCount(), 0u);
    EXPECT_TRUE(log.has({"nowhere"}));
    EXPECT_TRUE(log.has({"broken"}));
    tc->begin(false);
    tc->draw(nullptr, Rectangle(0, 0, 4, 4));  // a failed load draws nothing
    EXPECT_TRUE(tc->batchOrder().empty());
}

// The red quads fill a grid of 40 columns and 30 rows. Number 1199, the last, lands at (39, 29),
// well past the first 833, so red there shows that the overflow was drawn, and still above blue.
// The points (0, 30) and (40, 0) lie just outside the grid.
TEST_F(TextureControllerTest, MoreQuadsThanAStoreHoldsAreAllDrawnInOrder) {
    Texture2D* red = load("red");
    Texture2D* blue = load("blue");
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->draw(blue, Rectangle(0, 0, 480, 320));
        // 1200 one-point quads of another texture: more than the 833 one store holds.
        for (int i = 0; i < 1200; ++i) tc->draw(red, Rectangle(i % 40, i / 40, 1, 1));
        tc->end();
    });
    EXPECT_EQ(pixelAt(f, 0, 0), kRed);
    EXPECT_EQ(pixelAt(f, 39, 29), kRed);
    EXPECT_EQ(pixelAt(f, 0, 30), kBlue);
    EXPECT_EQ(pixelAt(f, 40, 0), kBlue);
}

TEST_F(TextureControllerTest, SixteenBitTexturesKeepTheTopFourBitsOfEachChannel) {
    // The name must be new to the cache, since the 4444 flag counts only when the picture is first
    // loaded.
    bundle->writePng("grey", engine_test::bandedImage(4, 4, {{0x9C, 0x3A, 0xF1, 0xFF}}));
    Texture2D* t = load("grey", true);
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->draw(t, Rectangle(0, 0, 4, 4));
        tc->end();
    });
    // Four bits widen back to eight as n * 17.
    EXPECT_EQ(pixelAt(f, 1, 1), (Pixel{0x99, 0x33, 0xFF, 0xFF}));
}

// Blending is set per batch, hence three batches. The last one also shows that begin(false) turns
// it off again after a blended batch.
TEST_F(TextureControllerTest, BlendingIsOnlyOnWhenTheBatchAsksForIt) {
    bundle->writePng("veil", engine_test::bandedImage(4, 4, {{128, 0, 0, 128}}));
    Texture2D* veil = load("veil");
    Texture2D* blue = load("blue");
    gw::Image f = frame([&] {
        tc->begin(false);
        tc->draw(blue, Rectangle(0, 0, 40, 20));
        tc->end();
        tc->begin(true);
        tc->draw(veil, Rectangle(0, 0, 20, 20));
        tc->end();
        tc->begin(false);
        tc->draw(veil, Rectangle(20, 0, 20, 20));
        tc->end();
    });
    // The texture holds the picture premultiplied (64, 0, 0, 128). Blended by its alpha over blue, then
    // copied as it is without blending.
    EXPECT_NEAR(pixelAt(f, 5, 5)[0], 32, 1);
    EXPECT_NEAR(pixelAt(f, 5, 5)[2], 127, 1);
    EXPECT_EQ(pixelAt(f, 25, 5), (Pixel{64, 0, 0, 128}));
}

// The bundle's own textures through the batch, as a screen draws them.
class BundleTextureTest : public engine_test::EngineRenderTest {};

TEST_F(BundleTextureTest, BatchedQuadsOfTheBundle) {
    TextureController* tc = TextureController::getInstance();
    Texture2D* menu = tc->getTexture("menuAtlas", false, false);
    Texture2D* glow = tc->getTexture("glowtile", true, false);
    // A null texture draws nothing without complaint, so a failed load would otherwise show up
    // only as a puzzling difference from the golden image.
    ASSERT_TRUE(menu && glow);
    gw::Image f = frame([&] {
        tc->begin(true);
        tc->draw(menu, Rectangle(0, 0, 480, 320), Rectangle(434, 704, 480, 320), kWhite);  // "background"
        for (int i = 0; i < 7; ++i)
            tc->draw(glow, Rectangle(121 + 34 * i, 41 + 34 * i, 34, 34), Color{1, 1 - i / 7.0f, i / 7.0f, 0.8f});
        tc->draw(menu, Rectangle(410, 250, 67, 49), Rectangle(382, 645, 67, 49), kWhite);  // "back"
        tc->draw(menu, Rectangle(10, 250, 67, 49), Rectangle(382, 645, 67, 49), kWhite, 0, 1, true, false);
        // Scaled and turned, so (60, 60) is the centre and the radius is 58 / 2 x 1.5 = 43.5. The
        // menu quads all go below the glow tiles, but this one ends before x = 104 and the tiles
        // start at 121.
        tc->draw(menu, Rectangle(60, 60, 58, 60), Rectangle(851, 0, 58, 60), kWhite, 0.5f, 1.5f, false, true);
        tc->end();
    });
    EXPECT_TRUE(gw::test::matchesGolden(f, "engine/golden/batched_quads.png", 2));
}

TEST_F(BundleTextureTest, ASpriteFrameOfTheBoardAtlas) {
    TextureController* tc = TextureController::getInstance();
    Texture2D* atlas = tc->getTexture("InGameAtlas", false, false);
    ASSERT_TRUE(atlas);
    gw::Image f = frame([&] {
        // The board's origin, added to each position: the first sprite starts at (68 + 119, 34 +
        // 26) = (187, 60).
        tc->begin(true, Vector2(119, 26));
        // "zom1_down_0" and "mayor_left_0" at board cells, and the left frame mirrored to face east.
        tc->draw(atlas, Rectangle(68, 34, 36, 48), Rectangle(904, 370, 36, 48), kWhite, 0, 1, false, false);
        tc->draw(atlas, Rectangle(102, 34, 38, 48), Rectangle(637, 370, 38, 48), kWhite, 0, 1, false, false);
        // Cells are 34 apart but this frame is 38 wide, so each sprite overlaps the one before it.
        // Within one texture the queue order decides, and the later sprite covers the earlier.
        tc->draw(atlas, Rectangle(136, 34, 38, 48), Rectangle(637, 370, 38, 48), kWhite, 0, 1, true, false);
        tc->end();
    });
    EXPECT_TRUE(gw::test::matchesGolden(f, "engine/golden/sprite_frames.png", 2));
}

}  // namespace
