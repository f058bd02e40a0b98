#pragma once
// The screens the facade puts up: the approval question, the account confirmation after approving
// and the link-social-networks introduction (error pages are the dashboard's: GameweaveShellHost.h).
// The account pages install their own with GameweaveScreensHost::install; until then the built-in
// screens answer:
// - approval: a platform alert "Allow <game> to use Gameweave?" with "Don't Allow" and "Allow", whose
//   answer goes to GameweaveLogin::userDidApproveWeave (then the approved or denied delegate runs);
// - account confirmation: runs the bootstrap at once and reports the end through the delegate,
//   dismissing the flow (so the deferred logged-in callback is delivered);
// - link social networks: nothing to show, dismissed at once.
// Not retained: the installer keeps its screens alive until it installs others or null. Main thread
// only.

#include <string>
#include <vector>

#include "sdk/kernel/GWDelegate.h"

namespace gw {

class GWActionRequest;
class Object;

class GameweaveScreensHost {
public:
    virtual ~GameweaveScreensHost() = default;

    // Asks the player to approve the SDK; the answer reaches GameweaveLogin::userDidApproveWeave and then
    // `approved` or `denied`.
    virtual void presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied);
    // The dashboard is being launched while an approval screen is active: one that waits to show
    // itself until its content is ready shows itself now. The built-in screens never wait.
    virtual void showWaitingIntro() {}
    // Whether an approval or introduction screen is up (a second one is not shown).
    virtual bool isIntroActive() const;
    // After approval: sets up or confirms the account, bootstraps, invokes `complete` and ends with
    // GameweaveLogin::dismissRootControllerOrItsModal.
    virtual void presentConfirmAccount(const GWDelegate& complete);
    // The first-run introduction to linking social networks, shown after a successful login; ends with
    // GameweaveLogin::dismissRootControllerOrItsModal.
    virtual void presentLinkSocialNetworks();
    // Whether the introduction above has been seen this session, and forgetting it (logout).
    virtual bool hasSessionSeenLinkSocialNetworksScreen() const { return mSeenLinkSocialNetworks; }
    virtual void invalidateSessionSeenLinkSocialNetworksScreen() { mSeenLinkSocialNetworks = false; }
    // The flow shown (confirmation or introduction) ends: GameweaveLogin::dismissRootControllerOrItsModal
    // takes its screens away. The built-in screens have nothing left up by then.
    virtual void dismissFlow() {}
    // HTTP 430: asks the player for the social-network credentials `replyBody` names and dispatches
    // `request` again once they are given (GWCoreHost::launchGetExtendedCredentialsFlowForRequest).
    // The built-in screens have no pages for it: the request is given up (logged).
    virtual void launchGetExtendedCredentialsFlow(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                  Object* noticeUserData);
    // The player logs out (GWProvider::destroyLocalCredentials): the sessions of the social networks
    // the account pages logged in to end, so the next player does not inherit them. The built-in
    // screens log in to none.
    virtual void logOutSocialNetworks() {}
    // The SDK shuts down: every screen it put up goes, without answering.
    virtual void closeScreens();

    static void install(GameweaveScreensHost* screens);
    // The installed screens, or the built-in ones.
    static GameweaveScreensHost& current();

protected:
    bool mSeenLinkSocialNetworks = false;
};

}  // namespace gw
