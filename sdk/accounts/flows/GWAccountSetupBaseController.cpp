/*
 * Carries an account form from accepted submission to the page the player lands on.
 * onFormSubmitted either records the added credential and finishes at once, or starts a new
 * bootstrap whose delegate finishes through onBootstrapDone. Both paths meet in
 * pushCompletionControllerOrPopOut, which picks one way out. The navigation helpers read the live
 * stack and the adding flag, so the flag must be set before the form is submitted.
 */
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<ViewController> GWAccountSetupBaseController::messagePage(const std::string& message, const std::string& titleLabel,
                                                              const std::string& pageTitle) {
    Ref<ViewController> page = GWControllerLoader::load("ShowMessageAndReturn", nullptr);
    if (!page) return nullptr;
    // The view() call comes before the labels are read, so that the page has built them. A page of
    // another class still gets its title below, but no message.
    if (auto* messagePage = dynamic_cast<GWShowMessageAndReturnController*>(page.get()); messagePage && messagePage->view()) {
        if (Label* label = messagePage->messageLabel()) label->setText(message);
        if (Label* label = messagePage->messageTitleLabel()) label->setText(titleLabel);
    }
    if (!pageTitle.empty()) page->setTitle(pageTitle);
    return page;
}

Ref<ViewController> GWAccountSetupBaseController::getStandardLoggedInController() {
    std::string message = kLoggedInMessage;
    // The text must keep its "%@": without it find gives npos and replace throws.
    message.replace(message.find("%@"), 2, GameweaveUserOptions::lastLoggedInUserName());
    Ref<ViewController> page = messagePage(message, "Switch Accounts");
    if (page) page->setHidesBackButton(true);
    return page;
}

void GWAccountSetupBaseController::addHiddenParameters(GWISerializer* serializer) {
    std::string udid = GWDashboardHost::current().deviceIdentifier();
    serializer->io("udid", udid);
}

bool GWAccountSetupBaseController::performSetter(const std::string& selector, const Value& value) {
    if (selector != "setAddingAdditionalCredential") return GWFormControllerHelper::performSetter(selector, value);
    setAddingAdditionalCredential(value.asBool());
    return true;
}

void GWAccountSetupBaseController::onFormSubmitted() {
    if (mAddingAdditionalCredential) {
        GameweaveUserOptions::setLoggedInUserHasNonDeviceCredential(true);
        pushCompletionControllerOrPopOut();
        return;
    }
    showLoadingScreen();
    // The stored credentials go before the bootstrap starts, so that the login does not begin with
    // those of the previous account.
    if (GWProvider* provider = GameweaveSession::provider()) provider->destroyLocalCredentials();
    GWDelegate done(this, &GWAccountSetupBaseController::onBootstrapDone);
    // The same delegate is passed twice, so the loading screen comes down whichever of the two is
    // invoked.
    GameweaveLogin::doBootstrap(false, done, done);
}

void GWAccountSetupBaseController::onBootstrapDone() {
    hideLoadingScreen();
    GameweaveHost::shell().reloadInactiveTabBars();
    pushCompletionControllerOrPopOut();
}

void GWAccountSetupBaseController::pushCompletionControllerOrPopOut() {
    // A set delegate takes over completely: nothing is pushed or popped here.
    if (mCompletionDelegate.isValid()) {
        mCompletionDelegate.invoke();
        return;
    }
    if (Ref<ViewController> next = controllerToPushOnCompletion()) {
        next->setHidesBackButton(true);
        // The target is worked out before the push, while this form is still on top; it is null
        // unless a credential is being added.
        if (auto* messagePage = dynamic_cast<GWShowMessageAndReturnController*>(next.get()))
            messagePage->setControllerToPopTo(Ref<ViewController>(getControllerToPopTo()));
        if (NavigationController* nav = navigationController()) {
            nav->pushViewController(next, true);
            return;
        }
    }
    popOutOfAccountFlow();
}

bool GWAccountSetupBaseController::isInModalController() {
    NavigationController* nav = navigationController();
    ViewController* parent = nav ? nav->parentViewController() : nullptr;
    return parent && parent->modalViewController() == nav;
}

void GWAccountSetupBaseController::popOutOfAccountFlow() {
    NavigationController* nav = navigationController();
    if (!nav) return;
    if (isInModalController()) {
        nav->dismissModalViewController(true);
    } else if (ViewController* target = getControllerToPopTo()) {
        popTo(nav, target, true);
    } else {
        nav->popToRootViewController(true);
    }
}

// Searches down from the top for the nearest page that is not an account form. Index 0 is never
// tested: with four pages whose indices 3 and 2 are forms, it returns index 1; if that is a form
// too, it returns null and popOutOfAccountFlow goes to the root.
ViewController* GWAccountSetupBaseController::getControllerToPopTo() {
    NavigationController* nav = navigationController();
    if (!mAddingAdditionalCredential || !nav) return nullptr;
    const auto& stack = nav->viewControllers();
    for (size_t i = stack.size(); i-- > 1;) {
        if (!dynamic_cast<GWAccountSetupBaseController*>(stack[i].get())) return stack[i].get();
    }
    return nullptr;
}

// With neither a delegate nor a modal container, cancelling does nothing.
void GWAccountSetupBaseController::cancelSetup() {
    if (mCancelDelegate.isValid()) {
        mCancelDelegate.invoke();
    } else if (isInModalController()) {
        navigationController()->dismissModalViewController(true);
    }
}

void GWAccountSetupBaseController::popTo(NavigationController* nav, ViewController* page, bool animated) {
    if (!nav || !page) return;
    const auto& stack = nav->viewControllers();
    bool onStack = false;
    for (const auto& c : stack) onStack = onStack || c.get() == page;
    // The loop below stops at `page`, so a page that is not on the stack must be turned away
    // first.
    if (!onStack) return;
    while (nav->topViewController() && nav->topViewController() != page) {
        // Only the final pop is animated: from A B C D to B, D goes at once and C, with B right
        // under it, slides away.
        bool last = nav->viewControllers().size() == 2 || nav->viewControllers()[nav->viewControllers().size() - 2].get() == page;
        nav->popViewController(animated && last);
    }
}

}  // namespace gw
