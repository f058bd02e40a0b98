/*
 * Plays short effects through OpenAL and one music track at a time through a music player, and
 * shares the audio session with the device's own music. LoadSound turns a file into a buffer kept
 * by id, and PlaySound attaches that buffer to a source from a fixed pool. LoadMusic notes a path
 * that PlayMusic opens later; the end of a track comes back through playerDelegate to NextTrack,
 * which moves the track list on. PlayMusic and PlayIpodMusic use otherMusicActive to decide
 * whether the session must change category. That change has a fixed order: release the context,
 * deactivate, set the category, activate, make the context current again.
 */
#include "engine/sound/SoundController.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/QuillonController.h"
#include "engine/utility/FileUtil.h"
#include "engine/video/QLAlertTableView.h"
#include "platform/foundation/Log.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/LibraryMusicPlayer.h"
#include "platform/media/MusicLibrary.h"
#include "platform/media/SoundFile.h"

namespace {

using MixerOutputRateFn = ALvoid (*)(ALdouble);

// Some OpenAL implementations let the application choose the mixer's output rate; the effects are
// 22050 Hz, so mixing at that rate costs least. Looked up once; absent elsewhere.
void setMixerOutputRate(ALdouble rate) {
    static const MixerOutputRateFn fn =
        reinterpret_cast<MixerOutputRateFn>(alcGetProcAddress(nullptr, "alcMacOSXMixerOutputRate"));
    if (fn) fn(rate);
}

// Set while the own music was playing when an interruption began, so that its end resumes only music
// that the interruption stopped.
bool musicPausedByInterruption = false;

}  // namespace

SoundController* SoundController::instance = nullptr;

SoundController* SoundController::getInstance() {
    if (!instance) instance = new SoundController();
    return instance;
}

// With the pointer null, interruptionListener ignores later calls and the next getInstance builds
// a new controller.
void SoundController::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// Both callbacks capture `this`, so the delegate must not outlive the controller that owns it.
// Failures are printed and construction goes on, which is why LoadSound and the destructor test
// the context before using it.
SoundController::SoundController()
    : playerDelegate(std::make_unique<PlaybackNotification>(
          // The picker's row becomes the selected playlist, which then plays.
          [this](int row) {
              SetSelectedPlaylist(row);
              PlayIpodMusic();
          },
          [this] { NextTrack(); })) {
    std::printf("\n------- Sound Initialization -------\n");
    std::printf("...Initializing AudioSession\n");
    gw::AudioSession& session = gw::AudioSession::shared();
    // The listener is a static function that finds the controller through `instance`. That is
    // still null while the constructor runs, so an interruption arriving now is ignored.
    session.initialize(&SoundController::interruptionListener);
    otherMusicActive = session.otherAudioIsPlaying() ? 1 : 0;
    std::printf("OtherMusicPlaying = %d\n", static_cast<int>(otherMusicActive));
    // The category is chosen before the session is activated; with no other audio playing it is
    // left as it is.
    if (otherMusicActive) {
        session.setCategory(gw::AudioSession::Category::Ambient);
        deviceMusicPlaying = true;
    }
    session.setActive(true);

    std::printf("...Initializing OpenAL subsystem\n");
    gw::prepareAudioOutput();
    device = alcOpenDevice(nullptr);
    if (!device) std::printf("Failed to alcOpenDevice\n");
    setMixerOutputRate(22050.0);
    // Without a device the later steps run all the same: OpenAL refuses each (no device, no context)
    // and each failure is printed.
    context = alcCreateContext(device, nullptr);
    if (!context) std::printf("Failed to alcCreateContext\n");
    // Clears an error left by the context's creation, so that the test below reports on
    // alcMakeContextCurrent alone.
    alcGetError(device);
    alcMakeContextCurrent(context);
    if (alcGetError(device) != ALC_NO_ERROR) std::printf("Failed to alcMakeContextCurrent\n");
    // Sources are generated one at a time, so a failure is printed for that source and the rest
    // are still tried.
    for (ALuint& source : sources) {
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) std::printf("Error Allocating AL sound sources\n");
    }
    std::printf("------------------------------------\n");
    std::fflush(stdout);
}

