/*
 * Keeps a queued playlist and a playback state that moves between stopped, playing and paused; no
 * sound is produced.
 */
#include "platform/media/LibraryMusicPlayer.h"

namespace gw {

LibraryMusicPlayer& LibraryMusicPlayer::application() {
    static LibraryMusicPlayer player;
    return player;
}

bool LibraryMusicPlayer::setQueue(size_t index) {
    const auto& lists = MusicLibrary::shared().playlists();
    if (index >= lists.size()) return false;
    // The queue is a copy, so later changes to the library do not reach it.
    queue_ = lists[index];
    return true;
}

void LibraryMusicPlayer::play() {
    if (queue_ && !queue_->items.empty()) state_ = State::Playing;
}

void LibraryMusicPlayer::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void LibraryMusicPlayer::stop() { state_ = State::Stopped; }

}  // namespace gw
