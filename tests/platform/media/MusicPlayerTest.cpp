#include "platform/media/MusicPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

#include "platform/media/AudioOutput.h"
#include "platform/media/Mp3Decoder.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Half a second of a 440 Hz tone, encoded as MP3 by libsndfile (through LAME): an independent writer.
void writeMp3(const std::string& path, double seconds, int channels) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << "libsndfile cannot write MP3 here: " << sf_strerror(nullptr);
    const auto frames = static_cast<size_t>(seconds * info.samplerate);
    std::vector<short> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * channels + c] = static_cast<short>(8000 * std::sin(2 * M_PI * 440 * i / info.samplerate));
    sf_writef_short(f, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(f);
}

struct FinishRecorder : MusicPlayer::Delegate {
    std::vector<std::pair<double, bool>> finishes;  // loop time, successfully
    RunLoop* loop = nullptr;
    Ref<MusicPlayer> held;  // released from inside the callback when set
    void musicPlayerDidFinishPlaying(MusicPlayer&, bool ok) override {
        finishes.emplace_back(loop->now(), ok);
        held = nullptr;
    }
};

class MusicPlayerTest : public test::PlatformTest {
protected:
    void SetUp() override {
        test::PlatformTest::SetUp();
        writeMp3(file("tune.mp3"), 0.5, 2);
        recorder.loop = &loop();
    }
    std::string file(const char* name) { return (dir.path() / name).string(); }
    Ref<MusicPlayer> open(const char* name) {
        std::string error;
        auto player = MusicPlayer::create(file(name), &error);
        EXPECT_TRUE(player) << error;
        if (player) player->setDelegate(&recorder);
        return player;
    }

    test::TempDir dir;
    FinishRecorder recorder;
};

TEST_F(MusicPlayerTest, DecoderKnowsTheLengthMpg123Finds) {
    std::string error;
    auto decoder = Mp3Decoder::open(file("tune.mp3"), &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->sampleRate(), 44100);
    EXPECT_EQ(decoder->channels(), 2);
    EXPECT_NEAR(decoder->duration(), 0.5, 0.06);
    std::vector<int16_t> all;
    while (decoder->read(all, 4096) == Mp3Decoder::Status::Ok) {
    }
    EXPECT_EQ(static_cast<int64_t>(all.size()) / 2, decoder->frames());
    EXPECT_TRUE(decoder->rewind());
}

// The did-finish callback arrives through the run loop's clock at the end of the music, streamed into
// a real OpenAL source (OpenAL Soft's null output where there are no speakers).
TEST_F(MusicPlayerTest, DidFinishArrivesThroughTheVirtualClock) {
    AudioDevice device;
    ASSERT_TRUE(device.isOpen());
    recorder.held = open("tune.mp3");
    ASSERT_TRUE(recorder.held);
    MusicPlayer& player = *recorder.held;
    EXPECT_TRUE(player.isAudible());
    const double end = player.duration();

    EXPECT_TRUE(player.play());
    EXPECT_TRUE(player.isPlaying());
    loop().advance(end - 0.01);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_NEAR(player.currentTime(), end - 0.01, 1e-9);
    loop().advance(0.02);
    ASSERT_EQ(recorder.finishes.size(), 1u);
    EXPECT_NEAR(recorder.finishes[0].first, end, 1e-9);
    EXPECT_TRUE(recorder.finishes[0].second);
    EXPECT_FALSE(recorder.held) << "the delegate released the player from its callback";
}

TEST_F(MusicPlayerTest, LoopCountPauseAndStop) {
    auto player = open("tune.mp3");
    ASSERT_TRUE(player);
    const double d = player->duration();

    // Played twice: once and one loop; a pause in the middle moves the end by the pause's length.
    player->setNumberOfLoops(1);
    player->play();
    loop().advance(d * 0.5);
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    loop().advance(10.0);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_NEAR(player->currentTime(), d * 0.5, 1e-9);
    const double resumed = loop().now();
    player->play();
    loop().advance(d * 1.5 - 0.01);
    EXPECT_TRUE(recorder.finishes.empty());
    EXPECT_NEAR(player->currentTime(), d - 0.01, 1e-9);  // in the second pass
    loop().advance(0.02);
    ASSERT_EQ(recorder.finishes.size(), 1u);
    EXPECT_NEAR(recorder.finishes[0].first, resumed + d * 1.5, 1e-9);

    // Without end: no callback; stop goes back to the start and never reports.
    player->setNumberOfLoops(-5);
    EXPECT_EQ(player->numberOfLoops(), -1);
    player->play();
    loop().advance(d * 7.25);
    EXPECT_NEAR(player->currentTime(), d * 0.25, 1e-6);
    player->stop();
    EXPECT_EQ(player->currentTime(), 0.0);
    loop().advance(d * 3);
    EXPECT_EQ(recorder.finishes.size(), 1u);

    player->setVolume(1.5f);
    EXPECT_EQ(player->volume(), 1.0f);
    player->setVolume(-1.0f);
    EXPECT_EQ(player->volume(), 0.0f);
    player->setDelegate(nullptr);
}

// Without an OpenAL context the player keeps time silently: no audio device is a normal condition.
TEST_F(MusicPlayerTest, PlaysSilentlyWithoutAnAudioContext) {
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    auto player = open("tune.mp3");
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->isAudible());
    player->play();
    loop().advance(player->duration() + 0.01);
    EXPECT_EQ(recorder.finishes.size(), 1u);
    player->setDelegate(nullptr);
}

TEST_F(MusicPlayerTest, MissingOrNonMp3FilesAreReportedByName) {
    std::ofstream(file("text.mp3")) << "not music, only words, and not many of them either\n";
    std::ofstream(file("empty.mp3")).flush();
    for (const char* name : {"missing.mp3", "text.mp3", "empty.mp3"}) {
        std::string error;
        EXPECT_FALSE(MusicPlayer::create(file(name), &error)) << name;
        EXPECT_NE(error.find(file(name)), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace gw
