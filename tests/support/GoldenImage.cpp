/*
 * Checks a rendered frame against a stored PNG, or replaces the stored one when the environment
 * asks for it. matchesGolden() resolves the path, then either writes the frame there and succeeds,
 * or decodes the stored file and compares sizes before pixels. A missing file, a different size
 * and differing pixels each save the actual frame through keepActual(), whose answer ends the
 * failure message. A stored file that does not decode fails with the decoder's error alone.
 */
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/media/PngDecoder.h"
#include "platform/media/PngWriter.h"

namespace gw::test {
namespace {

std::filesystem::path failureDir() {
    const char* t = std::getenv("GW_TEST_TMP");
    // A GW_TEST_TMP that is set but empty counts as unset.
    std::filesystem::path base = t && *t ? std::filesystem::path(t) : std::filesystem::temp_directory_path() / "brainloaf-tests";
    return base / "golden";
}

// Writes the actual frame for a person to look at; answers where, or why it could not.
std::string keepActual(const Image& actual, const std::string& relativePath) {
    // The folders become part of the file name, so equal names in different folders stay apart:
    // "platform/media/golden/quad.png" is saved as "platform_media_golden_quad.actual.png".
    std::string name = relativePath;
    for (char& c : name)
        if (c == '/') c = '_';
    std::error_code ec;
    std::filesystem::create_directories(failureDir(), ec);
    auto path = failureDir() / (std::filesystem::path(name).stem().string() + ".actual.png");
    std::string error;
    if (!writePng(path.string(), actual, &error)) return "(not saved: " + error + ")";
    return path.string();
}

}  // namespace

std::filesystem::path goldenPath(const std::string& relativePath) {
    return std::filesystem::path(GW_TESTS_DIR) / relativePath;
}

::testing::AssertionResult matchesGolden(const Image& actual, const std::string& relativePath, int tolerance) {
    const auto path = goldenPath(relativePath);
    // Only the exact value "1" rewrites; "0", "true" or an empty value still compare.
    if (const char* update = std::getenv("GW_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        std::string error;
        if (!writePng(path.string(), actual, &error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "golden image " << path << " rewritten";
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ::testing::AssertionFailure() << "no golden image " << path << "; actual frame saved as "
                                             << keepActual(actual, relativePath);
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto golden = decodePng(bytes, &error, AlphaMode::Straight);
    if (!golden) return ::testing::AssertionFailure() << "golden image " << path << ": " << error;
    // The sizes must agree before the loop below, which uses the actual frame's coordinates to
    // read both images.
    if (golden->width != actual.width || golden->height != actual.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << " differs from golden "
                                             << golden->width << " x " << golden->height << "; actual frame saved as "
                                             << keepActual(actual, relativePath);
    }
    long bad = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const uint8_t* a = actual.pixel(x, y);
            const uint8_t* g = golden->pixel(x, y);
            int diff = 0;
            // The bytes are promoted to int before the subtraction, so 250 against 255 gives 5 and
            // does not wrap. A pixel counts by its worst channel.
            for (int k = 0; k < 4; ++k) diff = std::max(diff, std::abs(a[k] - g[k]));
            if (diff > tolerance) {
                // Rows are scanned from y = 0, so the first bad pixel is the leftmost one in the
                // lowest-numbered bad row.
                if (bad++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                worst = std::max(worst, diff);
            }
        }
    }
    // This return must precede the reads below: without a bad pixel the coordinates are still -1.
    if (bad == 0) return ::testing::AssertionSuccess();
    const uint8_t* a = actual.pixel(firstX, firstY);
    const uint8_t* g = golden->pixel(firstX, firstY);
    return ::testing::AssertionFailure()
           << bad << " pixels differ from " << path << " by more than " << tolerance << " (worst " << worst
           << "); first at (" << firstX << ", " << firstY << "): actual " << int(a[0]) << "," << int(a[1]) << ","
           << int(a[2]) << "," << int(a[3]) << " golden " << int(g[0]) << "," << int(g[1]) << "," << int(g[2]) << ","
           << int(g[3]) << "; actual frame saved as " << keepActual(actual, relativePath);
}

}  // namespace gw::test