// Teardown runs in the reverse order of use. The player is cut from the delegate before either
// goes. The context must be current while sources and buffers are deleted, and sources go first
// because OpenAL refuses to delete a buffer that is still attached. The context is then released
// before it is destroyed, and the device is closed last, since it cannot close while it has a
// context.
SoundController::~SoundController() {
    if (musicPlayer) {
        musicPlayer->stop();
        musicPlayer->setDelegate(nullptr);
        musicPlayer.reset();
    }
    gw::AudioSession::shared().initialize({});
    if (context) {
        alcMakeContextCurrent(context);
        for (ALuint source : sources) {
            if (source) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
        }
        for (auto& [id, buffer] : effectBuffers) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

// A failure is printed and the callers carry on. The mask keeps the low 16 bits of the status: -50
// prints as 0xffce.
void SoundController::activateSession() {
    const int status = gw::AudioSession::shared().setActive(true);
    if (status != gw::AudioSession::kOk) {
        std::printf("AudioSessionSetActive( true ) failed: 0x%x\n", static_cast<unsigned>(status) & 0xFFFFu);
    } else {
        std::printf("AudioSessionSetActive( true ) succeeded.\n");
    }
}

void SoundController::makeContextCurrent() { alcMakeContextCurrent(context); }

// 0 can stand for "not loaded" because OpenAL does not hand out 0 as the name of a generated
// buffer.
ALuint SoundController::EffectBuffer(uint32_t id) const {
    auto it = effectBuffers.find(id);
    return it == effectBuffers.end() ? 0 : it->second;
}

// The new buffer is filled and checked before the one already stored under `id` is touched, so a
// failed load leaves the earlier sound playable.
void SoundController::LoadSound(uint32_t id, const std::string& name, const std::string& ext) {
    const std::string path = FileUtil::getInstance()->getPathToFile(name, ext);
    std::string error;
    bool opened = false;
    bool sized = false;
    std::optional<gw::PcmSound> sound =
        path.empty() ? std::nullopt : gw::readSoundFile(path, &error, &opened, &sized);
    if (!opened) {
        // A resource the bundle lacks has no path: its name stands for it.
        gw::logf("ERROR SoundEngine: Cannot open file: %s", path.empty() ? (name + "." + ext).c_str() : path.c_str());
        if (!error.empty()) gw::logf("SoundEngine: %s", error.c_str());
        return;
    }
    // Logged without returning; whether loading goes on depends on `sound`, tested next.
    if (!sized) gw::logf("ERROR: cannot file file size");
    if (!sound) {
        gw::logf("ERROR SoundEngine: Cannot load sound: %s", path.c_str());
        gw::logf("SoundEngine: %s", error.c_str());
        return;
    }
    // The upload below chooses between a mono and a stereo format, so other channel counts are
    // refused here.
    if (sound->channels != 1 && sound->channels != 2) {
        gw::logf("ERROR SoundEngine: Cannot load sound: %s", path.c_str());
        gw::logf("SoundEngine: %d channels", sound->channels);
        return;
    }
    if (!context) {
        gw::logf("ERROR SoundEngine: Cannot load sound: %s", path.c_str());
        gw::logf("SoundEngine: no OpenAL context");
        return;
    }
    // Drops errors left by earlier calls, which the test after the upload would otherwise blame on
    // this file.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The effects are mono 22050 Hz; the file's own format is used so any other file still sounds right.
    alBufferData(buffer, sound->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound->samples.data(),
                 static_cast<ALsizei>(sound->byteCount()), sound->sampleRate);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        gw::logf("ERROR SoundEngine: Cannot load sound: %s", path.c_str());
        gw::logf("SoundEngine: OpenAL error %d", err);
        alDeleteBuffers(1, &buffer);
        return;
    }
    // Loading an id again replaces its buffer. The source is stopped first because OpenAL does not
    // let a playing source change its buffer.
    if (ALuint old = EffectBuffer(id)) {
        // A source still holding the old buffer would keep it from being deleted.
        for (ALuint source : sources) {
            ALint attached = 0;
            alGetSourcei(source, AL_BUFFER, &attached);
            if (static_cast<ALuint>(attached) == old) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
        }
        alDeleteBuffers(1, &old);
    }
    effectBuffers[id] = buffer;
}

// Takes the first source that is not playing; a paused one counts as free. When all are playing,
// the answer is the first source, so further effects keep replacing the sound there.
ALuint SoundController::NextAvailableSource() const {
    for (ALuint source : sources) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return source;
    }
    return sources[0];
}

// Answers the source used, or 0 when nothing was started: effects muted, unknown id or an OpenAL
// error. `gain` is applied as given and not scaled by effectVolume, yet an effectVolume of 0
// silences this call even with a gain of 1.
ALuint SoundController::PlaySound(uint32_t id, float gain, float pitch, bool loop) {
    if (effectVolume == 0.0f) return 0;
    // An old error left pending would make the test before alSourcePlay reject a good source.
    alGetError();
    auto it = effectBuffers.find(id);
    if (it == effectBuffers.end()) return 0;
    const ALuint source = NextAvailableSource();
    // A busy source (all 16 playing) is cut off; a playing source cannot change its buffer.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    // Set either way: a source that once looped must not loop the next effect it plays.
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        std::printf("ERROR SoundManager: %d \n", err);
        return 0;
    }
    alSourcePlay(source);
    return source;
}

