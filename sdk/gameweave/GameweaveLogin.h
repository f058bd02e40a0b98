#pragma once
// Approval, bootstrap and login: the player's consent to the network, the bootstrap in flight and the
// callers waiting on it, the logged-in callback deferred while an account screen is up, the login
// banners, the login flow a request or the dashboard asks for, and logout. Main thread only.

#include <optional>
#include <string>
#include <vector>
#include <cstdint>
#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWDelegate.h"

namespace gw {

class GWActionRequest;

class GameweaveLogin {
public:
    // Starts a bootstrap, or joins the one under way: `onSuccess`/`onFailure` (either may be empty)
    // run when it ends. (A caller that came while a bootstrap ran would otherwise never hear of any
    // end: an account screen that waits on it would wait for ever.) A player who has not approved is not bootstrapped: a denied player gets Game
    // Center only, a player never asked gets the approval screen; the delegates of such a call never
    // run.
    static void doBootstrap(bool forceCreate, const std::optional<std::string>& userId, const GWDelegate& onSuccess,
                            const GWDelegate& onFailure);
    static void doBootstrap(bool forceCreate, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // Force-create off and no user id (despite its name it takes both delegates).
    static void doBootstrapOnFailure(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static void loginWithUserId(const std::string& userId, const GWDelegate& onSuccess, const GWDelegate& onFailure);
    // A bootstrap with the push token and no player id, without the approval and in-progress checks.
    static void doBootstrapWithDeviceToken(const std::optional<std::vector<uint8_t>>& deviceToken, bool forceCreateAccount);
    static void addBootstrapDelegates(const GWDelegate& onSuccess, const GWDelegate& onFailure);
    static bool isBootstrapInProgress();
    static bool isSuccessfullyBootstrapped();
    static bool hasBootstrapCompleted();
    // Forgets that a bootstrap completed and deletes the "gw_session" cookies.
    static void invalidateBootstrap();

    static void presentUserWeaveApprovalModal(const GWDelegate& approvedDelegate, const GWDelegate& deniedDelegate);
    // The intro container that carries the approval screen, kept by the facade while it waits to be
    // shown or is shown as the dashboard's content; the account screens keep it here and release it
    // (null) when it goes over the open hub instead, or when the flow is taken away.
    static ViewController* retainedIntroController();
    static void setRetainedIntroController(Ref<ViewController> container);
    static void userDidApproveWeave(bool approved);
    static void userDidApproveWeave(bool approved, const GWDelegate& accountSetupCompleteDelegate);
    static void presentConfirmAccountModal(const GWDelegate& delegate, bool useModalInDashboard);
    // The confirm-account or introduction screen went away: the deferred logged-in callback, if any,
    // is delivered (once).
    static void dismissRootControllerOrItsModal();

    static void loginWasAborted();
    static void loginShowNotifications();
    static void loginGameCenterCheck();
    static void launchLoginFlowForRequest(GWActionRequest* request);
    static void launchLoginFlowToDashboard();
    static void launchLoginFlowThenDismiss();
    static void launchLoginFlowAndShowDashboard(bool showDashboard, GWActionRequest* request);
    static void logoutUser();

    GameweaveLogin() = delete;
};

}  // namespace gw
