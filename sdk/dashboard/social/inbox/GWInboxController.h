#pragma once
// The inbox lists of the player's subscriptions, page by page: the IM conversations
// ("InboxIMConversations") and the starred forum threads ("InboxSubscribedForumThreads"). A row opens
// the conversation or the thread; a conversation's action row deletes it. The IM list starts a new
// conversation with a friend the player picks, or with a player given when the list was made.

#include "platform/ui/ActionSheet.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/gameweave/GWMessagePage.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWInboxController : public GWTableSequenceControllerHelper, public GWFriendPickerAnswer, public GWMessagePage {
public:
    // An inbox that starts a conversation with `user` as soon as it is shown.
    static Ref<GWInboxController> initAndBeginConversationWith(Ref<GWUser> user);
    // Sets the player with whom a conversation is to be started.
    void beginConversationWith(Ref<GWUser> user) { mPendingConversationUser = std::move(user); }
    GWUser* pendingConversationUser() const { return mPendingConversationUser.get(); }

    std::string getNoDataFoundMessage() override { return "Your inbox is empty."; }
    bool autoLoadData() override { return !mPendingConversationUser; }
    bool shouldAlwaysRefreshWhenShown() override { return true; }
    bool allowPagination() override { return true; }
    std::optional<std::string> getTableHeaderViewName() override { return std::nullopt; }
    std::string actionCellClassName() override { return "InboxAction"; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void actionPressedForTag(int tag, IndexPath path) override;
    // The delete sheet: any button but "Cancel" deletes the conversation of the stored row.
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override;
    void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) override;
    void viewDidAppear(bool animated) override;
    // A pushed message: the list loads again from the server.
    void messagePushed() override { reloadDataFromServer(); }

    // The friend picker's answers.
    void pickerFinishedWithSelectedUser(GWUser* user) override;
    void pickerCancelled() override;
    void _conversationStarted(GWPaginatedSeries& reply);
    void _conversationError(Object* failure);
    void deletionWasSuccessful(Object* reply);
    const std::optional<IndexPath>& actionIndexPath() const { return mActionIndexPath; }
    std::string className() const override { return "GWInboxController"; }

protected:
    void startConversation();
    // Keeps only the subscriptions of one kind (conversations or forum threads) in `series`, a page of
    // the server's list, and makes its header count them.
    void keepOnly(GWPaginatedSeries* series, bool conversations);

    Ref<GWUser> mPendingConversationUser;  // retained
    std::optional<IndexPath> mActionIndexPath;
    Ref<ActionSheet> mDeleteConversationSheet;
    uint32_t mLeftOut = 0;  // subscriptions of the other kind on the pages loaded so far
};

// The IM conversations, with a compose button.
class GWInboxIMConversationsController : public GWInboxController {
public:
    std::string getNoDataFoundMessage() override {
        return "You don't have any active IM conversations. Send a message to a friend by pressing the compose button.";
    }
    void onBeforeResourcesProcessed(GWPaginatedSeries* series) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void loadView() override;
    void viewWillAppear(bool animated) override;
    // The compose button: the friend picker opens (the button waits until it answers).
    void _newMessagePressed();
    std::string className() const override { return "GWInboxIMConversationsController"; }
};

// The starred forum threads.
class GWInboxSubscribedForumThreadsController : public GWInboxController {
public:
    std::string getNoDataFoundMessage() override { return "You haven't starred any forum threads."; }
    void onBeforeResourcesProcessed(GWPaginatedSeries* series) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWInboxSubscribedForumThreadsController"; }
};

}  // namespace gw
