#include "sdk/gameweave/GameweaveHost.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"

namespace gw {

namespace {

// The approval alert's answer, passed on to the facade.
class ApprovalAlertDelegate : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
        (void)alert;
        bool approved = index == 1;
        GWDelegate next = approved ? mApproved : mDenied;
        mApproved = GWDelegate();
        mDenied = GWDelegate();
        mAlert.reset();
        GameweaveLogin::userDidApproveWeave(approved, next);
    }
    Ref<AlertView> mAlert;  // the alert while it is up
    GWDelegate mApproved, mDenied;
};

// The account confirmation without account pages: the bootstrap runs, then the flow ends.
class ConfirmAccountRun : public Object, public GWCallbackable {
public:
    explicit ConfirmAccountRun(GWDelegate complete) : mComplete(std::move(complete)) {}
    void finished(Object*) {
        mComplete.invoke();
        GameweaveLogin::dismissRootControllerOrItsModal();
    }
    std::string className() const override { return "GWConfirmAccountRun"; }

private:
    GWDelegate mComplete;
};

ApprovalAlertDelegate gApprovalAlert;
GameweaveHost::Screens gBuiltInScreens;

}  // namespace

void GameweaveHost::Screens::presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied) {
    gApprovalAlert.mApproved = approved;
    gApprovalAlert.mDenied = denied;
    std::string game = GameweaveSession::applicationDisplayName();
    gApprovalAlert.mAlert = make<AlertView>("Gameweave", "Allow " + (game.empty() ? std::string("this game") : game) +
                                                             " to use Gameweave for scores, achievements and online play?",
                                            &gApprovalAlert, "Don't Allow", std::vector<std::string>{"Allow"});
    gApprovalAlert.mAlert->show();
}

bool GameweaveHost::Screens::isIntroActive() const { return gApprovalAlert.mAlert != nullptr; }

void GameweaveHost::Screens::presentConfirmAccount(const GWDelegate& complete, bool useModalInDashboard) {
    (void)useModalInDashboard;  // no page: nothing is shown
    Ref<ConfirmAccountRun> run = make<ConfirmAccountRun>(complete);
    GWDelegate done(run.get(), &ConfirmAccountRun::finished);
    GameweaveLogin::doBootstrap(false, GameweaveUserOptions::lastLoggedInUserId(), done, done);
}

void GameweaveHost::Screens::presentLinkSocialNetworks() {
    mSeenLinkSocialNetworks = true;
    // Nothing to show: the introduction ends on the next turn, as a page closed at once would.
    RunLoop::main().performAfterDelay(0, [] { GameweaveLogin::dismissRootControllerOrItsModal(); });
}

void GameweaveHost::Screens::closeScreens() {
    Ref<AlertView> alert = std::move(gApprovalAlert.mAlert);
    gApprovalAlert.mApproved = GWDelegate();
    gApprovalAlert.mDenied = GWDelegate();
    if (!alert) return;
    alert->setDelegate(nullptr);
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
}

void GameweaveHost::Screens::launchGetExtendedCredentialsFlow(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                        Object* noticeUserData) {
    // The pages by name, as the controller loader finds them; none: the request is given up.
    GameweaveHooks::launchGetExtendedCredentialsFlowForRequest(request, replyBody, noticeUserData);
}

GameweaveHost::Screens& GameweaveHost::screens() {
    Screens* installed = Screens::installed();
    return installed ? *installed : gBuiltInScreens;
}

}  // namespace gw
