// The game's own bundle through the readers the engine will use: every texture decodes, every effect
// is the 16-bit mono 22050 Hz sound the engine hands to OpenAL unchanged, and the music opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/media/ImageFile.h"
#include "platform/media/Mp3Decoder.h"
#include "platform/media/SoundFile.h"

namespace gw {
namespace {

// An unset variable and one set to nothing both give an empty path, so the test has a single
// condition to check.
std::filesystem::path bundleDir() {
    const char* dir = std::getenv("GW_BUNDLE_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Looks only at the top level of the bundle, and compares extensions exactly: the dot belongs to
// the argument, and a name ending in ".PNG" does not match ".png". If the directory cannot be
// opened, the error code takes the failure and the list stays empty.
std::vector<std::filesystem::path> bundleFiles(const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(bundleDir(), ec))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    return files;
}

TEST(BundleMediaTest, TexturesEffectsAndMusicReadAsTheEngineExpects) {
    if (bundleDir().empty() || !std::filesystem::is_directory(bundleDir()))
        GTEST_SKIP() << "GW_BUNDLE_DIR does not name the bundle";
    const auto textures = bundleFiles(".png");
    const auto effects = bundleFiles(".caff");
    const auto music = bundleFiles(".mp3");
    // One kind of media is enough to run the test; the loops over the missing kinds then check
    // nothing.
    if (textures.empty() && effects.empty() && music.empty()) GTEST_SKIP() << "the bundle has no media yet";

    std::string error;
    for (const auto& png : textures) {
        auto image = loadImageFile(png.string(), &error);
        // An unreadable file ends the whole test here, because the next line dereferences the
        // result. The EXPECT checks let the loop go on to the other files.
        ASSERT_TRUE(image) << error;
        EXPECT_GT(image->width, 0) << png;
    }
    for (const auto& caff : effects) {
        auto sound = readSoundFile(caff.string(), &error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->channels, 1) << caff;
        EXPECT_EQ(sound->sampleRate, 22050) << caff;
        EXPECT_GT(sound->frames(), 0u) << caff;
    }
    for (const auto& mp3 : music) {
        auto decoder = Mp3Decoder::open(mp3.string(), &error);
        ASSERT_TRUE(decoder) << error;
        EXPECT_GT(decoder->duration(), 1.0) << mp3;
    }
}

}  // namespace
}  // namespace gw
