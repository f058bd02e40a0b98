#pragma once
// The settings screen (screen 9): music and sound switches and the effect-volume slider, platform
// controls laid over the game's view while the screen is shown.

namespace gw {

class ViewController;

// The view controller whose view holds the settings controls (the application's root controller);
// not retained. Null (tests without views) leaves the screen without controls.
extern ViewController* settingsHostController;

// Adds the three controls (slider tag 10001, music switch 10002, sound switch 10003) once.
void CreateSettingsGUI();
// Takes them away again.
void RemoveSettingsGUI();

// The control actions.
void volumeChange(float value);
void musicToggle(bool on);
void soundToggle(bool on);

}  // namespace gw
