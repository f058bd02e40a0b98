/*
 * Lists the users found for this device and logs in as the one tapped, or opens the login form for
 * another account. The rows come from doIndexActionOnSuccess and a tap goes to onCellWasClicked,
 * which starts a bootstrap. That bootstrap and the login form share _bootstrapSuccess as their
 * good end; a failed bootstrap goes to _bootstrapFailure and a cancelled form to _popBackToRoot.
 * The header and footer are created once, then fitted again at each appearance and reload.
 */
#include "sdk/accounts/flows/GWUseNewOrOldAccountController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "sdk/accounts/flows/GWAccountSetupBaseController.h"
#include "sdk/accounts/flows/GWAccountViews.h"
#include "sdk/accounts/flows/GWExistingAccountController.h"
#include "sdk/accounts/flows/GWGameweaveAccountLoginController.h"
#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/core/requests/GWProvider.h"
#include "sdk/dashboard/shell/GWFramedContentWrapperView.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/gameweave/GameweaveHost.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/widgets/GWViewHelper.h"

namespace gw {
namespace {

// A footer layout has to give its button this tag, or displayHeaderAndFooter cannot connect it to
// clickedUseOld.
constexpr int kFooterButtonTag = 1;

}  // namespace

GWUseNewOrOldAccountController::GWUseNewOrOldAccountController() { setTitle("Choose Account"); }

Object* GWUseNewOrOldAccountController::getService() { return GWUserService::sharedInstance(); }

void GWUseNewOrOldAccountController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    GWUserService::findUsersForLocalDeviceOnSuccess(success, failure);
}

// The page number is ignored because the list is fetched whole; allowPagination answers false to
// match.
void GWUseNewOrOldAccountController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionOnSuccess(success, failure);
}

void GWUseNewOrOldAccountController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

void GWUseNewOrOldAccountController::viewWillAppear(bool animated) {
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    displayHeaderAndFooter();
}

// The base reloads first, so the header and footer are fitted to the table as the reload leaves
// it.
void GWUseNewOrOldAccountController::reloadTableData() {
    GWTableSequenceControllerHelper::reloadTableData();
    displayHeaderAndFooter();
}

// Can be called repeatedly: the first call that finds a table creates the two views, and later
// calls only adjust their width and attach them if the table holds others.
void GWUseNewOrOldAccountController::displayHeaderAndFooter() {
    TableView* table = tableView();
    if (!table) return;
    double width = view()->bounds().width();
    // Inside a frame, the page's view is wider or otherwise different from the content it wraps,
    // so the width is taken from the wrapped view when there is one.
    if (auto* wrapper = dynamic_cast<GWFramedContentWrapperView*>(view()))
        if (View* wrapped = wrapper->wrappedView()) width = wrapped->bounds().width();
    if (!mHeader) {
        mHeader = GWControllerLoader::loadView("UseNewOrOldAccountHeader", this);
        if (!mHeader) {
            mHeader = make<View>(Rect(0, 0, width, 44));
            mHeader->setBackgroundColor(Color::clear());
            GWAccountViews::label(mHeader.get(), Rect(10, 8, width - 20, 30), "Choose the account to play as:", 15, true);
        }
    }
    if (!mFooter) {
        mFooter = GWControllerLoader::loadView("UseNewOrOldAccountFooter", this);
        if (mFooter) {
            // The look-up may find nothing, or a view that is no Button. mFooterButton is then
            // null, which the steps below test for.
            mFooterButton = Ref<Button>(dynamic_cast<Button*>(GWViewHelper::findViewByTag(mFooter.get(), kFooterButtonTag)));
            if (mFooterButton) mFooterButton->addTarget(this, [this](Control&) { clickedUseOld(); }, ControlEvent::TouchUpInside);
        } else {
            mFooter = make<View>(Rect(0, 0, width, 60));
            mFooter->setBackgroundColor(Color::clear());
            // Centred by its half width: in a table 480 wide the button runs from 240 - 150 = 90
            // to 390.
            mFooterButton = GWAccountViews::button(mFooter.get(), Rect(width / 2 - 150, 12, 300, 36),
                                                   "Log In to Another Account", this, [this] { clickedUseOld(); });
        }
        // Done inside the creation branch, so the picture is made stretchable once and not again
        // at every reload.
        if (mFooterButton)
            if (Picture* background = mFooterButton->backgroundImage(StateNormal))
                mFooterButton->setBackgroundImage(background->stretchable(7, 7));
    }
    // Only the width follows the table; each view keeps the height it was loaded or built with.
    mHeader->setFrame(Rect(0, 0, width, mHeader->frame().height()));
    mFooter->setFrame(Rect(0, 0, width, mFooter->frame().height()));
    // The comparison avoids handing the table a view it already holds, since this method runs at
    // every reload.
    if (table->tableHeaderView() != mHeader.get()) table->setTableHeaderView(mHeader);
    if (table->tableFooterView() != mFooter.get()) table->setTableFooterView(mFooter);
}

