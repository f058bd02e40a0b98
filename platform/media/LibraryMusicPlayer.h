#pragma once
// The device's own music player (the one that plays the music library) in place of the phone's. It
// keeps the queue, the modes and the playback state the application sets; with no music library on
// Linux there is nothing to hear, and a player with an empty queue stays stopped.

#include <optional>

#include "platform/media/MusicLibrary.h"

namespace gw {

class LibraryMusicPlayer {
public:
    enum class State { Stopped, Playing, Paused };
    enum class ShuffleMode { Default, Off, Songs };
    enum class RepeatMode { Default, None, One, All };

    // The application's music player, one a process. Main thread only.
    static LibraryMusicPlayer& application();

    // Queues the library's playlist at `index`; answers false, leaving the queue as it was, when there
    // is no such playlist.
    bool setQueue(size_t index);
    // The queued playlist, if any.
    const std::optional<Playlist>& queue() const { return queue_; }

    void setShuffleMode(ShuffleMode mode) { shuffle_ = mode; }
    ShuffleMode shuffleMode() const { return shuffle_; }
    void setRepeatMode(RepeatMode mode) { repeat_ = mode; }
    RepeatMode repeatMode() const { return repeat_; }

    // Playing needs a non-empty queue; without one the player stays stopped.
    void play();
    void pause();
    void stop();
    State playbackState() const { return state_; }

    // Back to the state of a fresh process.
    void resetForTesting() { *this = LibraryMusicPlayer(); }

private:
    LibraryMusicPlayer() = default;
    std::optional<Playlist> queue_;
    ShuffleMode shuffle_ = ShuffleMode::Default;
    RepeatMode repeat_ = RepeatMode::Default;
    State state_ = State::Stopped;
};

}  // namespace gw
