#pragma once
// The settings screen (screen 9): music and sound switches and the effect-volume slider, platform
// controls laid over the game's view while the screen is shown.

namespace gw {

// Adds the three controls (slider tag 10001, music switch 10002, sound switch 10003) once, to the view
// of the application delegate's view controller (appViewController); their actions go to _notify
// (MPNotification::volumeChange, musicToggle, soundToggle).
void CreateSettingsGUI();
// Takes them away again.
void RemoveSettingsGUI();

}  // namespace gw
