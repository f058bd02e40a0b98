#pragma once
// Puts the account flow's container over the game and takes it away: the container is presented
// modally by the top controller of the game's window (the facade's presentation window, else the key
// window). One container at a time: presenting another replaces the one shown. Main thread only.

#include "platform/ui/ViewController.h"

namespace gw {

class GWIntroNavigationController;
class GWNavigationController;

namespace GWIntroPresenter {

// Wraps `page` in a dashboard navigation controller (bar and background hidden) inside a new intro
// container, the full-screen frame off. Answers the container (the active one from now on).
Ref<GWIntroNavigationController> wrap(const Ref<ViewController>& page);
// Shows `container` over the game, replacing the container shown (without animation).
void present(const Ref<GWIntroNavigationController>& container, bool animated);
// Keeps `container` without showing it yet, for a page that shows its flow once it is ready (it calls
// present() then). present() of it, or dismiss(), lets it go.
void hold(const Ref<GWIntroNavigationController>& container);
GWIntroNavigationController* held();
// Takes the shown container away (nothing when none is shown), and lets a held one go.
void dismiss(bool animated);
// The container shown now, or null.
GWIntroNavigationController* presented();

}  // namespace GWIntroPresenter

}  // namespace gw
