/*
 * Collects one more credential for a refused request and then lets that request go on. Each page
 * owns a GWExtendedCredentialChain, which is given the request, an optional next page and an
 * optional notification, and whose finish() runs after a successful post. The Twitter page posts a
 * password from its form; the Plaza page first goes through a login and a permission dialog and
 * posts once the permission is granted. Whatever the chain still holds when its page is destroyed
 * is given up, so finish() has to take the request out before it dismisses anything.
 */
#include "sdk/accounts/flows/GWExtendedCredentialControllers.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWIntroNavigationController.h"
#include "sdk/accounts/flows/GWIntroPresenter.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// Taking the value by copy gives io() a string variable to work on, so callers can pass literals.
void extendedCredentialControllersPutString(GWISerializer* serializer, const char* name, std::string value) { serializer->io(name, value); }

}  // namespace

// Applies only when finish() never ran, for example after the player left the page; finish() moves
// the request out and leaves this member null.
GWExtendedCredentialChain::~GWExtendedCredentialChain() {
    if (mRequestToSubmit) mRequestToSubmit->abandonInLightOfASeriousError();
}

// Both members are moved into locals first, because dismissing the flow can destroy the page and
// this chain with it. After that only the locals are used, and the destructor finds no request to
// abandon. A next page takes precedence: the request is then not dispatched here, since that page
// has its own credential to collect first.
void GWExtendedCredentialChain::finish() {
    Ref<GWActionRequest> request = std::move(mRequestToSubmit);
    Ref<ViewController> next = std::move(mNextController);
    GWIntroPresenter::dismiss(false);
    Gameweave::dismissDashboard();
    if (next) {
        GWIntroPresenter::presentOverlay(GWIntroPresenter::wrap(next));
    } else if (request) {
        request->dispatch();
    }
}

void GWExtendedCredentialChain::keepNotification(Object* notification) {
    // Null or an object of another type gives a null reference, which keeps the row hidden.
    mNotification = Ref<GWSocialNotification>(dynamic_cast<GWSocialNotification*>(notification));
    showNotification();
}

void GWExtendedCredentialChain::addNotificationRow(View* parent, const Rect& frame) {
    mNotificationRow = make<View>(frame);
    mNotificationRow->setBackgroundColor(Color::clear());
    mNotificationRow->setAutoresizingMask(FlexibleWidth);
    mNotificationRow->setHidden(true);
    const double side = frame.height();
    mNotificationImage = make<GWImageView>(Rect(0, 0, side, side));
    mNotificationImage->setUnframed(true);
    mNotificationRow->addSubview(mNotificationImage);
    // The picture is a square as high as the row, and the text takes the rest after a gap of 10. A
    // row of 260 by 40 gives a 40 by 40 picture and a text 210 wide starting at x 50.
    mNotificationText = GWAccountViews::label(mNotificationRow.get(), Rect(side + 10, 0, frame.width() - side - 10, side), "",
                                              13, false, TextAlignment::Left);
    parent->addSubview(mNotificationRow);
    showNotification();
}

// Called both when a notification is kept and when the row is built, so the two may happen in
// either order. Whichever comes second finds both parts and fills the row; before that the call
// returns early or leaves the row hidden.
void GWExtendedCredentialChain::showNotification() {
    if (!mNotificationRow) return;
    mNotificationRow->setHidden(!mNotification);
    if (!mNotification) return;
    if (!mNotification->imageUrl().empty()) mNotificationImage->setImageUrl(mNotification->imageUrl());
    mNotificationText->setText(mNotification->text());
}

// Twitter ------------------------------------------------------------------------------------------------

void GWTwitterExtendedCredentialController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    // The background picture's view, behind everything: scaled to fill, its picture stretched below
    // its top 120 points. This page's own background is drawn, so its view holds no picture of its
    // own; a layout that gives it one has it stretched.
    mBackgroundWindow = make<ImageView>(Rect(0, 0, b.width(), b.height()));
    mBackgroundWindow->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mBackgroundWindow->setContentMode(ContentMode::ScaleToFill);
    if (Picture* picture = mBackgroundWindow->image()) mBackgroundWindow->setImage(picture->stretchable(0, 120));
    root->addSubview(mBackgroundWindow);
    GWAccountViews::label(root.get(), Rect(20, 12, w - 40, 26), "Twitter", 18, true);
    GWAccountViews::label(root.get(), Rect(30, 42, w - 60, 50),
                          "To post this for you, Gameweave needs your Twitter password once more.", 14, false);
    GWAccountViews::label(root.get(), Rect(20, 104, 100, 30), "Password", 14, true, TextAlignment::Left);
    // The tag ties this field to the "password" entry in populateViewDataMap(); the form finds the
    // text through it.
    GWAccountViews::field(root.get(), Rect(120, 104, w - 140, 30), kPasswordTag, "", true);
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, 150, 300, 38), "Allow Posting", this, [this] { onSubmitForm(nullptr); });
    mChain.addNotificationRow(root.get(), Rect(30, 200, w - 60, 40));
    // Added last so that it lies over the whole form and dims it while a post is under way. It
    // starts hidden, and the form callbacks below switch it.
    mLoadingView = make<View>(b);
    mLoadingView->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    mLoadingView->setHidden(true);
    root->addSubview(mLoadingView);
    setView(root);
}

void GWTwitterExtendedCredentialController::addHiddenParameters(GWISerializer* serializer) {
    extendedCredentialControllersPutString(serializer, "credential_type", "twitter");
}

void GWTwitterExtendedCredentialController::onBeforeFormSubmitted() { mLoadingView->setHidden(false); }

