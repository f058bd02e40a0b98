/*
 * Leads from a choice of network to a login form, and builds the Twitter form itself. The choice
 * page loads the form by name, passes on its own cancel and completion delegates and pushes it, so
 * the form ends the same flow. The Twitter form posts its two text fields through the view data
 * map and the rest as hidden parameters. Its mAddingAdditionalCredential flag decides the layout,
 * the texts, the extra stream parameter and the page that follows. Both pages switch the intro
 * flow's fullscreen frame on when appearing and off when leaving.
 */
#include "sdk/accounts/flows/GWSocialAccountForms.h"

#include "platform/ui/NavigationController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

void setFullscreenFrame(bool on) {
    // Outside the intro flow there is no active controller, and the call does nothing.
    if (auto* intro = GWIntroNavigationController::activeIntroNavigationController()) intro->setFullscreenFrame(on);
}

}  // namespace

// "SelectAccountType" ----------------------------------------------------------------------------------

void GWSelectAccountTypeController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    GWAccountViews::label(root.get(), Rect(20, 10, w - 40, 26), "Log In With", 18, true);
    GWAccountViews::label(root.get(), Rect(30, 40, w - 60, 40),
                          "Log in to the Gameweave account you connected to Plaza or Twitter.", 13, false);
    // The empty actions on these two buttons are placeholders; registerActionsNow puts the real
    // ones in their place.
    mPlazaButton = GWAccountViews::button(root.get(), Rect(w / 2 - 150, 92, 300, 40), "Plaza", this, [] {});
    mPlazaButton->setImage(GWImageLoader::loadImage("GWPlazaIcon.png"));
    mTwitterButton = GWAccountViews::button(root.get(), Rect(w / 2 - 150, 142, 300, 40), "Twitter", this, [] {});
    mTwitterButton->setImage(GWImageLoader::loadImage("GWTwitterIcon.png"));
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, 192, 300, 34), "Back", this, [this] { goBack(); }, true);
    setView(root);
}

void GWSelectAccountTypeController::goBack() {
    NavigationController* nav = navigationController();
    // With two pages on the stack this pops to the first; with one page, or no navigation
    // controller, control falls through to cancelSetup.
    if (nav && nav->viewControllers().size() > 1) {
        nav->popViewController(true);
        return;
    }
    // The flow's first page: leaving it leaves the flow.
    cancelSetup();
}

void GWSelectAccountTypeController::registerActionsNow() {
    // Asking for the view makes sure loadView has run, as the buttons are null before that. The
    // old targets are removed before the new ones are added, so calling this again doesn't make
    // one tap push two pages.
    view();
    mTwitterButton->removeTarget(this, TouchUpInside);
    mPlazaButton->removeTarget(this, TouchUpInside);
    mTwitterButton->addTarget(this, [this](Control&) { _onPressedTwitter(); }, TouchUpInside);
    mPlazaButton->addTarget(this, [this](Control&) { _onPressedPlaza(); }, TouchUpInside);
}

