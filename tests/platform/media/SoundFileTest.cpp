/*
 * Checks that sound files come back as the 16-bit samples they were written from, whatever their
 * container, byte order or sample type. A libsndfile helper writes known samples into a temporary
 * directory, and readSoundFile must return the same rate, channels and samples. decodeSound gets
 * the same bytes from memory and must agree with it. Missing and damaged files must give no sound
 * and an error that names the path.
 */
#include "platform/media/SoundFile.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Writes a sound file with libsndfile itself, the independent reference for our reader.
template <typename Sample>
void writeWithLibsndfile(const std::string& path, int format, int rate, int channels, const std::vector<Sample>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    // A failed ASSERT returns from this helper only, which is why it returns void; the calling
    // test carries on.
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    // Samples are interleaved and a frame holds one per channel, so 10000 samples make 10000 mono
    // frames or 5000 stereo ones.
    sf_count_t frames = static_cast<sf_count_t>(samples.size() / channels);
    if constexpr (std::is_same_v<Sample, short>) {
        ASSERT_EQ(sf_writef_short(f, samples.data(), frames), frames);
    } else {
        ASSERT_EQ(sf_writef_float(f, samples.data(), frames), frames);
    }
    // Closing completes the header and flushes the data, so it must come before any read of the
    // file.
    sf_close(f);
}

// Steps of 37 that wrap at 65536, from -32768, -32731 and so on up to 32759 and then -32740. As 37
// is odd, no value repeats within 65536 samples, so a lost, doubled or swapped sample shows up.
std::vector<short> ramp(size_t n) {
    std::vector<short> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<short>(static_cast<int>(i * 37 % 65536) - 32768);
    return s;
}

class SoundFileTest : public test::PlatformTest {
protected:
    test::TempDir dir;
    std::string file(const char* name) { return (dir.path() / name).string(); }
};

// The game's effects: 16-bit mono CAF at 22050 Hz, little- and big-endian, come back sample for sample;
// a stereo WAV keeps its interleaving.
TEST_F(SoundFileTest, FilesWrittenByLibsndfileDecodeToTheSameSamples) {
    struct Case {
        const char* name;
        int format;
        int rate;
        int channels;
    };
    const Case cases[] = {
        {"effect.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 22050, 1},
        {"effect-be.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 22050, 1},
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
    };
    const std::vector<short> samples = ramp(2 * 5000);  // spans several read chunks
    for (const Case& c : cases) {
        writeWithLibsndfile(file(c.name), c.format, c.rate, c.channels, samples);
        std::string error;
        auto sound = readSoundFile(file(c.name), &error);
        ASSERT_TRUE(sound) << c.name << ": " << error;
        EXPECT_EQ(sound->sampleRate, c.rate) << c.name;
        EXPECT_EQ(sound->channels, c.channels) << c.name;
        EXPECT_EQ(sound->frames(), samples.size() / c.channels) << c.name;
        // Two bytes per sample whatever the channel count: 20000 in each case.
        EXPECT_EQ(sound->byteCount(), samples.size() * 2) << c.name;
        EXPECT_TRUE(std::equal(sound->samples.begin(), sound->samples.end(), samples.begin(), samples.end())) << c.name;

        // The same bytes from memory.
        std::ifstream in(file(c.name), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto fromMemory = decodeSound(bytes, &error);
        ASSERT_TRUE(fromMemory) << c.name << ": " << error;
        EXPECT_EQ(fromMemory->samples, sound->samples) << c.name;
    }
}

// Float samples become 16-bit at full scale, clipped rather than wrapped.
TEST_F(SoundFileTest, FloatSamplesAreScaledAndClippedTo16Bit) {
    writeWithLibsndfile(file("float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1,
                        std::vector<float>{0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -1.5f});
    std::string error;
    auto sound = readSoundFile(file("float.wav"), &error);
    ASSERT_TRUE(sound) << error;
    ASSERT_EQ(sound->samples.size(), 7u);
    EXPECT_EQ(sound->samples[0], 0);
    // The scale is 32768, so 0.5 gives 16384. 1.0 would give 32768, one more than a short holds,
    // and is clipped to 32767, while -1.0 just fits. Without clipping, 1.5 would be 49152 and wrap
    // round to -16384.
    EXPECT_EQ(sound->samples[1], 16384);
    EXPECT_EQ(sound->samples[2], -16384);
    EXPECT_EQ(sound->samples[3], 32767);
    EXPECT_EQ(sound->samples[4], -32768);
    EXPECT_EQ(sound->samples[5], 32767);
    EXPECT_EQ(sound->samples[6], -32768);
}

TEST_F(SoundFileTest, MissingOrCorruptFilesAreReportedByName) {
    writeWithLibsndfile(file("good.caf"), SF_FORMAT_CAF | SF_FORMAT_PCM_16, 22050, 1, ramp(1000));
    std::ifstream in(file("good.caf"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(file("empty.caf"), std::ios::binary).flush();
    std::ofstream(file("text.caf"), std::ios::binary) << "this is not a sound file at all, just some words";
    // Twelve bytes keep the 8-byte CAF file header and only the type of the first chunk, so
    // neither the format nor any samples can be read.
    std::ofstream(file("header-only.caf"), std::ios::binary) << good.substr(0, 12);

    for (const char* name : {"missing.caf", "empty.caf", "text.caf", "header-only.caf"}) {
        std::string error;
        auto sound = readSoundFile(file(name), &error);
        EXPECT_FALSE(sound) << name;
        EXPECT_NE(error.find(file(name)), std::string::npos) << error;
    }
    std::string error;
    // There is no file name to report for bytes in memory, so a message of any wording will do.
    EXPECT_FALSE(decodeSound({}, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace gw
