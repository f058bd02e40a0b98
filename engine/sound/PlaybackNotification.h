#pragma once
// Hears the music player's end of a track (moving the engine's track list on) and the playlist
// picker's choice (playing the chosen playlist of the device's music).

#include "engine/video/QLAlertTableViewDelegate.h"
#include "platform/media/MusicPlayer.h"

class PlaybackNotification : public gw::MusicPlayer::Delegate, public QLAlertTableViewDelegate {
public:
    // The picker's row (-1: cancelled) becomes the selected playlist, then SoundController plays it.
    void didSelectRowAtIndex(int row, gw::Object* context) override;
    // A track has ended: SoundController::NextTrack.
    void musicPlayerDidFinishPlaying(gw::MusicPlayer& player, bool successfully) override;
};