void GWSelectAccountTypeController::open(const char* network) {
    // The page name is built from the network, so "Twitter" loads "TwitterAccountLogin". A null
    // page or one of another type fails the cast, and the tap then has no effect. The
    // additional-credential mode is not set here.
    Ref<ViewController> page = GWControllerLoader::load(std::string(network) + "AccountLogin", nullptr);
    auto* form = dynamic_cast<GWAccountSetupBaseController*>(page.get());
    if (!form) return;
    form->setCancelDelegate(mCancelDelegate);
    form->setCompletionDelegate(mCompletionDelegate);
    if (NavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void GWSelectAccountTypeController::_onPressedPlaza() { open("Plaza"); }
void GWSelectAccountTypeController::_onPressedTwitter() { open("Twitter"); }

void GWSelectAccountTypeController::viewWillAppear(bool animated) {
    GWAccountSetupBaseController::viewWillAppear(animated);
    setFullscreenFrame(true);
}

void GWSelectAccountTypeController::viewWillDisappear(bool animated) {
    GWAccountSetupBaseController::viewWillDisappear(animated);
    setFullscreenFrame(false);
}

// "TwitterAccountLogin" --------------------------------------------------------------------------------

void GWTwitterAccountLoginController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    GWAccountViews::label(root.get(), Rect(20, 8, w - 40, 24), "Twitter", 18, true);
    mIntegrationInfoLabel = GWAccountViews::label(root.get(), Rect(20, 34, w - 40, 36), "", 13, false);
    GWAccountViews::label(root.get(), Rect(20, 76, 100, 30), "Name", 14, true, TextAlignment::Left);
    // The tags given to the two fields are what populateViewDataMap uses to find them, so they
    // must stay distinct within this page.
    GWAccountViews::field(root.get(), Rect(120, 76, w - 140, 30), kUsernameTag, "", false);
    GWAccountViews::label(root.get(), Rect(20, 112, 100, 30), "Password", 14, true, TextAlignment::Left);
    GWAccountViews::field(root.get(), Rect(120, 112, w - 140, 30), kPasswordTag, "", true);
    mStreamIntegrationLabel = GWAccountViews::label(root.get(), Rect(20, 150, w - 140, 28), "Post my news to Twitter", 13,
                                                    false, TextAlignment::Left);
    mStreamIntegrationSwitch = make<Switch>(Rect(w - 114, 150, 94, 27));
    root->addSubview(mStreamIntegrationSwitch);
    mPrivacyDisclosure = GWAccountViews::label(root.get(), Rect(20, 182, w - 40, 30),
                                               "Gameweave never posts without asking you first.", 12, false);
    mSubmitButton = GWAccountViews::button(root.get(), Rect(w / 2 - 150, 218, 300, 38), "Continue", this,
                                           [this] { onSubmitForm(nullptr); });
    setView(root);
}

void GWTwitterAccountLoginController::populateViewDataMap(GWViewDataMap* map) {
    // Ties the form's parameter names to the text fields by tag; a field whose tag changes in
    // loadView has to change here too.
    map->addFieldReference("username", kUsernameTag);
    map->addFieldReference("password", kPasswordTag);
}

void GWTwitterAccountLoginController::addHiddenParameters(GWISerializer* serializer) {
    GWAccountSetupBaseController::addHiddenParameters(serializer);
    // A named string, since io works on a variable. The name and password are not added here, as
    // they come from the mapped fields.
    std::string type = "twitter";
    serializer->io("credential_type", type);
    if (mAddingAdditionalCredential) {
        // Reads the switch directly, so the view must be loaded before a connecting form is
        // submitted.
        bool stream = mStreamIntegrationSwitch->isOn();
        serializer->io("enable_stream_integration", stream);
    }
}

void GWTwitterAccountLoginController::viewWillAppear(bool animated) {
    // The mode has to be set before this point: the login branch hides the switch and its label,
    // and nothing shows them again.
    if (mAddingAdditionalCredential) {
        mIntegrationInfoLabel->setText("Connect Twitter to find friends with Gameweave and import your profile picture.");
    } else {
        mStreamIntegrationSwitch->setHidden(true);
        mStreamIntegrationLabel->setHidden(true);
        double streamY = mStreamIntegrationLabel->frame().y();
        Rect submit = mSubmitButton->frame();
        // Closes the gap left by the hidden switch row at y 150. In landscape the button moves
        // from 218 to 150 and the disclosure stays put. Otherwise the disclosure takes 150 and the
        // button goes to 150 + 30 - 5 = 175. The hidden label keeps its frame, so appearing again
        // in the same orientation gives the same result.
        if (GWDashboardHost::current().isInLandscapeMode()) {
            mSubmitButton->setFrame(Rect(submit.x(), streamY, submit.width(), submit.height()));
        } else {
            Rect d = mPrivacyDisclosure->frame();
            mPrivacyDisclosure->setFrame(Rect(d.x(), streamY, d.width(), d.height()));
            mSubmitButton->setFrame(Rect(submit.x(), streamY + d.height() - 5, submit.width(), submit.height()));
        }
        mIntegrationInfoLabel->setText("Enter the Twitter credentials you used to secure your Gameweave account.");
    }
    setFullscreenFrame(true);
    GWAccountSetupBaseController::viewWillAppear(animated);
}

void GWTwitterAccountLoginController::viewWillDisappear(bool animated) {
    GWAccountSetupBaseController::viewWillDisappear(animated);
    setFullscreenFrame(false);
}

Ref<ViewController> GWTwitterAccountLoginController::controllerToPushOnCompletion() {
    // Logging in with Twitter proves the credential exists just as connecting does, so the flag is
    // set for both modes before they part.
    GameweaveUserOptions::setLoggedInUserHasTwitterCredential(true);
    if (mAddingAdditionalCredential) {
        return messagePage("Your Gameweave and Twitter accounts are now connected! Everyone you're following who has an "
                           "Gameweave account will be added to your My Friends list.",
                           "Connected to Twitter", "Finding Friends");
    }
    return getStandardLoggedInController();
}

}  // namespace gw
