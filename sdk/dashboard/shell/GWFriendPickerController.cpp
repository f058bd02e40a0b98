/*
 * Runs one pick from launch to answer. The launcher sets up a loaded picker, then shows it as the
 * root, in a popover or as a modal page, depending on what is already on screen. The table helper
 * asks it for the friends and hands back the tapped row; a choice or a cancel first closes
 * whatever holds the picker and then tells the delegate. Appearing turns error screens off for the
 * whole session, so closing has to turn them on again.
 */
#include "sdk/dashboard/shell/GWFriendPickerController.h"

#include "sdk/core/GWResourceControllerMap.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWPlainTableHeaderController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/gameweave/GameweaveLogin.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"
#include "sdk/ui/widgets/GWUserCell.h"

namespace gw {

void GWFriendPickerController::launchPickerWithDelegate(GWFriendPickerDelegate* delegate, const std::string& promptText,
                                                        const std::string& applicationId) {
    // Offline, or when the loader gives no picker, the call ends here and the delegate hears
    // nothing.
    if (!Gameweave::isOnline()) return;
    Ref<GWFriendPickerController> picker = dynamicRefCast<GWFriendPickerController>(GWControllerLoader::load("FriendPicker", nullptr));
    if (!picker) return;
    picker->setDelegate(delegate);
    picker->setPromptText(promptText);
    picker->setTitle("Select Friend");
    picker->setScopedByApplicationId(applicationId);
    GWFriendPickerController* raw = picker.get();
    // The closure takes a plain pointer because the button belongs to the picker itself; a Ref
    // would make the picker hold itself.
    GWNavigationController::addCloseButtonToViewController(raw, [raw] { raw->cancel(); });
    ViewController* root = GameweaveDashboardLaunch::getRootController();
    if (!root) {
        GameweaveDashboardLaunch::presentRootControllerWithModal(make<GWFramedNavigationController>(picker));
    } else if (GWDashboardHost::current().isLargeScreen() && picker->presentInPopover()) {
        // Shown beside the page that asked for it.
    } else {
        // Over an open dashboard on a phone the picker comes up as a modal page, turned as the
        // dashboard is.
        root->presentModalViewController(make<GWFramedNavigationController>(picker), true);
    }
}

bool GWFriendPickerController::presentInPopover() {
    NavigationController* stack = GameweaveDashboardLaunch::getActiveNavigationController();
    // Answering false before anything is changed lets the launcher still present the picker
    // modally, close button included.
    if (!stack || !stack->isViewLoaded()) return false;
    // The delegate's page (the one on top of the stack when the delegate is no page) and its right
    // bar button.
    auto* page = dynamic_cast<ViewController*>(mDelegate);
    if (auto* nav = dynamic_cast<NavigationController*>(page)) page = nav->topViewController();
    if (!page || !page->rightBarButton()) page = stack->topViewController();
    // The close button goes, since a tap outside closes a popover.
    setRightBarButton(nullptr);
    auto popover = make<PopoverController>(make<GWNavigationController>(Ref<ViewController>(this)));
    mOwningPopoverController = popover.get();
    popover->setDelegate(this);
    mPopoverAnchor = Ref<Button>(page ? page->rightBarButton() : nullptr);
    // A button outside any window gives the popover nothing to point at, so the bar's bounds serve
    // instead. A button that is used gets disabled, so it can't launch a second picker while this
    // one is up.
    if (mPopoverAnchor && mPopoverAnchor->window()) {
        mPopoverAnchor->setEnabled(false);
        popover->presentPopoverFromBarButton(mPopoverAnchor.get(), PopoverArrowAny, true);
    } else {
        mPopoverAnchor.reset();
        NavigationBar* bar = stack->navigationBar();
        popover->presentPopoverFromRect(bar->bounds(), bar, PopoverArrowAny, true);
    }
    return true;
}

void GWFriendPickerController::forgetPopover() {
    if (mPopoverAnchor) mPopoverAnchor->setEnabled(true);
    mPopoverAnchor.reset();
    mOwningPopoverController = nullptr;
}

void GWFriendPickerController::popoverControllerDidDismissPopover(PopoverController&) {
    GameweaveSession::allowErrorScreens(true);
    forgetPopover();
}

GWFriendPickerController::GWFriendPickerController() { setTitle("Select Friend"); }

void GWFriendPickerController::viewWillAppear(bool animated) {
    GameweaveSession::allowErrorScreens(false);
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWFriendPickerController::dismiss() {
    GameweaveSession::allowErrorScreens(true);
    // Closing can release the last reference to the picker, so it holds itself until the function
    // ends. The popover pointer is copied below because forgetPopover clears the member.
    Ref<GWFriendPickerController> keep(this);
    if (PopoverController* popover = mOwningPopoverController) {
        forgetPopover();
        popover->dismissPopoverAnimated(true);
        return;
    }
    NavigationController* nav = navigationController();
    ViewController* presenter = nav ? nav->parentViewController() : nullptr;
    // Only a stack its parent shows as a modal is closed directly; a picker launched as the
    // dashboard's root goes through GameweaveLogin.
    if (presenter && presenter->modalViewController() == nav) {
        presenter->dismissModalViewController(true);
    } else {
        GameweaveLogin::dismissRootControllerOrItsModal();
    }
}

// The delegate is told after dismiss, so it can open a page of its own. Keeping the picker alive
// also keeps mDelegateHold, and with it a retained delegate, until that call is over.
void GWFriendPickerController::cancel() {
    Ref<GWFriendPickerController> keep(this);
    GWFriendPickerDelegate* delegate = mDelegate;
    dismiss();
    if (delegate) delegate->pickerCancelled();
}

Object* GWFriendPickerController::getService() { return GWFriendsService::sharedInstance(); }

// The failure delegate passed in is ignored: a failed download goes to _customFailHandler instead.
// The page variant below drops its page number too, since pagination is off.
void GWFriendPickerController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) {
    GWDelegate failure(this, &GWFriendPickerController::_customFailHandler);
    if (!mScopedByApplicationId.empty()) {
        GWFriendsService::getAllUsersWithApp(mScopedByApplicationId, "", success, failure);
    } else {
        GWFriendsService::getAllUsersFollowedByLocalUserAlphabetical(success, failure);
    }
}

void GWFriendPickerController::doIndexActionWithPage(int, const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionOnSuccess(success, failure);
}

// The cast finds the Object side of the same delegate to retain; for a delegate that is no Object
// it gives null, and only the plain pointer remains.
void GWFriendPickerController::setDelegate(GWFriendPickerDelegate* delegate) {
    mDelegate = delegate;
    mDelegateHold = Ref<Object>(dynamic_cast<Object*>(delegate));
}

void GWFriendPickerController::onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription*) {
    if (auto* leading = dynamic_cast<GWDefaultLeadingCell*>(cell); leading && leading->headerLabel())
        leading->headerLabel()->setText(mPromptText);
}

