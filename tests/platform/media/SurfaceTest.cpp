#include <GLES/gl.h>

#include <filesystem>

#include "platform/media/DrawingSurface.h"
#include "platform/media/PngDecoder.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/RenderTest.h"

namespace gw {
namespace {

using test::RenderTest;

constexpr uint8_t kOrange[4] = {255, 128, 0, 255};
constexpr uint8_t kBlue[4] = {0, 0, 255, 255};

bool pixelIs(const Image& image, int x, int y, const uint8_t rgba[4]) {
    const uint8_t* p = image.pixel(x, y);
    return p[0] == rgba[0] && p[1] == rgba[1] && p[2] == rgba[2] && p[3] == rgba[3];
}

class SurfaceTest : public RenderTest {};

TEST_F(SurfaceTest, HeadlessFrameIsTheScreenSize) {
    EXPECT_EQ(surface().backend(), SurfaceBackend::Headless);
    EXPECT_EQ(surface().width(), 480);
    EXPECT_EQ(surface().height(), 320);
    EXPECT_EQ(surface().scale(), 1);
    EXPECT_NE(surface().framebuffer(), 0u);
}

// A quad in screen points reads back exactly: every pixel inside has the quad's colour, every pixel
// outside the clear colour, with rows from the top as the engine's y-down projection draws them.
TEST_F(SurfaceTest, ColouredQuadReadsBackExactly) {
    surface().beginFrame();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fillRect(100, 50, 200, 100, kOrange);
    surface().present();

    Image frame = surface().readFrame();
    ASSERT_EQ(frame.width, 480);
    ASSERT_EQ(frame.height, 320);
    long wrong = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            bool inside = x >= 100 && x < 300 && y >= 50 && y < 150;
            if (!pixelIs(frame, x, y, inside ? kOrange : kBlue)) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(pixelIs(frame, 100, 50, kOrange));
    EXPECT_TRUE(pixelIs(frame, 299, 149, kOrange));
    EXPECT_TRUE(pixelIs(frame, 99, 50, kBlue));
    EXPECT_TRUE(pixelIs(frame, 100, 150, kBlue));
}

// The overlay draws over the frame at present time and leaves the GL state the engine caches as it was.
TEST_F(SurfaceTest, OverlayDrawsOverTheFrameAndKeepsGlState) {
    int overlayCalls = 0;
    surface().setOverlay([&](DrawingSurface& s) {
        ++overlayCalls;
        EXPECT_EQ(&s, &surface());
        fillRect(0, 0, 10, 10, kOrange);
        // An overlay may change state, as long as it restores it; fillRect does.
    });
    surface().beginFrame();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    surface().present();

    EXPECT_EQ(overlayCalls, 1);
    EXPECT_EQ(surface().frameCount(), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(src, GL_SRC_ALPHA);

    Image frame = surface().readFrame();
    EXPECT_TRUE(pixelIs(frame, 0, 0, kOrange));
    EXPECT_TRUE(pixelIs(frame, 9, 9, kOrange));
    EXPECT_TRUE(pixelIs(frame, 10, 10, kBlue));
    glDeleteTextures(1, &texture);
}

// The first golden image: quads of known colours at the corners and the centre over the engine's
// clear colour (transparent black).
TEST_F(SurfaceTest, KnownQuadsMatchGoldenImage) {
    surface().beginFrame();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t grey[4] = {128, 128, 128, 128};
    fillRect(0, 0, 40, 40, red);
    fillRect(440, 0, 40, 40, green);
    fillRect(0, 280, 40, 40, kBlue);
    fillRect(440, 280, 40, 40, white);
    fillRect(200, 120, 80, 80, grey);
    surface().present();
    EXPECT_TRUE(test::matchesGolden(surface().readFrame(), "platform/media/golden/quads.png"));
}

TEST_F(SurfaceTest, GoldenMismatchSavesTheActualFrame) {
    surface().beginFrame();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    fillRect(0, 0, 40, 40, kOrange);  // not the golden's red
    surface().present();
    if (const char* update = std::getenv("GW_UPDATE_GOLDEN"); update && *update == '1') GTEST_SKIP();
    auto result = test::matchesGolden(surface().readFrame(), "platform/media/golden/quads.png", 2);
    ASSERT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find("12800 pixels differ"), std::string::npos) << message;
    auto saved = message.substr(message.rfind("saved as ") + 9);
    ASSERT_TRUE(std::filesystem::exists(saved)) << message;
    std::filesystem::remove(saved);
}

}  // namespace
}  // namespace gw
