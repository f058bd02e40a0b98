#pragma once
// Golden-image comparison for pixel tests: a frame read back from a headless surface is compared with
// a PNG stored under tests/, channel by channel within a tolerance.
//
// On a mismatch the actual frame is written as a PNG beside the test output (GW_TEST_TMP/golden/, the
// system's temporary folder outside CTest) and the failure message gives its path, so a person can
// look at both. A missing golden fails the same way, leaving the actual frame to be reviewed and
// copied under tests/. With GW_UPDATE_GOLDEN=1 in the environment, the actual frame replaces the
// stored one and the comparison passes: review the change before committing it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/media/Image.h"

namespace gw::test {

// The full path of a golden image given relative to tests/ ("platform/media/golden/quad.png").
std::filesystem::path goldenPath(const std::string& relativePath);

// Whether `actual` matches the golden PNG at tests/`relativePath`: same size, and every channel of
// every pixel within `tolerance` (0 to 255) of the stored value. Golden PNGs hold the framebuffer's
// bytes as they are (straight, not premultiplied).
::testing::AssertionResult matchesGolden(const Image& actual, const std::string& relativePath, int tolerance = 0);

}  // namespace gw::test
