#pragma once
// Full-screen movie playback: plays a movie with the platform's movie player, offers a blinking "SKIP"
// button while it plays, and gives the sound back to the engine when it ends. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/video/VideoPlaybackNotification.h"
#include "platform/media/MoviePlayer.h"
#include "platform/ui/Button.h"

class QLVideo {
public:
    static constexpr const char* kFadeAnimation = "fade";

    // The one instance, made on first use; it starts observing key-window changes.
    static QLVideo* getInstance();
    // Stops observing, drops any movie and forgets the instance. For tests and the end of the process.
    static void destroyInstance();

    // Plays the movie file at `path` full screen; with `allowSkip` a "SKIP" button is offered. Answers
    // false, changing nothing, while another movie plays.
    bool PlayMovie(const std::string& path, bool allowSkip);

    // Movie paths registered by id, for callers that name movies by number.
    std::map<uint32_t, std::string>& Paths() { return paths; }

    bool MoviePlaying() const { return moviePlaying; }
    bool SkipAllowed() const { return skipAllowed; }
    gw::MoviePlayer* Player() const { return player.get(); }
    // The "SKIP" button while it is shown, else null.
    gw::Button* SkipButton() const { return skipButton.get(); }

private:
    friend class VideoPlaybackNotification;
    QLVideo();
    ~QLVideo();
    static QLVideo* instance;

    std::unique_ptr<VideoPlaybackNotification> observer;
    std::map<uint32_t, std::string> paths;
    bool moviePlaying = false;
    bool skipAllowed = false;
    gw::Ref<gw::MoviePlayer> player;
    gw::Ref<gw::Button> skipButton;
};
