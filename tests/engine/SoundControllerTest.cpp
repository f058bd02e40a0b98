// The sound service over OpenAL's null back-end: effects in buffers (checked against libsndfile's own
// reading of the files), the pool of 16 sources, music through the media layer's player on the virtual
// clock, interruptions, and the device's music chosen in the playlist picker.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound/SoundController.h"
#include "engine/utility/FileUtil.h"
#include "engine/video/QLAlertTableView.h"
#include "platform/media/LibraryMusicPlayer.h"
#include "platform/media/MusicLibrary.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewDriver.h"
#include "tests/engine/EngineTest.h"

namespace {

// The game's cues, as its content loader registers them.
const std::pair<uint32_t, const char*> kCues[] = {
    {2, "ms1"},         {1, "MAIN_MENU_CONFIRM"}, {6, "ZOMBIE_GROAN_1"},   {9, "COP_ATTACK_3"},
    {4, "ZOMBIE_ATTACK_2"}, {13, "BRAINLOAF_WIN_TUNE"}, {14, "BRAINLOAF_LOSE_LAUGH"}, {10, "COP_WALK_1"},
    {11, "COP_WALK_2"}, {15, "ZOMBIE_WALK_1"},    {16, "ZOMBIE_WALK_2"},   {17, "COP_ZOMBIE_DIE_A"},
    {18, "GUN_COCK"},
};

// Gives each test a SoundController of its own on top of the shared audio session, library player
// and playlists. Those shared objects are reset both before and after, so a test neither finds nor
// leaves music, playlists or an active session.
class SoundControllerTest : public gw::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ::setenv("GW_AUDIO_OUTPUT", "null", 1);
        // Reset before the controller exists, because its start already uses the session and
        // reports whether other music is playing; a library player left running could change the
        // banner.
        gw::AudioSession::shared().resetForTesting();
        gw::LibraryMusicPlayer::application().resetForTesting();
        gw::MusicLibrary::shared().removeAllPlaylists();
        // The start prints its progress only while the controller is being created, so the capture
        // has to surround getInstance. It ends here too, which leaves the tests free to begin
        // captures of their own.
        testing::internal::CaptureStdout();
        sound = SoundController::getInstance();
        banner = testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        // The controller goes first, so it is gone before the session and the library player it
        // works with are reset.
        SoundController::destroyInstance();
        gw::PopupPresenter::reset();
        gw::ViewAnimation::reset();
        gw::Application::shared().reset();
        gw::AudioSession::shared().resetForTesting();
        gw::LibraryMusicPlayer::application().resetForTesting();
        gw::MusicLibrary::shared().removeAllPlaylists();
        PlatformTest::TearDown();
    }
    // v starts at 0 because OpenAL leaves it untouched when the query fails. A bad source thus
    // reads as 0, which is none of the source states but does equal AL_FALSE, so a looping check
    // alone does not prove that the source is valid.
    static ALint sourceInt(ALuint source, ALenum what) {
        ALint v = 0;
        alGetSourcei(source, what, &v);
        return v;
    }
    // Runs `fn` with standard output captured and answers what it printed.
    template <typename Fn>
    static std::string printed(Fn&& fn) {
        // gtest allows one capture of standard output at a time, so fn must not start another, for
        // example by calling printed() itself.
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }

    // Borrowed from the singleton; valid until TearDown destroys the instance.
    SoundController* sound = nullptr;
    std::string banner;
};

TEST_F(SoundControllerTest, StartsTheSessionAndOpenAlWithSixteenSources) {
    EXPECT_EQ(banner,
              "\n------- Sound Initialization -------\n...Initializing AudioSession\nOtherMusicPlaying = 0\n"
              "...Initializing OpenAL subsystem\n------------------------------------\n");
    EXPECT_TRUE(gw::AudioSession::shared().isActive());
    // The pool is created whole at the start, and the effects tests rely on its order: an effect
    // takes the first idle entry of Sources().
    for (ALuint source : sound->Sources()) EXPECT_TRUE(alIsSource(source)) << source;
    EXPECT_EQ(sound->SFXVolume(), 1.0f);
}