// Uncovers the form again after a refused post, so that the password can be corrected and sent
// once more.
void GWTwitterExtendedCredentialController::onPresentingErrorDialog() { mLoadingView->setHidden(true); }

void GWTwitterExtendedCredentialController::onFormSubmitted() {
    // finish() dismisses the flow that shows this page, so the page holds a reference to itself
    // until the call has returned.
    Ref<GWTwitterExtendedCredentialController> keep(this);
    mLoadingView->setHidden(true);
    mChain.finish();
}

// Plaza ----------------------------------------------------------------------------------------------------

GWPlazaExtendedCredentialController::GWPlazaExtendedCredentialController() { setSkipLoginOnAppear(true); }

void GWPlazaExtendedCredentialController::loadView() {
    Rect b = GWAccountViews::pageBounds();
    Ref<View> root = GWAccountViews::background(b);
    double w = b.width();
    GWAccountViews::label(root.get(), Rect(20, 12, w - 40, 26), "Plaza", 18, true);
    mStatusImageView = make<ImageView>(Rect(20, 46, 24, 24));
    root->addSubview(mStatusImageView);
    GWAccountViews::label(root.get(), Rect(52, 42, w - 72, 50),
                          "To post this for you, Gameweave needs your permission on Plaza.", 14, false, TextAlignment::Left);
    GWAccountViews::button(root.get(), Rect(w / 2 - 150, 110, 300, 38), "Log In to Plaza", this, [this] { login(); });
    mChain.addNotificationRow(root.get(), Rect(30, 164, w - 60, 40));
    mCustomLoadingView = make<View>(b);
    mCustomLoadingView->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    mCustomLoadingView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto spinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    spinner->setCenter(Point{b.width() / 2, b.height() / 2});
    spinner->startAnimating();
    mCustomLoadingView->addSubview(spinner);
    // Transparent as well as hidden, so that the first showLoadingScreen() has an alpha of 0 to
    // fade up from.
    mCustomLoadingView->setAlpha(0);
    mCustomLoadingView->setHidden(true);
    root->addSubview(mCustomLoadingView);
    setView(root);
}

void GWPlazaExtendedCredentialController::showLoadingScreen() {
    // Does nothing until loadView() has created the view.
    if (!mCustomLoadingView) return;
    mCustomLoadingView->setHidden(false);
    ViewAnimation::begin("plazaExtendedLoading");
    // Starting from the current state lets a fade that interrupts another one go on from the alpha
    // reached so far instead of jumping.
    ViewAnimation::setBeginsFromCurrentState(true);
    ViewAnimation::setDuration(0.25);
    mCustomLoadingView->setAlpha(1);
    ViewAnimation::commit();
}

void GWPlazaExtendedCredentialController::hideLoadingScreen() {
    if (!mCustomLoadingView) return;
    // The view disappears at once, so the fade below is not seen; it brings the alpha back to 0,
    // ready for the next fade in.
    mCustomLoadingView->setHidden(true);
    ViewAnimation::begin("plazaExtendedLoading");
    ViewAnimation::setBeginsFromCurrentState(true);
    ViewAnimation::setDuration(0.25);
    mCustomLoadingView->setAlpha(0);
    ViewAnimation::commit();
}

// The base class handles the login first; the permission dialog then needs the logged-in session.
void GWPlazaExtendedCredentialController::sessionDidLogin(PZSession& session, uint64_t uid) {
    GWPlazaAccountController::sessionDidLogin(session, uid);
    showExtendedPermissionsDialog();
}

void GWPlazaExtendedCredentialController::showExtendedPermissionsDialog() {
    // A dialog that is being replaced is cut off first, so that its late answer cannot reach this
    // page.
    if (mPermissionDialog) mPermissionDialog->setDelegate(nullptr);
    mPermissionDialog = make<PZPermissionDialog>(mPzSession.get());
    mPermissionDialog->setDelegate(this);
    mPermissionDialog->setPermission("publish_stream");
    mPermissionDialog->show();
}

void GWPlazaExtendedCredentialController::dialogDidSucceed(PZDialog& dialog) {
    // Only the current permission dialog may trigger the post; success of any other dialog, such
    // as the login one, is ignored here.
    if (&dialog != mPermissionDialog.get()) return;
    mPermissionDialog.reset();
    onSubmitForm(nullptr);
}

// Refusing the permission only drops that dialog: nothing is posted, the page stays and its button
// can start again. A cancel from any other dialog closes the login dialog.
void GWPlazaExtendedCredentialController::dialogDidCancel(PZDialog& dialog) {
    if (&dialog == mPermissionDialog.get()) {
        mPermissionDialog.reset();
        return;
    }
    closeLoginDialog();
}

// The page stays, unlike the login form: the player may try again.
void GWPlazaExtendedCredentialController::displayError(const std::string& text) { showConnectError(text); }

// The server asks Plaza whether the player allowed posting: the page names no Plaza user or session.
void GWPlazaExtendedCredentialController::addHiddenParameters(GWISerializer* serializer) {
    // The base class's parameters go in first, then the two that mark this post as a Plaza
    // credential with extended permission.
    GWAccountSetupBaseController::addHiddenParameters(serializer);
    extendedCredentialControllersPutString(serializer, "credential_type", "plazaconnect");
    extendedCredentialControllersPutString(serializer, "credential[has_extended_credentials]", "true");
}

void GWPlazaExtendedCredentialController::onFormSubmitted() {
    // As on the Twitter page, the page must outlive the dismissal inside finish().
    Ref<GWPlazaExtendedCredentialController> keep(this);
    mChain.finish();
}

}  // namespace gw
