#pragma once
// QLVideo's observer: decorates a playing movie with a blinking "SKIP" button when the movie's window
// becomes key, and tidies up when the movie ends.

#include "platform/foundation/NotificationCenter.h"

class VideoPlaybackNotification {
public:
    // The key window changed (the notification's sender is the new key window): while a skippable
    // movie plays, adds the "SKIP" button to it, blinking.
    void handleKeyWindowChanged(const gw::Notification& notification);
    // The "SKIP" button: stops the movie.
    void buttonClick();
    // The movie has loaded: stop hearing preloads and play it.
    void movieDidFinishPreLoad(const gw::Notification& notification);
    // The movie is over: release the player, take the button away, clear the flags and restore the
    // sound (SoundController::Resume).
    void movieDidFinish(const gw::Notification& notification);
};