TEST_F(SoundControllerTest, EffectsLoadIntoBuffersAsLibsndfileReadsThem) {
    for (const auto& [id, name] : kCues) {
        sound->LoadSound(id, name, "caff");
        const ALuint buffer = sound->EffectBuffer(id);
        ASSERT_NE(buffer, 0u) << name;
        SF_INFO info{};
        // Built straight from the bundle directory and not through FileUtil, so the expected
        // values do not depend on the engine's own path lookup.
        const std::string path = std::string(std::getenv("GW_BUNDLE_DIR")) + "/" + name + ".caff";
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_TRUE(file) << path;
        // sf_open has already filled info from the file's header. No samples are read here, so the
        // handle can be closed at once.
        sf_close(file);
        ALint frequency = 0, channels = 0, bits = 0, size = 0;
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_SIZE, &size);
        EXPECT_EQ(frequency, info.samplerate) << name;
        EXPECT_EQ(channels, info.channels) << name;
        // The buffer is expected to hold 16-bit samples whatever the file itself stores.
        EXPECT_EQ(bits, 16) << name;
        // A frame has one sample per channel and each sample takes 2 bytes, so 1000 stereo frames
        // give 1000 * 2 * 2 = 4000 bytes. A short read or a wrong sample width would show here.
        EXPECT_EQ(size, info.frames * info.channels * 2) << name;
    }
    // The same resource under another id gets a buffer of its own; loading an id again replaces it.
    sound->LoadSound(7, "ZOMBIE_GROAN_1", "caff");
    EXPECT_NE(sound->EffectBuffer(7), sound->EffectBuffer(6));
    // Remembered before the reload, because afterwards the controller answers only with the new
    // buffer.
    const ALuint old = sound->EffectBuffer(7);
    sound->LoadSound(7, "GUN_COCK", "caff");
    EXPECT_NE(sound->EffectBuffer(7), 0u);
    EXPECT_FALSE(alIsBuffer(old)) << "the replaced buffer is deleted";
}

// Any effect file that cannot be opened as a sound (missing, not a sound, empty) is logged with its
// path (a missing one by its name), and plays nothing.
TEST_F(SoundControllerTest, EffectsThatCannotBeOpenedAreLoggedWithTheirPathAndPlayNothing) {
    // Has to exist before the paths are looked up, since the files written below are found through
    // it.
    engine_test::ScratchBundle bundle;
    bundle.write("noise.caff", {'c', 'a', 'f', 'f', 0, 1, 0, 0, 9, 9});
    bundle.write("empty.caff", {});
    // The path is taken from the engine's own lookup, so the log lines can be compared whole.
    // Being non-empty also shows that these two files are found and fail later, when they are
    // opened.
    const std::string noise = FileUtil::getInstance()->getPathToFile("noise", "caff");
    const std::string empty = FileUtil::getInstance()->getPathToFile("empty", "caff");
    ASSERT_FALSE(noise.empty());
    ASSERT_FALSE(empty.empty());
    engine_test::LogCatcher log;
    sound->LoadSound(30, "NO_SUCH_CUE", "caff");
    sound->LoadSound(31, "noise", "caff");
    sound->LoadSound(32, "empty", "caff");
    const auto& lines = log.lines();
    for (const std::string& what : {std::string("NO_SUCH_CUE.caff"), noise, empty})
        EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR SoundEngine: Cannot open file: " + what), lines.end()) << what;
    // A failed load leaves the id without a buffer, and an id without a buffer plays as 0, the
    // same answer an unknown id gets.
    for (uint32_t id : {30u, 31u, 32u}) {
        EXPECT_EQ(sound->EffectBuffer(id), 0u);
        EXPECT_EQ(sound->PlaySound(id), 0u);
    }
}

