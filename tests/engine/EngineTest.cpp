/*
 * Gives engine tests captured log lines, a temporary bundle folder and a GL surface with known
 * matrices. The log catcher and the bundle act on process-wide state, the log sink and an
 * environment variable, for as long as they live. Pictures from bandedImage can be written into
 * the bundle, and frame returns what the drawing code put on the surface.
 */
#include "tests/engine/EngineTest.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <fstream>

#include "engine/texture/TextureController.h"
#include "platform/foundation/Log.h"
#include "platform/media/PngWriter.h"

namespace engine_test {

LogCatcher::LogCatcher() {
    // The sink captures `this`, so the destructor must replace it before the lines are destroyed.
    gw::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCatcher::~LogCatcher() { gw::setLogSink({}); }

// All parts must occur in the same line, in any order; parts spread over several lines do not
// match.
bool LogCatcher::has(std::initializer_list<std::string> parts) const {
    for (const std::string& line : lines_) {
        bool all = true;
        for (const std::string& part : parts) all = all && line.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

ScratchBundle::ScratchBundle() {
    if (const char* old = std::getenv("GW_BUNDLE_DIR")) saved_ = old;
    ::setenv("GW_BUNDLE_DIR", dir_.path().c_str(), 1);
}

ScratchBundle::~ScratchBundle() { ::setenv("GW_BUNDLE_DIR", saved_.c_str(), 1); }

void ScratchBundle::write(const std::string& fileName, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(dir_.path() / fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchBundle::writePng(const std::string& name, const gw::Image& image) const {
    std::string error;
    ASSERT_TRUE(gw::writePng((dir_.path() / (name + ".png")).string(), image, &error)) << error;
}

gw::Image bandedImage(int width, int height, const std::vector<std::array<uint8_t, 4>>& colors) {
    gw::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division picks the band: with width 8 and 3 colours, x = 2 gives 6 / 8 = 0
            // and x = 3 gives 9 / 8 = 1. `colors` must not be empty.
            const auto& c = colors[static_cast<size_t>(x) * colors.size() / static_cast<size_t>(width)];
            std::copy(c.begin(), c.end(), image.pixel(x, y));
        }
    return image;
}

void EngineRenderTest::SetUp() {
    RenderTest::SetUp();
    TextureController::getInstance()->releaseAll();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is 320 and top is 0, so y grows downwards.
    glOrthof(0, 480, 320, 0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void EngineRenderTest::TearDown() {
    // Must precede the base TearDown, while the GL context still exists.
    TextureController::getInstance()->releaseAll();
    RenderTest::TearDown();
}

gw::Image EngineRenderTest::frame(const std::function<void()>& draw) {
    GW_MESA_KEEPS_ITS_COMPILER_STATE;
    surface().beginFrame();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    surface().present();
    return surface().readFrame();
}

}  // namespace engine_test