// Ignores a row whose resource is not a user. Otherwise the loading screen stays up until one of
// the two bootstrap callbacks hides it, so both must do so.
void GWUseNewOrOldAccountController::onCellWasClicked(Object* resource, IndexPath) {
    auto* user = dynamic_cast<GWUser*>(resource);
    if (!user) return;
    showLoadingScreen();
    // Logging in as another account ends this one's session first.
    if (GWProvider* provider = GameweaveSession::provider()) provider->destroyLocalCredentials();
    // The local credentials of the former account are already destroyed here, so a failed
    // bootstrap does not bring that login back.
    GameweaveLogin::doBootstrap(false, user->userId(),
                                GWDelegate(this, &GWUseNewOrOldAccountController::_bootstrapSuccess),
                                GWDelegate(this, &GWUseNewOrOldAccountController::_bootstrapFailure));
}

// A login that failed is told as one: the standard logged-in page would tell the player he is logged
// in as the account he chose when he is not (a failure reported as success).
void GWUseNewOrOldAccountController::_bootstrapFailure() {
    hideLoadingScreen();
    GameweaveHost::shell().reloadInactiveTabBars();
    if (NavigationController* nav = navigationController())
        nav->pushViewController(GWDeadEndErrorController::deadEndErrorWithMessage(GWExistingAccountController::kLoginFailedMessage),
                                true);
}

// Also the completion delegate of the login form, where this page has put up no loading screen of
// its own.
void GWUseNewOrOldAccountController::_bootstrapSuccess() {
    hideLoadingScreen();
    GameweaveHost::shell().reloadInactiveTabBars();
    NavigationController* nav = navigationController();
    if (!nav) return;
    Ref<ViewController> page = GWAccountSetupBaseController::getStandardLoggedInController();
    // A message page is told to return to the bottom of the stack, which skips this list and the
    // login form in between.
    if (auto* message = dynamic_cast<GWShowMessageAndReturnController*>(page.get()))
        if (!nav->viewControllers().empty()) message->setControllerToPopTo(nav->viewControllers().front());
    nav->pushViewController(page, true);
}

// Both delegates are set before the push, so the form has them as soon as it shows. If the loader
// gives a page of another class, or there is no navigation controller, nothing opens.
void GWUseNewOrOldAccountController::clickedUseOld() {
    Ref<ViewController> page = GWControllerLoader::load("GameweaveAccountLogin", nullptr);
    auto* login = dynamic_cast<GWGameweaveAccountLoginController*>(page.get());
    NavigationController* nav = navigationController();
    if (!login || !nav) return;
    login->setHideIntroFlowSpacer(true);
    login->setCompletionDelegate(GWDelegate(this, &GWUseNewOrOldAccountController::_bootstrapSuccess));
    login->setCancelDelegate(GWDelegate(this, &GWUseNewOrOldAccountController::_popBackToRoot));
    nav->pushViewController(page, true);
}

// Cancelling the form goes to the bottom of the stack, so this list is left too unless it is the
// root itself.
void GWUseNewOrOldAccountController::_popBackToRoot() {
    GameweaveHost::shell().reloadInactiveTabBars();
    if (NavigationController* nav = navigationController()) nav->popToRootViewController(true);
}

}  // namespace gw
