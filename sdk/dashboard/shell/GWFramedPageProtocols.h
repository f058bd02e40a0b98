#pragma once
// What a page standing in a framed navigation stack (GWFramedNavigationController) may offer it: a
// banner above it, a bottom view under it (GWCustomBottomView, in sdk/ui), a say over the navigation
// bar, a keyboard allowance, and hearing when the players it is about change. The stack asks the top
// page each time it lays out; a page adopts only what it needs.

#include <string>

#include "platform/foundation/Object.h"

namespace gw {

class GWUser;

// A page with a banner strip above it (the player's profile banner, a game banner).
class GWBannerProvider {
public:
    virtual ~GWBannerProvider() = default;
    // Whether the banner can be shown now (its resource is known).
    virtual bool isBannerAvailableNow() = 0;
    // The loader name of the banner cell (a GWBannerCell).
    virtual std::string bannerCellControllerName() = 0;
    // The resource the banner shows (retained by the banner).
    virtual Ref<Object> getBannerResource() = 0;
    // The banner was tapped.
    virtual void onBannerClicked() {}
    // The banner's profile picture was tapped; answers false when the page has no such reaction (the
    // banner then counts it as a tap on itself).
    virtual bool bannerProfilePictureTouched() { return false; }
};

// A page whose content must move up with the keyboard on a large screen by `keyboardAdjustment`.
class GWKeyboardAdjustment {
public:
    virtual ~GWKeyboardAdjustment() = default;
    virtual double keyboardAdjustment() = 0;
};

// A page that decides itself whether the navigation bar shows over it.
class GWFramedNavigationControllerBehavior {
public:
    virtual ~GWFramedNavigationControllerBehavior() = default;
    virtual bool shouldShowNavBar() = 0;
};

// A page told when the player it is about, or the player it compares with, changes (a friend picked
// for comparison): the pages that follow the stack's players adopt it, each answering as it must
// (most load again). Not told for an account switch.
class GWProfileFrame {
public:
    virtual ~GWProfileFrame() = default;
    virtual void profileUsersChanged(GWUser* user, GWUser* comparedToUser) = 0;
};

// The game profile page, the first tab's root: redrawn when the dashboard goes offline, since its
// buttons follow the network state.
class GWGameProfilePage {
public:
    virtual ~GWGameProfilePage() = default;
    virtual void refreshView() = 0;
};

}  // namespace gw
