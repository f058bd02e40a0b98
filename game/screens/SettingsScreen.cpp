/*
 * Lays platform controls over a drawn backdrop and takes them away when the player leaves.
 * CreateSettingsGUI fills the controls from the current globals, and SettingsComponentsInit keeps
 * a second call from adding them twice; RemoveSettingsGUI clears that flag, so the next visit
 * builds them afresh. Changes made on the controls go straight to _notify, while the drawn buttons
 * are answered inside DoSettingsDraw, which is therefore also where the screen is left.
 */
#include "game/screens/SettingsScreen.h"

#include "engine/font/SpriteFont.h"
#include "engine/input/TouchController.h"
#include "engine/sound/SoundController.h"
#include "engine/texture/TextureController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/MPNotification.h"
#include "game/screens/MenuFrame.h"
#include "game/screens/MenuScreens.h"
#include "game/sprites/SpriteSheet.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"

namespace gw {

namespace {

constexpr int SLIDER_TAG = 10001, MUSIC_TAG = 10002, SOUND_TAG = 10003;

// May answer null; the callers then set no image and the slider keeps the look it has.
Ref<Picture> bundlePicture(const char* name, bool stretch) {
    Ref<Picture> picture = Picture::load(Paths::bundleResourcePath(name, "png"));
    if (picture && stretch) picture = picture->stretchable(9, 0);
    return picture;
}

}  // namespace

void CreateSettingsGUI() {
    if (SettingsComponentsInit) return;
    SettingsComponentsInit = true;
    if (!appViewController) return;
    View* host = appViewController->view();
    auto slider = make<Slider>(Rect(297, 77, 157, 9));
    slider->setTag(SLIDER_TAG);
    if (auto track = bundlePicture("bluetrack", true)) slider->setMinimumTrackImage(track);
    if (auto track = bundlePicture("whitetrack", true)) slider->setMaximumTrackImage(track);
    if (auto thumb = bundlePicture("whiteslide", false)) slider->setThumbImage(thumb);
    slider->setValue(volumeLevel);
    // The volume is reported when the finger lifts from the slider, not while it drags. The cast
    // holds because this action is registered on the slider alone, and _notify is tested again
    // because the action runs long after this function.
    slider->addTarget(_notify.get(), [](Control& c) {
        if (_notify) _notify->volumeChange(static_cast<Slider*>(&c));
    }, TouchUpInside);
    auto music = make<Switch>(Rect(358, 110, 0, 0));
    music->setTag(MUSIC_TAG);
    // Set before the action is added, so this first value cannot reach _notify as if the player
    // had changed it.
    music->setOn(MusicOn);
    music->addTarget(_notify.get(), [](Control& c) {
        if (_notify) _notify->musicToggle(static_cast<Switch*>(&c));
    }, ValueChanged);
    auto sound = make<Switch>(Rect(358, 148, 0, 0));
    sound->setTag(SOUND_TAG);
    sound->setOn(SoundOn);
    sound->addTarget(_notify.get(), [](Control& c) {
        if (_notify) _notify->soundToggle(static_cast<Switch*>(&c));
    }, ValueChanged);
    host->addSubview(slider.get());
    host->addSubview(music.get());
    host->addSubview(sound.get());
}

void RemoveSettingsGUI() {
    // The view is asked for only once it is loaded; the flag below is cleared either way.
    if (appViewController && appViewController->isViewLoaded()) {
        View* host = appViewController->view();
        for (int tag : {SLIDER_TAG, MUSIC_TAG, SOUND_TAG})
            if (View* v = host->viewWithTag(tag)) v->removeFromSuperview();
    }
    SettingsComponentsInit = false;
}

// Nothing advances with time here: the controls report their own changes and the buttons are
// handled in the draw step.
void DoSettingsLogic(float) {}

void DoSettingsDraw(float) {
    TextureController* tc = TextureController::getInstance();
    tc->begin(true);
    if (menuAtlas) {
        // The backdrop goes first in the batch, tinted half grey, so that the figure and the texts
        // land over it.
        tc->draw(menuAtlas->Texture(), Rectangle(0, 0, 480, 320), menuAtlas->GetSourceRectangle("mpSlotScreen"),
                 ::Color{0.5f, 0.5f, 0.5f, 1});
        const Rectangle mayor = menuAtlas->GetSourceRectangle("mayorOptions");
        // Stands the picture on the bottom edge of the 320-high screen: one 200 high would start
        // at y = 120.
        tc->draw(menuAtlas->Texture(), Rectangle(0, 320 - mayor.height, mayor.width, mayor.height), mayor, kWhite);
    }
    DrawCentredText(font18x, "Options", 12);
    if (font14x) {
        font14x->DrawText("Volume:", Vector2(222, 78), kWhite);
        font14x->DrawText("Music:", Vector2(222, 116), kWhite);
        font14x->DrawText("Sound:", Vector2(222, 152), kWhite);
        font14x->DrawText("Select Playlist", Vector2(285, 210), kWhite);
    }
    if (HandleMenuButton(playlist)) {
        SoundController::getInstance()->ShowIpodPlayListPicker();
    } else if (HandleMenuButton(settingsBack)) {
        // SettingsFromCarousel picks the way back and must be read before it is cleared; cleared,
        // a later visit returns to the main menu unless the flag is set again.
        State = SettingsFromCarousel ? BOARD_SCREEN : MAIN_MENU;
        SettingsFromCarousel = false;
        TouchController::getInstance()->ClearTouches();
        RemoveSettingsGUI();
        GUIframe = 0;
    }
    tc->end();
}

}  // namespace gw
