/*
 * Receives events from platform controls and client libraries and turns them into changes of the
 * game's globals, sound calls or view changes. Callbacks with an unexpected object type are
 * ignored by the name lookups, and the settings handlers ignore a null sender.
 */
#include "game/app/MPNotification.h"

#include "engine/sound/SoundController.h"
#include "game/GameGlobals.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/LobbyScreens.h"
#include "platform/ui/Application.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "promo/view/MQWebView.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/GWUser.h"

namespace gw {

Ref<MPNotification> _notify;

void MPNotification::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) { AnswerLobbySheet(sheet.tag(), index); }

void MPNotification::pickerFinishedWithSelectedUser(GWUser* user) {
    challengeSelected = Ref<GWUser>(user);
    MPStep = 1;
}

void MPNotification::GetGWUserData(Object* resources, Object* key) {
    auto* name = dynamic_cast<NameKey*>(key);
    if (!name) return;
    // Cleared before the result is examined, so a reply without a usable user still allows a new
    // lookup.
    NameLookups.erase(name->key);
    if (auto* users = dynamic_cast<GWPaginatedSeries*>(resources))
        for (const Ref<Object>& object : *users)
            if (auto* user = dynamic_cast<GWUser*>(object.get())) Names[name->key] = user->name();
}

void MPNotification::GetGWUserDataFailed(Object*, Object* key) {
    if (auto* name = dynamic_cast<NameKey*>(key)) NameLookups.erase(name->key);
}

void MPNotification::marqueeDidLoadWithContext(MQWebView* view, Object*) {
    // Without a key window the overlay is not shown.
    if (Window* window = Application::shared().keyWindow()) window->addSubview(view);
}

void MPNotification::marqueeDidFailWithError(MQWebView* view, const std::string&, Object*) {
    view->removeFromSuperview();
}

void MPNotification::marqueeWasDismissedWithContext(MQWebView* view, Object*) { view->removeFromSuperview(); }

void MPNotification::volumeChange(Slider* sender) {
    if (!sender) return;
    const float value = sender->value();
    if (value == volumeLevel) return;
    volumeLevel = value;
    // While sound is off only the level is stored; soundToggle applies it when sound comes back
    // on.
    if (SoundOn) SoundController::getInstance()->SetSFXVolume(volumeLevel);
}

void MPNotification::soundToggle(Switch* sender) {
    if (!sender) return;
    SoundController* sound = SoundController::getInstance();
    if (sender->isOn()) {
        // The volume is restored before the confirmation sound, which would otherwise play at
        // volume 0.
        sound->SetSFXVolume(volumeLevel);
        sound->PlaySound(SND_CONFIRM);
        SoundOn = true;
    } else {
        // Only the controller is muted; volumeLevel keeps the player's setting.
        sound->SetSFXVolume(0);
        SoundOn = false;
    }
}

void MPNotification::musicToggle(Switch* sender) {
    if (!sender) return;
    SoundController* sound = SoundController::getInstance();
    if (sender->isOn()) {
        sound->PlayMusic(MUSIC_THEME, true);
        sound->PlaySound(SND_CONFIRM);
        MusicOn = true;
    } else {
        // Game music and iPod music are stopped separately, and the confirmation is a sound
        // effect, so it still plays afterwards if sound is on.
        sound->StopMusic();
        sound->StopIpodMusic();
        sound->PlaySound(SND_CONFIRM);
        MusicOn = false;
    }
}

}  // namespace gw
