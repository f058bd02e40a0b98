#include "sdk/accounts/flows/GWAccountScreens.h"

#include <utility>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWChangeAccountForms.h"
#include "sdk/accounts/flows/GWDoBootstrapController.h"
#include "sdk/accounts/flows/GWEnableGameweaveInDashboardController.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/accounts/flows/GWExtendedCredentialControllers.h"
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/accounts/flows/GWLinkSocialNetworksController.h"
#include "sdk/accounts/flows/GWNewAccountController.h"
#include "sdk/accounts/flows/GWPlazaAccountController.h"
#include "sdk/accounts/flows/GWSocialAccountForms.h"
#include "sdk/accounts/flows/GWSocialNotificationController.h"
#include "sdk/accounts/flows/GWUIInvisibleKeyboardTrap.h"
#include "sdk/accounts/flows/GWUseNewOrOldAccountController.h"
#include "sdk/accounts/flows/GWUserWeaveApprovalController.h"
#include "sdk/accounts/flows/GWUsersCredentialCell.h"
#include "sdk/accounts/flows/GWWebApprovalController.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/dashboard/shell/GWShellClasses.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {
namespace {

GWAccountScreens gScreens;

}  // namespace

void GWAccountScreens::registerAccountClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The flows show the dashboard's pages too ("ShowMessageAndReturn").
    registerDashboardShellClasses();
    registerDashboardClass<GWUserWeaveApprovalController>("GWUserWeaveApprovalController");
    registerDashboardClass<GWWebApprovalController>("GWWebApprovalController");
    registerDashboardClass<GWDoBootstrapController>("GWDoBootstrapController");
    registerDashboardClass<GWEnableGameweaveInDashboardController>("GWEnableGameweaveInDashboardController");
    registerDashboardClass<GWExistingAccountController>("GWExistingAccountController");
    ClassRegistry::registerClass("GWExistingAccountMultipleController",
                                 [] { return Ref<Object>(GWExistingAccountController::multiple()); });
    registerDashboardClass<GWNewAccountController>("GWNewAccountController");
    registerDashboardClass<GWUseNewOrOldAccountController>("GWUseNewOrOldAccountController");
    registerDashboardClass<GWUsersCredentialCell>("GWUsersCredentialCell");
    registerDashboardClass<GWUIInvisibleKeyboardTrap>("GWUIInvisibleKeyboardTrap");
    registerDashboardClass<GWGameweaveAccountLoginController>("GWGameweaveAccountLoginController");
    registerDashboardClass<GWHttpCredentialsCreateController>("GWHttpCredentialsCreateController");
    registerDashboardClass<GWLinkSocialNetworksController>("GWLinkSocialNetworksController");
    registerDashboardClass<GWPlazaAccountLoginController>("GWPlazaAccountLoginController");
    registerDashboardClass<GWSelectAccountTypeController>("GWSelectAccountTypeController");
    registerDashboardClass<GWTwitterAccountLoginController>("GWTwitterAccountLoginController");
    registerDashboardClass<GWTwitterExtendedCredentialController>("GWTwitterExtendedCredentialController");
    registerDashboardClass<GWPlazaExtendedCredentialController>("GWPlazaExtendedCredentialController");
    registerDashboardClass<GWSocialNotificationController>("GWSocialNotificationController");
    registerDashboardClass<GWGameCenterIntegrationController>("GWGameCenterIntegrationController");
    registerDashboardClass<GWChangeEmailController>("GWChangeEmailController");
    registerDashboardClass<GWChangeNameController>("GWChangeNameController");
    registerDashboardClass<GWChangePasswordController>("GWChangePasswordController");
    registerDashboardClass<GWResetPasswordController>("GWResetPasswordController");
}

void GWAccountScreens::install() {
    registerAccountClasses();
    GameweaveHost::Screens::install(&gScreens);
}

void GWAccountScreens::presentUserWeaveApproval(const GWDelegate& approved, const GWDelegate& denied) {
    Ref<ViewController> page = GWControllerLoader::load("UserWeaveApproval", nullptr);
    if (auto* web = dynamic_cast<GWWebApprovalController*>(page.get())) {
        // The game's own layout or class makes the approval the server's page: it loads out of sight
        // and shows its flow itself, once its content is there (or the native page took over).
        web->setApprovedDelegate(approved, denied);
        GWIntroPresenter::hold(GWIntroPresenter::wrap(page));
        web->loadWebContentOutOfSight();
        return;
    }
    auto* approval = dynamic_cast<GWUserWeaveApprovalController*>(page.get());
    if (!approval) {
        GameweaveHost::Screens::presentUserWeaveApproval(approved, denied);
        return;
    }
    approval->setApprovedDelegate(approved, denied);
    // Over the open hub as its modal page; otherwise as the dashboard's content, so that the game hears
    // the dashboard appear and pauses under the question.
    GWIntroPresenter::presentApproval(GWIntroPresenter::wrap(page));
}

