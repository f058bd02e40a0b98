#pragma once
// The sound service: short effects by numeric id through OpenAL with a pool of 16 sources, one music
// track at a time by numeric id through the media layer's music player, and the device's own music
// library (a playlist chosen in a table alert). It also follows the audio session, pausing and resuming
// around interruptions. Failures are printed or logged and leave the service usable. Main thread only.

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/PlaybackNotification.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MusicPlayer.h"

class SoundController {
public:
    static constexpr int kSourceCount = 16;

    // The one instance, made on first use: sets up the audio session, opens the default OpenAL
    // device (after gw::prepareAudioOutput) with a context and makes 16 sources.
    static SoundController* getInstance();
    // Ends the service: releases the music player, deletes sources and buffers, destroys the context
    // and closes the device; the next getInstance makes a new one. For the end of the process and for
    // tests (a music player belongs to the run loop it was made on).
    static void destroyInstance();

    // Loads the effect "<name>.<ext>" of the bundle under `id`, replacing an earlier one. A missing or
    // unreadable file is logged with its path and loads nothing.
    void LoadSound(uint32_t id, const std::string& name, const std::string& ext);
    // Plays effect `id` on the first idle source (all busy: source 0, cutting its sound off) with the
    // gain and pitch, looping when asked. Answers the OpenAL source, or 0 when nothing plays (volume
    // 0, unknown id, OpenAL error).
    ALuint PlaySound(uint32_t id, float gain, float pitch, bool loop);
    // At the effect volume, pitch 1, once.
    ALuint PlaySound(uint32_t id);
    // The gain of PlaySound(id); 0 silences effects. 1 until set.
    void SetSFXVolume(float volume) { effectVolume = volume; }
    float SFXVolume() const { return effectVolume; }

    // Registers the bundle file "<name>.<ext>" as music `id`; nothing is read yet.
    void LoadMusic(uint32_t id, const std::string& name, const std::string& ext);
    // Plays music `id` (from the beginning; without end when `loop`), replacing the current track and
    // taking the audio back from the device's music. An unregistered id prints "No Path for Key %d
    // found" and leaves the current music alone.
    void PlayMusic(uint32_t id, bool loop);
    // Stop, pause or resume the current track, when there is one.
    void StopMusic();
    void PauseMusic();
    void ResumeMusic();
    // The current track's player, or null.
    gw::MusicPlayer* MusicPlayer() const { return musicPlayer.get(); }

    // The engine's own track list: filled with SetTrackList; StartPlayList plays it from the start
    // (shuffled when asked), NextTrack moves on when a track ends (again from the start with repeat).
    void SetTrackList(std::vector<uint32_t> ids) { trackList = std::move(ids); }
    void StartPlayList(bool shuffle, bool repeat);
    void NextTrack();

    // Shows the device's playlists in a table alert titled "Select Playlist"; the choice plays.
    void ShowIpodPlayListPicker();
    // Plays the selected playlist of the device's music (nothing before one was chosen).
    void PlayIpodMusic();
    // Only while the device's music is active.
    void PauseIpodMusic();
    void ResumeIpodMusic();
    void StopIpodMusic();
    bool IpodMusicPlaying() const { return deviceMusicPlaying; }
    int SelectedPlaylist() const { return selectedPlaylist; }
    void SetSelectedPlaylist(int row) { selectedPlaylist = row; }
    bool OtherMusicActive() const { return otherMusicActive != 0; }

    // Restores the audio session and the OpenAL context after a movie.
    void Resume();

    // The 16 sources of the effect pool and the buffer of an effect (0 when not loaded); for tests.
    const std::array<ALuint, kSourceCount>& Sources() const { return sources; }
    ALuint EffectBuffer(uint32_t id) const;

private:
    SoundController();
    ~SoundController();
    static SoundController* instance;
    static void interruptionListener(gw::AudioSession::Interruption state);

    ALuint NextAvailableSource() const;
    void activateSession();
    void makeContextCurrent();

    ALCcontext* context = nullptr;
    ALCdevice* device = nullptr;
    int selectedPlaylist = -1;
    std::unique_ptr<PlaybackNotification> playerDelegate;
    std::map<uint32_t, ALuint> effectBuffers;
    std::map<uint32_t, std::string> musicPaths;
    std::vector<uint32_t> trackList;
    int trackIndex = 0;
    bool trackListRunning = false;
    bool repeat = false;
    bool shuffle = false;
    bool deviceMusicPlaying = false;
    std::array<ALuint, kSourceCount> sources{};
    uint32_t otherMusicActive = 0;
    gw::Ref<gw::MusicPlayer> musicPlayer;
    float musicVolume = 1.0f;
    float effectVolume = 1.0f;
};
