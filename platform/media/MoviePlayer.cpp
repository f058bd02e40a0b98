/*
 * Imitates a movie player by posting delegate callbacks to the run loop instead of playing
 * anything. play() posts an end report and stop() replaces it with another; both arrive through
 * finish().
 */
#include "platform/media/MoviePlayer.h"

namespace gw {

Ref<MoviePlayer> MoviePlayer::create(std::string path) {
    return Ref<MoviePlayer>::adopt(new MoviePlayer(std::move(path), RunLoop::current()));
}

// Pending reports carry two tags: `this` for the end of the movie, &path_ for the preload.
MoviePlayer::~MoviePlayer() {
    loop_->cancelPerforms(this);
    loop_->cancelPerforms(&path_);
}

void MoviePlayer::prepareToPlay() {
    loop_->performAfterDelay(0.0, [this] {
        Ref<MoviePlayer> keep(this);
        if (delegate_) delegate_->moviePlayerDidFinishPreload(*this);
    }, &path_);
}

void MoviePlayer::play() {
    if (playing_) return;
    playing_ = true;
    loop_->performAfterDelay(0.0, [this] { finish(FinishReason::PlaybackEnded); }, this);
}

void MoviePlayer::stop() {
    if (!playing_) return;
    // Dropping the pending end report first means the delegate hears of one finish, not two. A
    // pending preload report has another tag and survives.
    loop_->cancelPerforms(this);
    loop_->performAfterDelay(0.0, [this] { finish(FinishReason::UserExited); }, this);
}

void MoviePlayer::finish(FinishReason reason) {
    Ref<MoviePlayer> keep(this);
    // Cleared before the delegate is called, so the delegate can call play() again from the
    // callback.
    playing_ = false;
    if (delegate_) delegate_->moviePlayerDidFinish(*this, reason);
}

}  // namespace gw