void GWFriendPickerController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWUser", "User"); }

// The prompt is copied once, as the header is created, so a later setPromptText doesn't change a
// header already showing.
void GWFriendPickerController::onTableHeaderCreated(Object*) {
    if (auto* plain = tableHeader<GWPlainTableHeaderController>()) plain->headerLabel()->setText(mPromptText);
}

Ref<ViewController> GWFriendPickerController::getNoDataFoundViewController() {
    // The import page stands in the picker's list: its ways to find friends push onto the picker's
    // stack, so it is told the picker is the page it reports to.
    Ref<ViewController> import = GWControllerLoader::load("ImportFriends", nullptr);
    if (auto* loadable = dynamic_cast<GWLoadableController*>(import.get())) loadable->performObjectSetter("setController", this);
    return import;
}

void GWFriendPickerController::onCellWasClicked(Object* resource, IndexPath path) {
    auto* user = dynamic_cast<GWUser*>(resource);
    if (!user || !dynamic_cast<GWUserCell*>(tableView()->cellForRowAtIndexPath(path))) return;
    // The user is retained because closing may free the list that holds it before the delegate is
    // told.
    Ref<GWUser> chosen(user);
    Ref<GWFriendPickerController> keep(this);
    GWFriendPickerDelegate* delegate = mDelegate;
    dismiss();
    if (delegate) delegate->pickerFinishedWithSelectedUser(chosen.get());
}


void GWFriendPickerController::_customFailHandler(Object*) {
    // Hidden before the checks below, so the loading screen goes even when there is no stack to
    // push the error page on.
    hideLoadingScreen();
    Ref<GWDeadEndErrorController> error = GWDeadEndErrorController::deadEndErrorWithMessage("Unable to download your friends list.");
    if (!error || !navigationController()) return;
    GWFriendPickerController* self = this;
    Ref<GWFriendPickerController> keepAlive(this);
    // This button sits on the error page, not on the picker, so its closure retains the picker
    // that cancel runs on.
    GWNavigationController::addCloseButtonToViewController(error.get(), [keepAlive, self] { self->cancel(); });
    navigationController()->pushViewController(error, true);
}

}  // namespace gw
