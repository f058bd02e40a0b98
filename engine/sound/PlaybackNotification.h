#pragma once
// Hears the music player's end of a track and the playlist picker's choice, and passes them on to
// the two callbacks its owner (the sound controller) gives it: moving the engine's track list on, and
// playing the chosen playlist of the device's music.

#include <functional>

#include "engine/video/QLAlertTableViewDelegate.h"
#include "platform/media/MusicPlayer.h"

class PlaybackNotification : public gw::MusicPlayer::Delegate, public QLAlertTableViewDelegate {
public:
    // `playlistChosen` gets the picker's row (-1: cancelled); `trackEnded` runs when a track has ended.
    PlaybackNotification(std::function<void(int row)> playlistChosen, std::function<void()> trackEnded)
        : mPlaylistChosen(std::move(playlistChosen)), mTrackEnded(std::move(trackEnded)) {}

    void didSelectRowAtIndex(int row, gw::Object* context) override;
    void musicPlayerDidFinishPlaying(gw::MusicPlayer& player, bool successfully) override;

private:
    std::function<void(int row)> mPlaylistChosen;
    std::function<void()> mTrackEnded;
};