ALuint SoundController::PlaySound(uint32_t id) { return PlaySound(id, effectVolume, 1.0f, false); }

// Nothing is opened here, so a resource that cannot be found shows up when PlayMusic meets the
// empty path.
void SoundController::LoadMusic(uint32_t id, const std::string& name, const std::string& ext) {
    musicPaths[id] = FileUtil::getInstance()->getPathToFile(name, ext);
}

void SoundController::PlayMusic(uint32_t id, bool loop) {
    gw::AudioSession& session = gw::AudioSession::shared();
    // Takes the audio back from the device's music. StopIpodMusic must run while otherMusicActive
    // is still set, because it does nothing otherwise. The block comes before the path lookup, so
    // device music stops even for an id without a path.
    if (otherMusicActive) {
        StopIpodMusic();
        alcMakeContextCurrent(nullptr);
        session.setActive(false);
        session.setCategory(gw::AudioSession::Category::SoloAmbient);
        activateSession();
        makeContextCurrent();
        otherMusicActive = 0;
    }
    auto it = musicPaths.find(id);
    if (it == musicPaths.end() || it->second.empty()) {
        std::printf("No Path for Key %d found\n", static_cast<int>(id));
        return;
    }
    // Each track gets a new player. The old one is stopped and cut from the delegate before it
    // goes, so it can no longer report an end of track to NextTrack.
    if (musicPlayer) {
        musicPlayer->stop();
        musicPlayer->setDelegate(nullptr);
        musicPlayer.reset();
    }
    std::string error;
    musicPlayer = gw::MusicPlayer::create(it->second, &error);
    if (!musicPlayer) {
        gw::logf("ERROR SoundManager: Could not play music for key '%d'", static_cast<int>(id));
        if (!error.empty()) gw::logf("SoundManager: %s", error.c_str());
        return;
    }
    musicPlayer->setDelegate(playerDelegate.get());
    if (loop) musicPlayer->setNumberOfLoops(-1);
    musicPlayer->setVolume(musicVolume);
    musicPlayer->play();
}

// The player is kept after stopping, so ResumeMusic still has one to play until PlayMusic replaces
// it.
void SoundController::StopMusic() {
    if (musicPlayer) musicPlayer->stop();
}

void SoundController::PauseMusic() {
    if (musicPlayer) musicPlayer->pause();
}

void SoundController::ResumeMusic() {
    if (musicPlayer) musicPlayer->play();
}

// Shuffling reorders trackList itself, so the earlier order is lost. NextTrack comes back here to
// repeat, which shuffles the list anew for each round.
void SoundController::StartPlayList(bool shuffleFlag, bool repeatFlag) {
    trackIndex = 0;
    repeat = repeatFlag;
    shuffle = shuffleFlag;
    trackListRunning = true;
    if (shuffle) {
        // Static, so it is seeded once and later shuffles continue the same random sequence.
        static std::mt19937 random{std::random_device{}()};
        std::shuffle(trackList.begin(), trackList.end(), random);
    }
    // An empty list has no first track: reading one would read past the list's end (a crash).
    if (trackList.empty()) return;
    PlayMusic(trackList[0], false);
}

// Runs when a track ends, and does nothing until StartPlayList has been called. With three tracks
// the index goes 0, 1, 2; at 3 the list starts over if `repeat` is set, and otherwise no further
// track is started.
void SoundController::NextTrack() {
    if (!trackListRunning) return;
    ++trackIndex;
    if (trackIndex < static_cast<int>(trackList.size())) {
        PlayMusic(trackList[static_cast<size_t>(trackIndex)], false);
    } else if (repeat) {
        StartPlayList(shuffle, true);
    }
}

// The chosen row comes back through playerDelegate to the constructor's first callback.
// PlayIpodMusic uses that row as an index into the library's playlists, so the names must stay in
// the library's order, with none sorted or left out.
void SoundController::ShowIpodPlayListPicker() {
    std::vector<std::string> names;
    for (const gw::Playlist& playlist : gw::MusicLibrary::shared().playlists()) names.push_back(playlist.name);
    auto picker = QLAlertTableView::initWithCaller(playerDelegate.get(), names, "Select Playlist", nullptr,
                                                   QuillonController::getInstance()->IsLandscape());
    picker->show();
}

