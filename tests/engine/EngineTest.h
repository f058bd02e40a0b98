#pragma once
// Fixtures of the engine's tests: a headless GL surface with the engine's projection and clean engine
// singletons, a bundle of made-up files for the cases the real bundle does not have, and a log catcher.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/Image.h"
#include "tests/support/RenderTest.h"
#include "tests/support/TestEnvironment.h"

#if defined(__SANITIZE_ADDRESS__)
#define GW_ENGINE_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_ENGINE_LEAK_CHECKS 1
#endif
#endif
#ifdef GW_ENGINE_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
// Mesa's software renderer keeps what its shader compiler allocates for the first draws beyond the
// process's end; that is not ours to report.
#define GW_MESA_KEEPS_ITS_COMPILER_STATE __lsan::ScopedDisabler mesaKeepsItsCompilerState
#else
#define GW_MESA_KEEPS_ITS_COMPILER_STATE (void)0
#endif

namespace engine_test {

// Collects the platform log's lines while alive.
class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    const std::vector<std::string>& lines() const { return lines_; }
    // Whether some line contains every one of `parts`.
    bool has(std::initializer_list<std::string> parts) const;

private:
    std::vector<std::string> lines_;
};

// Points the bundle at a fresh folder of its own for the life of the object.
class ScratchBundle {
public:
    ScratchBundle();
    ~ScratchBundle();
    const std::filesystem::path& path() const { return dir_.path(); }
    void write(const std::string& fileName, const std::vector<uint8_t>& bytes) const;
    // A PNG of `image`'s bytes (straight alpha).
    void writePng(const std::string& name, const gw::Image& image) const;

private:
    gw::test::TempDir dir_;
    std::string saved_;
};

// A picture of one colour per column band: `colors` split the width evenly, left to right.
gw::Image bandedImage(int width, int height, const std::vector<std::array<uint8_t, 4>>& colors);

// A RenderTest whose surface has the engine's projection (480 x 320, origin top left) and whose
// textures are released with its context.
class EngineRenderTest : public gw::test::RenderTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // One frame: cleared to opaque black, `draw` runs, then the frame is read back.
    gw::Image frame(const std::function<void()>& draw);
};

// The bytes of a pixel of a frame.
inline std::array<uint8_t, 4> pixelAt(const gw::Image& image, int x, int y) {
    const uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine_test
