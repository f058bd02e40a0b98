#include "engine/sound/PlaybackNotification.h"

#include "engine/sound/SoundController.h"

void PlaybackNotification::didSelectRowAtIndex(int row, gw::Object*) {
    SoundController* sound = SoundController::getInstance();
    sound->SetSelectedPlaylist(row);
    sound->PlayIpodMusic();
}

void PlaybackNotification::musicPlayerDidFinishPlaying(gw::MusicPlayer&, bool) {
    SoundController::getInstance()->NextTrack();
}
