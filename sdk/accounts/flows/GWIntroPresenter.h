#pragma once
// Puts the account flow's container over the game and takes it away. The container goes through the
// dashboard's presentation: as the root controller's content, sliding in over the game (the game
// hears the dashboard appear and pauses under it), or over a dashboard already open as the root
// controller's modal page, sliding in. One container at a time: presenting another replaces the one
// shown. Main thread only.

#include "platform/ui/ViewController.h"

namespace gw {

class GWIntroNavigationController;
class GWNavigationController;

namespace GWIntroPresenter {

// Wraps `page` in a dashboard navigation controller (bar and background hidden) inside a new intro
// container, the full-screen frame off. Answers the container (the active one from now on).
Ref<GWIntroNavigationController> wrap(const Ref<ViewController>& page);
// Shows `container` as the dashboard's content; while a dashboard is up or going it waits and comes
// up once that one has gone.
void presentAsDashboard(const Ref<GWIntroNavigationController>& container);
// Shows `container` as the full-screen dashboard's modal page, sliding in (as the dashboard's content
// when none is full screen).
void presentOverDashboard(const Ref<GWIntroNavigationController>& container);
// The approval flow: over the open dashboard hub as its modal page, else as the dashboard's content,
// the facade keeping the container meanwhile (GameweaveLogin::retainedIntroController).
void presentApproval(const Ref<GWIntroNavigationController>& container);
// Shows `container` centred over a shade, as the dashboard's overlay; over a full-screen dashboard as
// its modal page, sliding in.
void presentOverlay(const Ref<GWIntroNavigationController>& container);
// Has the facade keep the approval's `container` without showing it yet, for a page that shows its
// flow once it is ready (it calls presentApproval() then). Shown over the open hub, or dismiss(), lets
// it go; shown as the dashboard's content, it stays kept.
void hold(const Ref<GWIntroNavigationController>& container);
// The approval's container the facade keeps (waiting, or shown as the dashboard's content), or null.
GWIntroNavigationController* held();
// Takes the shown container away (nothing when none is shown), and lets the kept one go. A container
// the facade already takes away (the dashboard sliding out) is only forgotten; otherwise the
// dashboard's modal page slides out (`animated`), and the dashboard that shows the container slides
// out (`animated`) or goes at once.
void dismiss(bool animated);
// The container shown now (or waiting to be), or null.
GWIntroNavigationController* presented();

}  // namespace GWIntroPresenter

}  // namespace gw
