/*
 * Checks drawing at the pixel level, first through a graphics context on a bare canvas, then
 * through the compositor that draws whole windows. The first group fills a small canvas, or draws
 * a picture or a button into it, and reads single pixels back. The compositor group builds the
 * game screen, adds views to the controller's view and renders the windows into a canvas. Its
 * cache tests compare the kept canvas with a full fresh rendering after each change, so both a
 * missed redraw and a wrong one show up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

// The default tolerance is one and a half steps of an 8-bit channel, which leaves room for
// rounding in storage and blending but not for a visibly different colour.
void expectColor(Color c, double r, double g, double b, double a, double tol = 1.5 / 255) {
    EXPECT_NEAR(c.r, r, tol);
    EXPECT_NEAR(c.g, g, tol);
    EXPECT_NEAR(c.b, b, tol);
    EXPECT_NEAR(c.a, a, tol);
}

TEST(DrawingTest, RectsFillWholePixelsAndBlendSourceOver) {
    Canvas canvas(20, 20);
    canvas.clear(Color::rgb(0, 0, 1));
    GraphicsContext ctx(canvas);
    ctx.setFillColor(Color::rgb(1, 0, 0, 0.5));
    ctx.fillRect(Rect(5, 5, 10, 10));
    // Half red over opaque blue: red 0.5 * 1, blue (1 - 0.5) * 1, and the alpha stays 1. The four
    // points lie just inside and just outside opposite corners, so an edge that is off by one
    // pixel fails.
    expectColor(canvas.colorAt(5, 5), 0.5, 0, 0.5, 1);
    expectColor(canvas.colorAt(14, 14), 0.5, 0, 0.5, 1);
    expectColor(canvas.colorAt(4, 5), 0, 0, 1, 1);
    expectColor(canvas.colorAt(15, 14), 0, 0, 1, 1);
    // A rectangle ending half way through a pixel covers half of it.
    Canvas clear(4, 1);
    GraphicsContext half(clear);
    half.setFillColor(Color::white(1));
    half.fillRect(Rect(0, 0, 1.5, 1));
    // The rectangle ends at x = 1.5, so pixel 1, which spans 1 to 2, is half covered and pixel 2
    // is not touched.
    EXPECT_NEAR(clear.colorAt(1, 0).a, 0.5, 1.0 / 255);
    EXPECT_EQ(clear.colorAt(2, 0).a, 0);
    // Global alpha multiplies; clearRect makes pixels transparent.
    half.setAlpha(0.5);
    // Pixel 3 is still transparent here, so its alpha shows the global alpha times the opaque fill
    // and nothing else.
    half.fillRect(Rect(3, 0, 1, 1));
    EXPECT_NEAR(clear.colorAt(3, 0).a, 0.5, 1.0 / 255);
    half.clearRect(Rect(0, 0, 4, 1));
    EXPECT_EQ(clear.colorAt(0, 0).a, 0);
}

TEST(DrawingTest, NonsenseGeometryDrawsNothing) {
    Canvas canvas(10, 10);
    GraphicsContext ctx(canvas);
    ctx.setFillColor(Color::white(1));
    ctx.fillRect(Rect(NAN, 0, 5, 5));
    ctx.fillRect(Rect(0, 0, INFINITY, 5));
    // The far edge is -1e300 + 2e300 = 1e300, which a double holds but an int does not, so the
    // edges must be limited to the canvas before they become pixel indices.
    ctx.fillRect(Rect(-1e300, -1e300, 2e300, 2e300));  // huge but finite: covers everything
    EXPECT_NEAR(canvas.colorAt(5, 5).a, 1, 1e-9);
    ctx.beginPath();
    ctx.addRoundedRect(Rect(0, 0, -5, 3), 20);  // negative size, radius beyond it
    ctx.fillPath();
    Ref<Picture> dot = Picture::filled(2, 2, Color::white(1));
    // The same rectangles go through the picture path, and the pixel must still be the opaque
    // white that the huge fill left.
    for (Rect r : {Rect(NAN, 0, 5, 5), Rect(0, 0, INFINITY, 5), Rect(-1e300, -1e300, 2e300, 2e300)}) ctx.drawImage(*dot, r);
    EXPECT_NEAR(canvas.colorAt(5, 5).a, 1, 1e-9);
}

TEST(DrawingTest, RoundedRectsClipsAndGradients) {
    Canvas canvas(40, 40);
    GraphicsContext ctx(canvas);
    ctx.setFillColor(Color::white(1));
    ctx.beginPath();
    ctx.addRoundedRect(Rect(0, 0, 40, 40), 10);
    ctx.fillPath();
    // The corner arc is centred on (10, 10) with radius 10. Even the nearest point of this pixel,
    // (1, 1), is about 12.7 away, so the pixel gets no partial coverage and its alpha is exactly
    // 0.
    EXPECT_EQ(canvas.colorAt(0, 0).a, 0);  // the corner is cut
    EXPECT_NEAR(canvas.colorAt(20, 0).a, 1, 1e-9);
    EXPECT_NEAR(canvas.colorAt(20, 20).a, 1, 1e-9);

    Canvas c2(40, 40);
    GraphicsContext g(c2);
    g.save();
    g.clipToRect(Rect(10, 10, 10, 10));
    g.setFillColor(Color::rgb(0, 1, 0));
    // The fill is larger than the clip on every side, so what stays empty is the work of the clip
    // alone.
    g.fillRect(Rect(0, 0, 40, 40));
    g.restore();
    EXPECT_EQ(c2.colorAt(9, 15).a, 0);
    EXPECT_NEAR(c2.colorAt(15, 15).a, 1, 1e-9);
    g.fillRect(Rect(30, 30, 5, 5));  // the clip is gone after restore
    // Only alpha is checked, so this does not say which fill colour is in force after restore.
    EXPECT_NEAR(c2.colorAt(32, 32).a, 1, 1e-9);

    // A gradient paints only between its ends, and mixes linearly.
    Canvas c3(10, 100);
    GraphicsContext gr(c3);
    gr.drawLinearGradient({{0, Color::white(1, 1)}, {1, Color::white(1, 0)}}, {0, 0}, {0, 50});
    // The middle of pixel row 25 is at y = 25.5, or 0.51 of the way, which gives an alpha of 0.49;
    // the tolerance covers that half pixel.
    EXPECT_NEAR(c3.colorAt(5, 25).a, 0.5, 0.02);
    EXPECT_EQ(c3.colorAt(5, 75).a, 0);
}

TEST(DrawingTest, TheDetailDisclosureButtonIsABlueDiscInAWhiteRingWithAnArrow) {
    Ref<Button> button = Button::withType(ButtonType::DetailDisclosure);
    EXPECT_EQ(button->frame(), Rect(0, 0, 29, 31));
    // The offered size is ignored: the button reports its own fixed size. A frame passed to the
    // constructor, on the other hand, is kept as given.
    EXPECT_EQ(button->sizeThatFits({100, 100}), (Size{29, 31}));
    EXPECT_EQ(make<Button>(Rect(5, 5, 40, 40), ButtonType::DetailDisclosure)->frame(), Rect(5, 5, 40, 40));
    // Calls draw directly, with no window or compositor, on a new canvas each time, so the pressed
    // picture is not painted over the normal one.
    auto drawn = [&](bool pressed) {
        button->setHighlighted(pressed);
        auto canvas = std::make_unique<Canvas>(29, 31);
        GraphicsContext ctx(*canvas);
        button->draw(ctx, button->bounds());
        return canvas;
    };
    auto normal = drawn(false);
    const Color disc = normal->colorAt(9, 15), ring = normal->colorAt(14, 5), arrow = normal->colorAt(16, 15);
    EXPECT_GT(disc.b, disc.r + 0.4);   // blue left of the arrow
    EXPECT_GT(ring.r, 0.9);            // white ring at the top
    EXPECT_GT(arrow.r, 0.9);           // white arrow
    EXPECT_EQ(normal->colorAt(0, 0).a, 0);   // nothing outside the disc
    EXPECT_LT(drawn(true)->colorAt(9, 15).b, disc.b - 0.1);   // darker while pressed
}

TEST(DrawingTest, StretchedPicturesKeepTheirCaps) {
    // 21 columns: each column's red value is its index, so every drawn pixel names its source column.
    std::vector<uint8_t> px(21 * 4);
    for (int x = 0; x < 21; ++x) {
        // Steps of ten keep neighbouring columns apart despite rounding, and the highest, 20 * 10
        // = 200, still fits a byte.
        px[x * 4] = uint8_t(x * 10);
        px[x * 4 + 3] = 255;
    }
    // A left cap of 9 leaves column 9 as the one that stretches and columns 10 to 20 as the right
    // cap, 11 wide.
    Ref<Picture> bar = Picture::withPixels(21, 1, px)->stretchable(9, 0);
    Canvas canvas(100, 1);
    GraphicsContext ctx(canvas);
    ctx.drawImage(*bar, Rect(0, 0, 100, 1));
    auto column = [&](int x) { return int(std::lround(canvas.colorAt(x, 0).r * 255 / 10)); };
    for (int x = 0; x < 9; ++x) EXPECT_EQ(column(x), x);             // left cap as it is
    // The middle fills what the caps leave: 100 - 9 - 11 = 80 pixels, from 9 to 88. The right cap
    // then starts at 89, so pixel 95 shows column 16.
    for (int x = 9; x < 89; ++x) EXPECT_EQ(column(x), 9);            // the middle column repeated
    for (int x = 89; x < 100; ++x) EXPECT_EQ(column(x), x - 89 + 10);  // right cap as it is
}

TEST(DrawingTest, APictureAtItsOwnSizeTakesThePlaceItsContentModeNames) {
    std::vector<uint8_t> px(4 * 2 * 4, 255);
    Ref<Picture> white = Picture::withPixels(4, 2, px);
    struct Case {
        ContentMode mode;
        int x, y;  // the top left corner of the 4 x 2 picture drawn into 20 x 10
    };
    // Centring leaves (20 - 4) / 2 = 8 at the side and (10 - 2) / 2 = 4 above. Top and Left each
    // keep one of these and put the other at 0.
    const Case cases[] = {{ContentMode::Center, 8, 4}, {ContentMode::Top, 8, 0}, {ContentMode::Left, 0, 4},
                          {ContentMode::TopLeft, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Canvas canvas(20, 10);
        GraphicsContext ctx(canvas);
        drawImageInRect(ctx, *white, Rect(0, 0, 20, 10), c.mode);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                // The whole canvas is checked, not just the corners, so a picture that was scaled
                // to fill would fail as well as one in the wrong place.
                const bool inside = x >= c.x && x < c.x + 4 && y >= c.y && y < c.y + 2;
                EXPECT_EQ(canvas.colorAt(x, y).a > 0.5, inside) << x << "," << y;
            }
    }
}

TEST(DrawingTest, AQuarterTurnedPictureIsTheUprightOneTurned) {
    // Uneven, partly transparent texels with caps on both axes, enlarged twice and faded over a colour:
    // turned by a quarter, every pixel must equal its upright twin.
    std::vector<uint8_t> px(7 * 5 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // Alpha runs from 60 to 255. The colours below are taken modulo alpha + 1, so none exceeds
        // its alpha, as premultiplied pixels require.
        uint8_t a = uint8_t(60 + i * 5 % 196);
        px[i + 3] = a;
        for (size_t k = 0; k < 3; ++k) px[i + k] = uint8_t((i * 7 + k * 31) % (a + 1u));
    }
    // Of 7 columns, 3 are left cap, 1 stretches and 3 are right cap; of 5 rows, 2, 1 and 2.
    Ref<Picture> picture = Picture::withPixels(7, 5, px)->stretchable(3, 2);
    auto draw = [&](Canvas& canvas, const AffineTransform& base) {
        canvas.clear(Color::rgb(0.2, 0.4, 0.6, 0.8));
        GraphicsContext ctx(canvas, base);
        ctx.setAlpha(0.7);
        ctx.drawImage(*picture, Rect(1, 1, 20, 12));
        // This target is smaller than the picture: the side caps need 3 + 3 = 6 columns and only 5
        // points are given. It also starts on half points, which the scale of 2 turns into whole
        // pixels.
        ctx.drawImage(*picture, Rect(3.5, 0.5, 5, 4));
    };
    Canvas upright(48, 32), turned(32, 48);
    draw(upright, AffineTransform::scale(2, 2));
    // The order matters: scale, then turn, then shift. The turn takes (x, y) to (-y, x), which
    // lies left of the canvas, and the shift by its 32 pixel width brings it back to (32 - y, x).
    draw(turned, AffineTransform::scale(2, 2).concat(AffineTransform::rotation(M_PI / 2)).concat(AffineTransform::translation(32, 0)));
    // The sampling's fixed-point weights may round a texel's share differently once turned: a level
    // at most.
    const uint32_t* a = upright.words();
    const uint32_t* b = turned.words();
    int worst = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int(a[y * 48 + x] >> shift & 255) - int(b[x * 32 + (31 - y)] >> shift & 255)));
    EXPECT_LE(worst, 1);
}

TEST(DrawingTest, PicturesRoundTripThroughPNGAndRefuseGarbage) {
    Canvas canvas(3, 2);
    GraphicsContext ctx(canvas);
    ctx.setFillColor(Color::rgb(1, 0, 0, 0.5));
    ctx.fillRect(Rect(0, 0, 3, 2));
    test::TempDir dir;
    std::string path = (dir.path() / "half.png").string();
    // The rest of the test reads this file, so a failed write has to end it here.
    ASSERT_TRUE(canvas.writePNG(path));
    std::string error;
    Ref<Picture> loaded = Picture::load(path, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->size(), (Size{3, 2}));
    // PNG stores straight colour, so half red is written with full red and alpha 128. Loading
    // multiplies them again, which brings red back to about 128.
    EXPECT_NEAR(loaded->pixel(1, 1)[0], 128, 1);  // premultiplied again
    EXPECT_NEAR(loaded->pixel(1, 1)[3], 128, 1);
    std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(Picture::decode(garbage, &error));
    EXPECT_FALSE(error.empty());
    // Emptied so that the message checked below must come from the missing file and not from the
    // failed decode.
    error.clear();
    EXPECT_FALSE(Picture::load((dir.path() / "missing.png").string(), &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

class CompositorTest : public test::UITest {};

TEST_F(CompositorTest, DrawsTurnedClippedAndFadedViewsWhereHitTestingFindsThem) {
    buildGameScreen();
    auto box = make<View>(Rect(100, 100, 40, 20));
    box->setBackgroundColor(Color::rgb(1, 0, 0));
    box->setTransform(AffineTransform::rotation(M_PI / 2));  // 20 wide, 40 high about (120, 110)
    auto clipped = make<View>(Rect(0, 0, 60, 60));
    clipped->setClipsToBounds(true);
    auto inside = make<View>(Rect(10, 10, 200, 200));
    // Lies at (380, 30) on the display once its parent is centred on (400, 50), and is far larger
    // than the parent, which ends at (430, 80).
    inside->setBackgroundColor(Color::rgb(0, 0, 1));
    clipped->addSubview(inside);
    clipped->setCenter({400, 50});
    auto faded = make<View>(Rect(200, 200, 10, 10));
    faded->setBackgroundColor(Color::white(1));
    faded->setAlpha(0.5);
    for (View* v : {box.get(), clipped.get(), faded.get()}) controller->view()->addSubview(v);

    Canvas canvas(480, 320);
    canvas.clear(Color::black());
    Compositor::renderWindows(canvas);
    // Turned, the box covers x 110 to 130 and y 90 to 130. This point is above the unturned frame,
    // which starts at y = 100, so it is red only if the transform was applied.
    expectColor(canvas.colorAt(115, 95), 1, 0, 0, 1);
    expectColor(canvas.colorAt(105, 95), 0, 0, 0, 1);
    expectColor(canvas.colorAt(385, 35), 0, 0, 1, 1);
    expectColor(canvas.colorAt(435, 85), 0, 0, 0, 1);  // beyond the clipping parent
    expectColor(canvas.colorAt(205, 205), 0.5, 0.5, 0.5, 1);
    // Hit testing works in the window's coordinates, so the display point is converted first.
    EXPECT_EQ(window->hitTest(Application::shared().displayToWindow({115, 95}), nullptr), box.get());
    EXPECT_TRUE(Compositor::hasVisibleContent());
    box->setHidden(true);
    clipped->removeFromSuperview();
    faded->removeFromSuperview();
    // The window and the game screen's own views are still there, so this also shows that they
    // alone don't count as visible content.
    EXPECT_FALSE(Compositor::hasVisibleContent());
}

TEST_F(CompositorTest, AStillScreenKeepsItsPictureAndAnyChangeDrawsItAnew) {
    buildGameScreen();
    auto label = make<Label>(Rect(20, 20, 200, 30));
    label->setText("Friends");
    auto picture = make<ImageView>(Rect(20, 60, 40, 40));
    picture->setImage(Picture::filled(8, 8, Color::rgb(0, 1, 0)));
    auto box = make<View>(Rect(100, 120, 50, 50));
    box->setBackgroundColor(Color::rgb(1, 0, 0));
    for (View* v : std::initializer_list<View*>{label.get(), picture.get(), box.get()}) controller->view()->addSubview(v);

    // The 480 x 320 display at a scale of 2. The same scale has to be passed on each call for the
    // pictures to be comparable.
    Canvas canvas(960, 640);
    CompositorCache cache;
    // What the screen shows now, drawn afresh.
    auto fresh = [] {
        Canvas full(960, 640);
        full.clear(Color::clear());
        Compositor::renderWindows(full, 2);
        return full.copyPixels();
    };
    EXPECT_TRUE(Compositor::renderWindowsIfChanged(canvas, 2, cache));
    EXPECT_EQ(canvas.copyPixels(), fresh());
    // Nothing has changed since the last call, so the cache must report that no drawing was
    // needed.
    EXPECT_FALSE(Compositor::renderWindowsIfChanged(canvas, 2, cache));

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"text", [&] { label->setText("Foes"); }},
        {"text colour", [&] { label->setTextColor(Color::rgb(0, 0, 1)); }},
        {"picture of the same size", [&] { picture->setImage(Picture::filled(8, 8, Color::rgb(0, 0, 1))); }},
        {"background", [&] { box->setBackgroundColor(Color::rgb(1, 1, 0)); }},
        {"place", [&] { box->setCenter({300, 200}); }},
        {"hidden", [&] { picture->setHidden(true); }},
        {"order", [&] { controller->view()->sendSubviewToBack(box.get()); }},
    };
    // The changes add up on the same views, each starting from the state the last one left. Every
    // change must cause one redraw that matches a fresh drawing, and then the screen must be still
    // again.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(Compositor::renderWindowsIfChanged(canvas, 2, cache));
        EXPECT_EQ(canvas.copyPixels(), fresh());
        EXPECT_FALSE(Compositor::renderWindowsIfChanged(canvas, 2, cache));
    }

    // A running animation draws every frame until it ends.
    ViewAnimation::begin();
    ViewAnimation::setDuration(0.3);
    box->setAlpha(0.2);
    ViewAnimation::commit();
    // Five steps of 0.05 reach 0.25, short of the 0.3 duration, so the animation is running at
    // each check.
    for (int frame = 0; frame < 5; ++frame) {
        loop().advance(0.05);
        EXPECT_TRUE(Compositor::renderWindowsIfChanged(canvas, 2, cache)) << frame;
    }
    loop().advance(1);
    // This call may have to draw the final state, so its result is not checked; the one after it
    // must find nothing to do.
    Compositor::renderWindowsIfChanged(canvas, 2, cache);
    EXPECT_FALSE(Compositor::renderWindowsIfChanged(canvas, 2, cache));
    EXPECT_EQ(canvas.copyPixels(), fresh());
}

// Draws like the game's dark alert: clears its rectangle, then fills it at alpha 0.8.
struct ClearingView : View {
    using View::View;
    // Clearing makes the rectangle transparent, so drawn straight onto a shared canvas it would
    // also wipe out what lies beneath. The context's alpha of 0.8 then multiplies the opaque red.
    void draw(GraphicsContext& ctx, const Rect& r) override {
        ctx.clearRect(r);
        ctx.setAlpha(0.8);
        ctx.setFillColor(Color::rgb(1, 0, 0));
        ctx.fillRect(r);
    }
};

TEST_F(CompositorTest, WhatAViewClearsStaysWithinItsOwnPicture) {
    buildGameScreen();
    auto under = make<View>(Rect(0, 0, 100, 100));
    under->setBackgroundColor(Color::rgb(0, 0, 1));
    auto over = make<ClearingView>(Rect(10, 10, 20, 20));
    under->addSubview(over);
    controller->view()->addSubview(under);
    Canvas canvas(480, 320);
    Compositor::renderWindows(canvas);
    // The view's picture is red at alpha 0.8, blended over blue: blue keeps 0.2 and the result is
    // opaque. Had the clear reached the window's canvas, blue would be 0 and alpha 0.8.
    expectColor(canvas.colorAt(20, 20), 0.8, 0, 0.2, 1);  // red at 0.8 over the blue beneath
    expectColor(canvas.colorAt(5, 5), 0, 0, 1, 1);
}

}  // namespace
}  // namespace gw
