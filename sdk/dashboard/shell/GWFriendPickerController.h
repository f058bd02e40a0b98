#pragma once
// The friend picker ("FriendPicker"): the players the local player follows, alphabetically (only
// those who play a given game when it is scoped), one of whom the player picks. Launched from the
// game (it then opens the dashboard with the picker as its only page) or over an open dashboard (on a
// large screen in a popover pointing at the launching page's right bar button); the choice goes to a
// GWFriendPickerDelegate (retained until the picker goes, when it is an object). Error screens are held
// back while it is up; a failed download shows "Unable to download your friends list." with a way
// out. Main thread only.

#include <string>

#include "platform/ui/PopoverController.h"

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/dashboard/shell/GWFriendPickerDelegate.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWFriendPickerController : public GWTableSequenceControllerHelper,
                                 public GWFramedNavigationControllerBehavior,
                                 public PopoverControllerDelegate {
public:
    // Shows the picker titled "Select Friend" with `promptText` over the list; `applicationId`
    // (empty: any game) limits it to friends who play that game. Nothing while offline. `delegate` is
    // retained when it is an object (a page, a stack); one that is not must outlive the picker.
    static void launchPickerWithDelegate(GWFriendPickerDelegate* delegate, const std::string& promptText = "Select Friend",
                                         const std::string& applicationId = "");

    GWFriendPickerController();

    GWFriendPickerDelegate* delegate() const { return mDelegate; }
    void setDelegate(GWFriendPickerDelegate* delegate);
    const std::string& promptText() const { return mPromptText; }
    void setPromptText(const std::string& text) { mPromptText = text; }
    const std::string& scopedByApplicationId() const { return mScopedByApplicationId; }
    void setScopedByApplicationId(const std::string& id) { mScopedByApplicationId = id; }

    // Closes the picker, then tells the delegate pickerCancelled.
    void cancel();
    // Closes the picker, or the popover it is shown in (error screens are allowed again).
    void dismiss();
    // The popover the picker is shown in on a large screen, or null. Not retained.
    PopoverController* owningPopoverController() const { return mOwningPopoverController; }
    // A tap outside the popover closed it: the button it pointed at works again, and error screens are
    // allowed again (the picker forbade them while shown, and a tap outside never ran dismiss, so the
    // whole dashboard stayed without error screens).
    void popoverControllerDidDismissPopover(PopoverController& popover) override;

    void viewWillAppear(bool animated) override;
    bool shouldShowNavBar() override { return true; }
    // Answers even while the picker is not on screen.
    bool canReceiveCallbacksNow() const override { return true; }

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithOffset(int, const GWDelegate&, const GWDelegate&) override {}
    std::string getCellControllerNameForStreamingCells() override { return "User"; }
    void populateResourceMap(GWResourceControllerMap* map) override;
    std::optional<std::string> getTableHeaderControllerName() override { return std::string("PlainTableHeader"); }
    void onTableHeaderCreated(Object* header) override;
    // No leading row; one loaded all the same shows the prompt in its header label.
    std::optional<std::string> getLeadingCellControllerNameForSection(GWTableSectionDescription*) override { return std::nullopt; }
    void onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) override;
    bool usePlainTableSectionHeaders() override { return true; }
    bool allowPagination() override { return false; }
    std::string getNoDataFoundMessage() override { return "There are no friends."; }
    Ref<ViewController> getNoDataFoundViewController() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    std::string actionCellClassName() override { return "User"; }
    void actionPressedForTag(int, IndexPath) override {}

    // The download failed: a dead-end page with a way out.
    void _customFailHandler(Object* ignored);

private:
    // Shows the picker in a popover pointing at the launching page's right bar button (or, without
    // one, at its navigation bar); false when there is no dashboard stack to point into. The fallbacks
    // mend a picker launched from a page with no right bar button: a popover needs something to point
    // at, and without one the player's tap opened nothing.
    bool presentInPopover();
    void forgetPopover();

    GWFriendPickerDelegate* mDelegate = nullptr;
    Ref<Object> mDelegateHold;  // the delegate, retained when it is an object
    PopoverController* mOwningPopoverController = nullptr;  // not retained: it keeps itself while shown
    Ref<Button> mPopoverAnchor;  // disabled while the popover points at it
    std::string mPromptText;
    std::string mScopedByApplicationId;
};

}  // namespace gw
