/*
 * Forwards each event to its callback if set, whatever the success flag says.
 */
#include "engine/sound/PlaybackNotification.h"

void PlaybackNotification::didSelectRowAtIndex(int row, gw::Object*) {
    if (mPlaylistChosen) mPlaylistChosen(row);
}

void PlaybackNotification::musicPlayerDidFinishPlaying(gw::MusicPlayer&, bool) {
    if (mTrackEnded) mTrackEnded();
}