// A sound file that opens but whose data cannot be measured (here 100 channels, more than the reader
// takes) logs its size first, then the failed load.
TEST_F(SoundControllerTest, AnEffectWhoseSizeCannotBeReadIsLoggedTwice) {
    // Appends the low bytes of v, lowest first, as RIFF files store numbers: 22050 is 0x5622 and
    // goes out as 22 56 00 00 in four bytes.
    auto le = [](std::vector<uint8_t>& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The data is a single frame: 100 channels of 2 bytes each make 200 bytes.
    const uint32_t channels = 100, rate = 22050, dataBytes = channels * 2;
    std::vector<uint8_t> wav{'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8
    // of the data chunk's header make 36, and with 200 bytes of data 236.
    le(wav, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(c));
    le(wav, 16, 4);
    le(wav, 1, 2);  // PCM
    le(wav, channels, 2);
    le(wav, rate, 4);
    // Bytes per second, 22050 * 200 = 4410000, followed by bytes per frame, 200. These have to
    // agree with the channel count, so that the number of channels is the only unusual thing about
    // the file.
    le(wav, rate * channels * 2, 4);
    le(wav, channels * 2, 2);
    le(wav, 16, 2);
    for (char c : std::string("data")) wav.push_back(static_cast<uint8_t>(c));
    le(wav, dataBytes, 4);
    wav.resize(wav.size() + dataBytes, 0);
    engine_test::ScratchBundle bundle;
    bundle.write("crowd.caff", wav);
    const std::string path = FileUtil::getInstance()->getPathToFile("crowd", "caff");
    engine_test::LogCatcher log;
    sound->LoadSound(33, "crowd", "caff");
    const auto& lines = log.lines();
    const auto size = std::find(lines.begin(), lines.end(), "ERROR: cannot file file size");
    ASSERT_NE(size, lines.end());
    // The search begins at the size line and not at the start of the log, so it passes only when
    // the failed load is logged after it.
    EXPECT_NE(std::find(size, lines.end(), "ERROR SoundEngine: Cannot load sound: " + path), lines.end());
    EXPECT_EQ(sound->EffectBuffer(33), 0u);
}

// With no audio device at all, every later step of the start says that it failed; the game goes on
// without sound. (In a process of its own: OpenAL chooses its back-end once a process.)
TEST(SoundControllerWithoutADevice, EveryLaterStepOfTheStartReportsItsFailure) {
    // The block runs in a child process whose failed expectations would not reach this one, so the
    // whole comparison is folded into the exit code, 0 for a match. The text also goes to stderr,
    // where gtest shows it if the exit code is wrong. The expected lines are one for the device,
    // one for the context and one for each of the 16 sources; playing must then answer 0.
    EXPECT_EXIT(
        {
            ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            testing::internal::CaptureStdout();
            SoundController* controller = SoundController::getInstance();
            const std::string out = testing::internal::GetCapturedStdout();
            std::string expected =
                "\n------- Sound Initialization -------\n...Initializing AudioSession\nOtherMusicPlaying = 0\n"
                "...Initializing OpenAL subsystem\nFailed to alcOpenDevice\nFailed to alcCreateContext\n";
            for (int i = 0; i < 16; ++i) expected += "Error Allocating AL sound sources\n";
            expected += "------------------------------------\n";
            const bool silent = controller->PlaySound(1) == 0;
            SoundController::destroyInstance();
            std::fprintf(stderr, "%s", out.c_str());
            std::exit(out == expected && silent ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(SoundControllerTest, PlayingAnEffectUsesAnIdleSourceWithTheGivenGainAndPitch) {
    sound->LoadSound(17, "COP_ZOMBIE_DIE_A", "caff");
    // At volume 0 both forms of PlaySound answer 0 and take no source. The id 99, which was never
    // loaded, does the same. The check for source 0 further down proves it, since a source in use
    // would have pushed the effect on to the next.
    sound->SetSFXVolume(0);
    EXPECT_EQ(sound->PlaySound(17), 0u);
    EXPECT_EQ(sound->PlaySound(17, 1, 1, false), 0u);
    sound->SetSFXVolume(0.5f);
    EXPECT_EQ(sound->PlaySound(99), 0u);
    const ALuint source = sound->PlaySound(17);
    ASSERT_EQ(source, sound->Sources()[0]);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(static_cast<ALuint>(sourceInt(source, AL_BUFFER)), sound->EffectBuffer(17));
    ALfloat gain = 0, pitch = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    alGetSourcef(source, AL_PITCH, &pitch);
    // The short form plays at the effects volume and at normal pitch.
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
    // The first effect is still sounding, so the search passes over source 0 and takes the next
    // one. The third argument is the pitch.
    const ALuint second = sound->PlaySound(17, 0.8f, 1.5f, false);
    EXPECT_EQ(second, sound->Sources()[1]);
    alGetSourcef(second, AL_PITCH, &pitch);
    EXPECT_FLOAT_EQ(pitch, 1.5f);
    alSourceStopv(2, sound->Sources().data());
}

TEST_F(SoundControllerTest, ASeventeenthEffectCutsOffSourceZero) {
    sound->LoadSound(10, "COP_WALK_1", "caff");
    sound->LoadSound(18, "GUN_COCK", "caff");
    // The effects loop, so none can finish while the pool fills up, and every call has to take the
    // next source in order.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(sound->PlaySound(10, 1, 1, true), sound->Sources()[static_cast<size_t>(i)]);
    // With no idle source left, source 0 is taken over whatever it is playing. The caller gets a
    // valid source, not 0.
    EXPECT_EQ(sound->PlaySound(18, 1, 1, false), sound->Sources()[0]);
    EXPECT_EQ(static_cast<ALuint>(sourceInt(sound->Sources()[0], AL_BUFFER)), sound->EffectBuffer(18));
    EXPECT_EQ(sourceInt(sound->Sources()[0], AL_SOURCE_STATE), AL_PLAYING);
    // The looping setting of the cut-off effect does not stay with the source.
    EXPECT_EQ(sourceInt(sound->Sources()[0], AL_LOOPING), AL_FALSE);
    // The last source still plays, so only source 0 was given up.
    EXPECT_EQ(sourceInt(sound->Sources()[15], AL_SOURCE_STATE), AL_PLAYING);
    alSourceStopv(SoundController::kSourceCount, sound->Sources().data());
}

TEST_F(SoundControllerTest, MusicPlaysLoopsStopsAndEndsOnTheVirtualClock) {
    sound->LoadMusic(1, "8bit", "mp3");
    sound->PlayMusic(1, true);
    gw::MusicPlayer* looping = sound->MusicPlayer();
    ASSERT_TRUE(looping);
    EXPECT_TRUE(looping->isPlaying());
    // Looping is passed on as -1, repeat without end, and a single play as 0, no repeats after the
    // first.
    EXPECT_EQ(looping->numberOfLoops(), -1);
    EXPECT_FLOAT_EQ(looping->volume(), 1.0f);
    loop().advance(200);
    EXPECT_TRUE(looping->isPlaying());

    // An unknown key is turned down before the current player is touched: the same player goes on
    // playing.
    EXPECT_EQ(printed([&] { sound->PlayMusic(7, false); }), "No Path for Key 7 found\n");
    EXPECT_EQ(sound->MusicPlayer(), looping);
    EXPECT_TRUE(looping->isPlaying());

    sound->PauseMusic();
    EXPECT_FALSE(looping->isPlaying());
    sound->ResumeMusic();
    EXPECT_TRUE(looping->isPlaying());
    sound->StopMusic();
    EXPECT_FALSE(looping->isPlaying());

    sound->PlayMusic(1, false);
    // Asked for again, because a new PlayMusic may have replaced the player; looping is not used
    // past this point.
    gw::MusicPlayer* once = sound->MusicPlayer();
    EXPECT_EQ(once->numberOfLoops(), 0);
    // A second beyond the track's own length, so the end is certain to have been reached on the
    // virtual clock.
    loop().advance(once->duration() + 1);
    EXPECT_FALSE(once->isPlaying());
}

TEST_F(SoundControllerTest, MissingOrBrokenMusicIsReportedAndPlaysNothing) {
    engine_test::ScratchBundle bundle;
    bundle.write("noise.mp3", {'I', 'D', '3', 1, 2, 3});
    engine_test::LogCatcher log;
    sound->LoadMusic(5, "nothing", "mp3");
    sound->LoadMusic(6, "noise", "mp3");
    // A missing file is told when it is asked to play, by its key.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(printed([&] { sound->PlayMusic(5, true); }), "No Path for Key 5 found\n");
    sound->PlayMusic(6, true);
    // The system's line stands as it is; the platform's reason follows on its own line.
    const std::vector<std::string>& lines = log.lines();
    auto failed = std::find(lines.begin(), lines.end(), "ERROR SoundManager: Could not play music for key '6'");
    ASSERT_NE(failed, lines.end());
    // failed[1] reads the element after the match, so the log must be known to hold one before it
    // is used.
    ASSERT_NE(failed + 1, lines.end());
    EXPECT_NE(failed[1].find("noise.mp3"), std::string::npos) << failed[1];
    // The failed play leaves no player at all. The three calls after it check that stopping,
    // pausing and resuming accept that state.
    EXPECT_EQ(sound->MusicPlayer(), nullptr);
    sound->StopMusic();
    sound->PauseMusic();
    sound->ResumeMusic();
}

TEST_F(SoundControllerTest, TheTrackListMovesOnWhenATrackEnds) {
    sound->LoadMusic(1, "8bit", "mp3");
    // Both keys name the same file, so one length serves for both tracks.
    sound->LoadMusic(2, "8bit", "mp3");
    sound->SetTrackList({1, 2});
    sound->StartPlayList(false, true);
    gw::MusicPlayer* first = sound->MusicPlayer();
    ASSERT_TRUE(first);
    // Copied out before time moves on, since first may no longer be the controller's player once
    // the next track has started.
    const double length = first->duration();
    // Half a second past the end of the first track, so the second should be playing. The next
    // advance goes the same distance, which ends about a second past the second track's end.
    loop().advance(length + 0.5);
    gw::MusicPlayer* second = sound->MusicPlayer();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isPlaying());
    loop().advance(length + 0.5);
    // Past the end of the list, repeat starts it again.
    ASSERT_TRUE(sound->MusicPlayer());
    EXPECT_TRUE(sound->MusicPlayer()->isPlaying());
}

TEST_F(SoundControllerTest, AnInterruptionPausesTheMusicItStoppedAndResumesOnlyThat) {
    sound->LoadMusic(1, "8bit", "mp3");
    sound->PlayMusic(1, true);
    gw::AudioSession& session = gw::AudioSession::shared();
    std::string out = printed([&] { session.beginInterruption(); });
    EXPECT_EQ(out, "Session interrupted! --- Begin Interruption ---\nAudio interrupted.\n");
    // The interruption both silences the music and deactivates the session; the end of it has to
    // bring back both.
    EXPECT_FALSE(sound->MusicPlayer()->isPlaying());
    EXPECT_FALSE(session.isActive());
    out = printed([&] { session.endInterruption(); });
    EXPECT_EQ(out,
              "Session interrupted! --- End Interruption ---\nAudio restored.\nAudioSessionSetActive( true ) "
              "succeeded.\n");
    EXPECT_TRUE(sound->MusicPlayer()->isPlaying());
    EXPECT_TRUE(session.isActive());

    // Music the player had turned off stays off after a phone call.
    sound->StopMusic();
    // The same pair of events with nothing playing at the start. The controller has to remember
    // whether the interruption was what stopped the music, or this would start it again. The
    // printed lines are checked above and dropped here.
    printed([&] {
        session.beginInterruption();
        session.endInterruption();
    });
    EXPECT_FALSE(sound->MusicPlayer()->isPlaying());
}

TEST_F(SoundControllerTest, TheChosenPlaylistOfTheDevicePlaysUntilTheGamePlaysItsOwnMusic) {
    // The picker is shown as a popup, so the interface starts from a clean state as well as the
    // sound.
    gw::Application::shared().reset();
    gw::PopupPresenter::reset();
    gw::Application::shared().setStatusBarOrientation(gw::InterfaceOrientation::LandscapeRight);
    gw::MusicLibrary::shared().addPlaylist({"Workout", {"a"}});
    gw::MusicLibrary::shared().addPlaylist({"Road", {"b", "c"}});
    gw::LibraryMusicPlayer& library = gw::LibraryMusicPlayer::application();

    // Without a selected playlist the call does nothing: the library player stays stopped and the
    // controller does not claim to be playing.
    sound->PlayIpodMusic();  // nothing chosen yet
    EXPECT_EQ(library.playbackState(), gw::LibraryMusicPlayer::State::Stopped);
    EXPECT_FALSE(sound->IpodMusicPlaying());

    sound->LoadMusic(1, "8bit", "mp3");
    // The game's music is running before the picker opens, so that the choice can be seen to stop
    // it.
    sound->PlayMusic(1, true);
    sound->ShowIpodPlayListPicker();
    gw::ViewDriver driver;
    auto* picker = driver.findOfType<QLAlertTableView>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->title(), "Select Playlist");
    EXPECT_EQ(picker->data(), (std::vector<std::string>{"Workout", "Road"}));
    // Row 1 of section 0 is Road, the second playlist added. The row is used directly as the index
    // into the library, so the picker's order and the library's must stay the same. The tap itself
    // starts the music; no further call is needed.
    std::string out = printed([&] { EXPECT_TRUE(driver.tapTableRow(picker->table(), gw::IndexPath{0, 1})); });
    EXPECT_NE(out.find("IPOD Play Music OtherMusicPlaying = 0\n"), std::string::npos);
    EXPECT_EQ(sound->SelectedPlaylist(), 1);
    ASSERT_TRUE(library.queue());
    EXPECT_EQ(library.queue()->name, "Road");
    EXPECT_EQ(library.repeatMode(), gw::LibraryMusicPlayer::RepeatMode::All);
    EXPECT_EQ(library.playbackState(), gw::LibraryMusicPlayer::State::Playing);
    EXPECT_TRUE(sound->IpodMusicPlaying());
    EXPECT_TRUE(sound->OtherMusicActive());
    EXPECT_FALSE(sound->MusicPlayer()->isPlaying());
    // The session category follows the owner of the music: Ambient while the device's playlist
    // plays, and SoloAmbient again once the game plays its own.
    EXPECT_EQ(gw::AudioSession::shared().category(), gw::AudioSession::Category::Ambient);

    sound->PauseIpodMusic();
    EXPECT_EQ(library.playbackState(), gw::LibraryMusicPlayer::State::Paused);
    sound->ResumeIpodMusic();
    EXPECT_EQ(library.playbackState(), gw::LibraryMusicPlayer::State::Playing);

    // The game's own music takes over completely: it stops the library player, clears both flags
    // and changes the category back before its track counts as playing.
    printed([&] { sound->PlayMusic(1, true); });
    EXPECT_EQ(library.playbackState(), gw::LibraryMusicPlayer::State::Stopped);
    EXPECT_FALSE(sound->IpodMusicPlaying());
    EXPECT_FALSE(sound->OtherMusicActive());
    EXPECT_EQ(gw::AudioSession::shared().category(), gw::AudioSession::Category::SoloAmbient);
    EXPECT_TRUE(sound->MusicPlayer()->isPlaying());
    loop().advance(0.5);
}

}  // namespace
