#pragma once
// The game's say in the SDK: callbacks on login and logout, around the dashboard, and the choice of
// its own approval screen. Every operation is optional; `implements*` tells the facade whether the
// game answers the approval question itself (the facade asks before calling it, as the phone asks
// whether an object responds to an operation). Called on the main thread.

#include <string>
#include <vector>

// The challenge delegate of the delegates container is GWChallengeDelegate of the challenge objects.
#include "sdk/gameweave/GameweaveDelegate.h"
#include "sdk/services/challenges/GWChallenge.h"

namespace gw {

class GWHighScore;

class GameweaveDelegate {
public:
    virtual ~GameweaveDelegate() = default;

    // A bootstrap ended: online with the player's id, or offline with the last known id.
    virtual void userLoggedIn(const std::string& userId) { (void)userId; }
    virtual void offlineUserLoggedIn(const std::string& userId) { (void)userId; }
    // The player logged out; `userId` is the id they had.
    virtual void userLoggedOut(const std::string& userId) { (void)userId; }

    virtual void dashboardWillAppear() {}
    virtual void dashboardDidAppear() {}
    virtual void dashboardWillDisappear() {}
    virtual void dashboardDidDisappear() {}

    // Whether the game shows its own approval screen (and reports the answer with
    // GameweaveLogin::userDidApproveWeave). Asked only when implementsShowCustomGameweaveApprovalScreen.
    virtual bool implementsShowCustomGameweaveApprovalScreen() const { return false; }
    virtual bool showCustomGameweaveApprovalScreen() { return false; }

    // The player downloaded the data attached to `score` from a score list. Asked only when
    // implementsUserDownloadedBlob.
    virtual bool implementsUserDownloadedBlob() const { return false; }
    virtual void userDownloadedBlob(const std::vector<uint8_t>& blob, GWHighScore* score) { (void)blob, (void)score; }
};

}  // namespace gw
