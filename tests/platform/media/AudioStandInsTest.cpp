/*
 * Checks the audio and movie side of the platform without needing real speakers, a filled music
 * library or a film to watch. Session, library and player are singletons that tests change
 * directly: they begin and end interruptions and add playlists. Results are read back as state or
 * as lists of recorded events. The session and music player are checked right after each call,
 * whereas the movie player reports through the run loop, so its tests turn the loop before they
 * look.
 */
#include <gtest/gtest.h>

#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSession.h"
#include "platform/media/LibraryMusicPlayer.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/MusicLibrary.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// The three objects reset here outlive a test, so a playlist, queue or interruption left behind
// would change what the next one sees.
class AudioStandInsTest : public test::PlatformTest {
protected:
    void TearDown() override {
        AudioSession::shared().resetForTesting();
        MusicLibrary::shared().removeAllPlaylists();
        LibraryMusicPlayer::application().resetForTesting();
        test::PlatformTest::TearDown();
    }
};

// An OpenAL device opens on every machine: speakers where there are some, OpenAL Soft's null output
// where there are none.
TEST_F(AudioStandInsTest, AnOpenAlDeviceOpensEverywhere) {
    std::string error;
    AudioDevice device(&error);
    ASSERT_TRUE(device.isOpen()) << error << " (output: " << audioOutputName(prepareAudioOutput()) << ")";
    // An open device has also made its context the current one, so AL calls can follow directly.
    EXPECT_EQ(alcGetCurrentContext(), device.context());
}

TEST_F(AudioStandInsTest, SessionInterruptionsReachTheListenerAndBlockActivation) {
    AudioSession& session = AudioSession::shared();
    std::vector<AudioSession::Interruption> heard;
    session.initialize([&](AudioSession::Interruption i) { heard.push_back(i); });
    EXPECT_EQ(session.category(), AudioSession::Category::SoloAmbient);
    EXPECT_FALSE(session.otherAudioIsPlaying());
    session.setCategory(AudioSession::Category::Ambient);
    EXPECT_EQ(session.setActive(true), AudioSession::kOk);
    EXPECT_TRUE(session.isActive());

    session.beginInterruption();
    session.beginInterruption();  // already interrupted: nothing
    EXPECT_FALSE(session.isActive());
    EXPECT_EQ(session.setActive(true), AudioSession::kErrorInterrupted);
    EXPECT_FALSE(session.isActive());
    session.endInterruption();
    session.endInterruption();  // not interrupted: nothing
    EXPECT_EQ(session.setActive(true), AudioSession::kOk);
    EXPECT_EQ(session.category(), AudioSession::Category::Ambient);
    // Two calls to begin and two to end gave one event of each kind, since only a change of state
    // is reported.
    EXPECT_EQ(heard, (std::vector{AudioSession::Interruption::Begin, AudioSession::Interruption::End}));
}

TEST_F(AudioStandInsTest, MusicLibraryIsEmptyUntilATestFillsIt) {
    EXPECT_TRUE(MusicLibrary::shared().playlists().empty());
    LibraryMusicPlayer& player = LibraryMusicPlayer::application();
    // With no playlists, index 0 is out of range and the queue is refused. Playing without a queue
    // then leaves the player stopped.
    EXPECT_FALSE(player.setQueue(0));
    player.play();
    EXPECT_EQ(player.playbackState(), LibraryMusicPlayer::State::Stopped);

    MusicLibrary::shared().addPlaylist({"Road trip", {"One", "Two"}});
    MusicLibrary::shared().addPlaylist({"Empty", {}});
    ASSERT_TRUE(player.setQueue(0));
    player.setRepeatMode(LibraryMusicPlayer::RepeatMode::All);
    player.play();
    EXPECT_EQ(player.playbackState(), LibraryMusicPlayer::State::Playing);
    EXPECT_EQ(player.queue()->name, "Road trip");
    player.pause();
    EXPECT_EQ(player.playbackState(), LibraryMusicPlayer::State::Paused);
    // Index 1 is the playlist without songs. It is accepted as a queue, and only play finds
    // nothing to do.
    ASSERT_TRUE(player.setQueue(1));
    player.stop();
    player.play();  // nothing to play in an empty playlist
    EXPECT_EQ(player.playbackState(), LibraryMusicPlayer::State::Stopped);
}

// Starts playback from inside the preload callback, so the player has to allow calls back into
// itself there.
struct MovieRecorder : MoviePlayer::Delegate {
    std::vector<std::string> events;
    Ref<MoviePlayer> held;
    void moviePlayerDidFinishPreload(MoviePlayer& p) override {
        events.push_back("preloaded");
        p.play();
    }
    void moviePlayerDidFinish(MoviePlayer&, MoviePlayer::FinishReason r) override {
        events.push_back(r == MoviePlayer::FinishReason::PlaybackEnded ? "ended" : "exited");
        // In the first half of the test below this is the test's only reference, so the player
        // must outlast its own callback.
        held = nullptr;  // the delegate lets go of the player from inside its callback
    }
};

TEST_F(AudioStandInsTest, MovieFinishesAtOnceAfterPreloadReportingItEnded) {
    MovieRecorder recorder;
    recorder.held = MoviePlayer::create("intro.m4v");
    recorder.held->setDelegate(&recorder);
    recorder.held->prepareToPlay();
    EXPECT_TRUE(recorder.events.empty()) << "reported from the run loop, not from inside the call";
    loop().runUntilIdle();
    loop().runUntilIdle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"preloaded", "ended"}));
    EXPECT_FALSE(recorder.held);

    auto stopped = MoviePlayer::create("intro.m4v");
    stopped->setDelegate(&recorder);
    stopped->play();
    EXPECT_TRUE(stopped->isPlaying());
    // stop comes before the loop has turned, so the film has not yet ended by itself and the
    // reason is an exit.
    stopped->stop();
    loop().runUntilIdle();
    EXPECT_EQ(recorder.events.back(), "exited");
    EXPECT_FALSE(stopped->isPlaying());
    // The recorder is a local of this test, so the player's pointer to it is cleared before both
    // go away.
    stopped->setDelegate(nullptr);
}

}  // namespace
}  // namespace gw