void GWAccountScreens::showWaitingIntro() {
    GWIntroNavigationController* waiting = GWIntroPresenter::held();
    NavigationController* nav = waiting ? waiting->navController() : nullptr;
    if (!nav || nav->viewControllers().empty()) return;
    if (auto* web = dynamic_cast<GWWebApprovalController*>(nav->viewControllers().front().get())) web->show();
}

bool GWAccountScreens::isIntroActive() const {
    return GWIntroNavigationController::activeIntroNavigationController() != nullptr || GameweaveHost::Screens::isIntroActive();
}

void GWAccountScreens::presentConfirmAccount(const GWDelegate& complete, bool useModalInDashboard) {
    Ref<ViewController> page = GWControllerLoader::load("DoBootstrap", nullptr);
    auto* check = dynamic_cast<GWDoBootstrapController*>(page.get());
    if (!check) {
        GameweaveHost::Screens::presentConfirmAccount(complete, useModalInDashboard);
        return;
    }
    check->setCompleteDelegate(complete);
    NavigationController* nav = GameweaveDashboardLaunch::isShowingFullScreen() && !useModalInDashboard
                                    ? GameweaveDashboardLaunch::getActiveNavigationController()
                                    : nullptr;
    if (nav) {
        // On the full-screen dashboard the check follows on the stack in front: the approval page's
        // own, or that of the page the player is on.
        nav->pushViewController(page, true);
    } else {
        GWIntroPresenter::presentOverDashboard(GWIntroPresenter::wrap(page));
    }
}

void GWAccountScreens::presentLinkSocialNetworks() {
    // A flow is up (the first-run flow logs in before it reaches this page): it usually ends on this
    // page itself; if it ends without, the page follows it. Presented now, the page would take the
    // shown flow's place, and the flow's pages and the completion it owes its caller would be lost.
    if (GWIntroPresenter::presented()) {
        mLinkingWaits = true;
        return;
    }
    Ref<ViewController> page = GWControllerLoader::load("LinkSocialNetworks", nullptr);
    if (!dynamic_cast<GWLinkSocialNetworksController*>(page.get())) {
        GameweaveHost::Screens::presentLinkSocialNetworks();
        return;
    }
    GWIntroPresenter::presentAsDashboard(GWIntroPresenter::wrap(page));
}

bool GWAccountScreens::hasSessionSeenLinkSocialNetworksScreen() const {
    return GWLinkSocialNetworksController::hasSessionSeenLinkSocialNetworksScreen();
}

void GWAccountScreens::invalidateSessionSeenLinkSocialNetworksScreen() {
    GWLinkSocialNetworksController::invalidateSessionSeenLinkSocialNetworksScreen();
}

void GWAccountScreens::dismissFlow() {
    // At once: the facade may put up the next flow (the linking page) on the same turn.
    GWIntroPresenter::dismiss(false);
    bool linkingWaits = std::exchange(mLinkingWaits, false);
    if (linkingWaits && !hasSessionSeenLinkSocialNetworksScreen() && !GameweaveUserOptions::doneWithGetTheMost())
        presentLinkSocialNetworks();
}

void GWAccountScreens::launchGetExtendedCredentialsFlow(GWActionRequest* request, const std::vector<uint8_t>& replyBody,
                                                        Object* noticeUserData) {
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(replyBody);
    bool twitter = document && document->getElementValue("errors.TwitterCredential") == "extended_credentials";
    bool plaza = document && document->getElementValue("errors.PlazaconnectCredential") == "extended_credentials";
    Ref<ViewController> twitterPage = twitter ? GWControllerLoader::load("TwitterExtendedCredential", nullptr) : nullptr;
    Ref<ViewController> plazaPage = plaza ? GWControllerLoader::load("PlazaExtendedCredential", nullptr) : nullptr;
    auto* first = dynamic_cast<GWExtendedCredentialController*>(twitterPage.get());
    auto* second = dynamic_cast<GWExtendedCredentialController*>(plazaPage.get());
    if (!first && !second) {
        GameweaveHost::Screens::launchGetExtendedCredentialsFlow(request, replyBody, noticeUserData);
        return;
    }
    if (second) {
        second->setRequestRequiringCredential(request);
        second->setSocialNotification(noticeUserData);
    }
    if (first) {
        first->setRequestRequiringCredential(second ? nullptr : request);
        first->setSocialNotification(noticeUserData);
        if (second) first->setNextController(plazaPage);
    }
    // An opaque overlay, in the intro container every account page is laid out for. Over a full-screen
    // dashboard an overlay would wait until the dashboard closes, the kept request hanging meanwhile:
    // there the page is the dashboard's modal page instead (presentOverlay).
    GWIntroPresenter::presentOverlay(GWIntroPresenter::wrap(first ? twitterPage : plazaPage));
}

void GWAccountScreens::closeScreens() {
    mLinkingWaits = false;
    GWIntroPresenter::dismiss(false);
    GameweaveHost::Screens::closeScreens();
}

void GWAccountScreens::logOutSocialNetworks() {
    if (PZSession* plaza = PZSession::session()) plaza->logout();
}

}  // namespace gw