// A cancelled picker gives row -1 and ends at the first test. Both tests come before StopMusic, so
// a refused row leaves the engine's music playing.
void SoundController::PlayIpodMusic() {
    if (selectedPlaylist < 0) return;
    gw::LibraryMusicPlayer& player = gw::LibraryMusicPlayer::application();
    // The library may have lost playlists since the row was chosen (or a caller set a row it never
    // had): queueing a playlist that is not there would read past the library's list (a crash).
    if (static_cast<size_t>(selectedPlaylist) >= gw::MusicLibrary::shared().playlists().size()) {
        gw::logf("SoundController: the music library has no playlist %d", selectedPlaylist);
        return;
    }
    StopMusic();
    std::printf("IPOD Play Music OtherMusicPlaying = %d\n", static_cast<int>(otherMusicActive));
    // Skipped when device music already has the session, so changing from one playlist to another
    // does not interrupt the effects' context.
    if (!otherMusicActive) {
        gw::AudioSession& session = gw::AudioSession::shared();
        alcMakeContextCurrent(nullptr);
        session.setActive(false);
        session.setCategory(gw::AudioSession::Category::Ambient);
        activateSession();
        makeContextCurrent();
    }
    player.setQueue(static_cast<size_t>(selectedPlaylist));
    player.setShuffleMode(gw::LibraryMusicPlayer::ShuffleMode::Default);
    player.setRepeatMode(gw::LibraryMusicPlayer::RepeatMode::All);
    player.play();
    // Set after the session change, since the test above needs the old value. From here on the
    // pause, resume and stop methods below take effect, and the next PlayMusic takes the audio
    // back.
    otherMusicActive = 1;
    deviceMusicPlaying = true;
}

// otherMusicActive stays set; clearing it would make ResumeIpodMusic return at its first test.
void SoundController::PauseIpodMusic() {
    if (!otherMusicActive) return;
    deviceMusicPlaying = false;
    gw::LibraryMusicPlayer::application().pause();
}

void SoundController::ResumeIpodMusic() {
    if (!otherMusicActive) return;
    deviceMusicPlaying = true;
    gw::LibraryMusicPlayer::application().play();
}

// Leaves otherMusicActive to its caller: PlayMusic clears it once the session has changed over.
void SoundController::StopIpodMusic() {
    if (!otherMusicActive) return;
    deviceMusicPlaying = false;
    gw::LibraryMusicPlayer::application().stop();
}

// Asks the session afresh whether other audio is playing, then sets the category before
// activating. The context is made current last, once the session has been activated.
void SoundController::Resume() {
    gw::AudioSession& session = gw::AudioSession::shared();
    otherMusicActive = session.otherAudioIsPlaying() ? 1 : 0;
    std::printf("OtherMusicPlaying = %d\n", static_cast<int>(otherMusicActive));
    if (otherMusicActive) {
        session.setCategory(gw::AudioSession::Category::Ambient);
        deviceMusicPlaying = true;
    }
    activateSession();
    makeContextCurrent();
    otherMusicActive = 0;
}

// Begin pauses the music, releases the context and deactivates the session; End goes the other
// way, so the session and context are back before music restarts. Other states are printed as an
// end and then ignored.
void SoundController::interruptionListener(gw::AudioSession::Interruption state) {
    SoundController* self = instance;
    if (!self) return;
    gw::AudioSession& session = gw::AudioSession::shared();
    if (state == gw::AudioSession::Interruption::Begin) {
        std::printf("Session interrupted! --- %s ---\n", "Begin Interruption");
        std::printf("Audio interrupted.\n");
        // Must be read before PauseMusic, after which the player would no longer count as playing.
        musicPausedByInterruption = self->musicPlayer && self->musicPlayer->isPlaying();
        self->PauseMusic();
        self->PauseIpodMusic();
        alcMakeContextCurrent(nullptr);
        session.setActive(false);
        return;
    }
    std::printf("Session interrupted! --- %s ---\n", "End Interruption");
    if (state != gw::AudioSession::Interruption::End) return;
    std::printf("Audio restored.\n");
    self->activateSession();
    self->makeContextCurrent();
    if (self->device && alcGetError(self->device) != ALC_NO_ERROR) std::printf("Failed to alcMakeContextCurrent\n");
    if (musicPausedByInterruption) self->ResumeMusic();
    // Cleared so that a second End without a Begin does not start the music again.
    musicPausedByInterruption = false;
    self->ResumeIpodMusic();
}
