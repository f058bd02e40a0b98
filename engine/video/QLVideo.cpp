/*
 * Runs one movie at a time through a shared object. PlayMovie only prepares the player; the
 * observer starts playback once the preload is reported, and clears the state at the end so that
 * another movie can start.
 */
#include "engine/video/QLVideo.h"

#include "platform/ui/Window.h"

QLVideo* QLVideo::instance = nullptr;

QLVideo* QLVideo::getInstance() {
    if (!instance) instance = new QLVideo();
    return instance;
}

void QLVideo::destroyInstance() {
    delete instance;
    instance = nullptr;
}

QLVideo::QLVideo() : observer(std::make_unique<VideoPlaybackNotification>()) {
    VideoPlaybackNotification* o = observer.get();
    gw::NotificationCenter::defaultCenter().addObserver(
        gw::kWindowDidBecomeKeyNotification, nullptr, [o](const gw::Notification& n) { o->handleKeyWindowChanged(n); },
        observer.get());
}

QLVideo::~QLVideo() {
    // The registered callbacks hold a plain pointer to the observer, so they must go before it is
    // freed.
    gw::NotificationCenter::defaultCenter().removeOwner(observer.get());
    if (skipButton) skipButton->removeFromSuperview();
    if (player) {
        player->setDelegate(nullptr);
        player->stop();
    }
}

bool QLVideo::PlayMovie(const std::string& path, bool allowSkip) {
    if (moviePlaying) return false;
    player = gw::MoviePlayer::create(path);
    moviePlaying = true;
    skipAllowed = allowSkip;
    gw::NotificationCenter& center = gw::NotificationCenter::defaultCenter();
    VideoPlaybackNotification* o = observer.get();
    // Both registrations precede prepareToPlay, so that even a preload finishing at once is heard;
    // without it playback would not start.
    center.addObserver(gw::MoviePlayer::kPreloadDidFinishNotification, player.get(),
                       [o](const gw::Notification& n) { o->movieDidFinishPreLoad(n); }, o);
    center.addObserver(gw::MoviePlayer::kPlaybackDidFinishNotification, player.get(),
                       [o](const gw::Notification& n) { o->movieDidFinish(n); }, o);
    player->prepareToPlay();
    return true;
}
