#pragma once
// The conversation page: a private conversation between the local player and one other as speech
// bubbles, newest at the bottom, with the other player's online state and the message box under the
// list. Without a conversation id it starts one with the server first. After the first history page it
// polls the conversation's posts with a poller of its own at the chat period while it is shown; a poll
// the server refuses (the conversation was deleted) closes the page. The page's own failures stay on
// the page: a poll or a message that cannot reach the server shows a notice over the list instead of
// the SDK's error screens (the message is kept in the conversation outbox, which sends it once the
// server answers, whether the page is still open or not), and the next poll or message that gets
// through takes the notice away. While the page is shown it tells of the conversation's messages that
// wait in the outbox, lists each of them at the newest end marked as waiting
// (GWConversationWaitingMessage) until the outbox has sent it (the stored post then takes its place,
// and the poller's copy of that post is not shown again), and puts those the server refused back
// into the box.

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "platform/foundation/NotificationCenter.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/dashboard/shell/GWNoticeLabel.h"
#include "sdk/ui/widgets/GWTextViews.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/dashboard/social/conversations/GWConversationMessageBoxController.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/gameweave/GWMessagePage.h"

namespace gw {

class GWConversationController : public GWTableSequenceControllerHelper,
                                 public GWCustomBottomView,
                                 public GWKeyboardAdjustment,
                                 public GWExpandableSinglelineTextFieldDelegate,
                                 public GWMessagePage {
public:
    static constexpr double kKeyboardAdjustment = 85.0;

    GWConversationController(std::optional<std::string> conversationId, Ref<GWUser> user, std::string initialText);
    GWConversationController() : GWConversationController(std::nullopt, nullptr, "") {}
    ~GWConversationController() override;
    // A page of conversation `conversationId` (nullopt: started when shown) with `user`.
    static Ref<GWConversationController> conversationWithId(std::optional<std::string> conversationId, Ref<GWUser> user,
                                                             std::string initialText = "");

    const std::optional<std::string>& conversationId() const { return mConversationId; }
    // Also the message box's.
    void setConversationId(std::optional<std::string> id);
    GWUser* conversationUser() const { return mConversationUser.get(); }
    void setConversationUser(Ref<GWUser> user) { mConversationUser = std::move(user); }
    const std::string& initialText() const { return mInitialText; }
    void setInitialText(std::string text) { mInitialText = std::move(text); }
    // The page by name, as a launch opens it: "setConversationId" and "setInitialText" take texts
    // (an empty id: none), "setConversationUser" a GWUser.
    bool performSetter(const std::string& selector, const Value& value) override;
    bool performObjectSetter(const std::string& selector, Object* value) override;
    GWConversationMessageBoxController* messageBox() const { return mMessageBox.get(); }
    GWPoller* poller() const { return mPoller.get(); }
    // The notice over the list: hidden while there is nothing to tell.
    Label* noticeLabel() const { return mNoticeLabel.get(); }
    // Shows `text` in the notice ("" hides it).
    void showNotice(const std::string& text);
    bool hasCompletedInitialIndex() const { return mHasCompletedInitialIndex; }

    bool shouldAlwaysRefreshWhenShown() override { return !mHasCompletedInitialIndex; }
    bool isNewContentShownAtBottom() override { return true; }
    bool allowPagination() override { return false; }
    bool shouldRefreshAfterNotification() override { return true; }
    std::string getNotificationToRefreshAfter() override;
    // Only posts of this conversation.
    bool isNotificationResourceValid(Object* resource) override;
    std::string getNoDataFoundMessage() override { return "Start the conversation by typing a message and sending it below!"; }
    std::optional<std::string> getTableHeaderViewName() override { return std::nullopt; }
    void configureCell(TableViewCell*, bool, bool, bool) override {}
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    // Keeps the posts in the server's order (by id) and the rows of the messages waiting in the outbox
    // at the newest end.
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    Ref<View> getBottomView() override;
    Ref<View> getBackgroundView() override;
    double keyboardAdjustment() override { return kKeyboardAdjustment; }
    void multilineTextFieldDidResize(GWExpandableSinglelineTextField& field) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void startedConversation(GWPaginatedSeries& reply);
    void errorStartingConversation(Object* failure);
    // The first history page: sets the poller up past its newest post, then shows the page.
    void initialIndexComplete(GWPaginatedSeries& series, GWDelegateChained* next);
    // Adds a row "<name> is ONLINE/offline" on top and scrolls to the bottom.
    void updateOnlineStatusWithUser(GWUser* user, bool online);
    // A pushed message: the page's discovery notification brings it (a message of another conversation
    // waits in the inbox).
    void messagePushed() override {}
    std::string className() const override { return "GWConversationController"; }

private:
    void userDidChangePresence(const Notification& n);
    void pollingFailed(const Notification& n);
    void pollSucceeded();
    // Tells of the conversation's messages in the outbox: those refused back into the box, a notice
    // while some wait, none once they have gone.
    void showOutbox();
    // Lists the conversation's messages waiting in the outbox as the newest rows; the one sent under
    // `sentKey` gives its place to `sent`, the post the server stored (when known).
    void placeWaitingMessages(const std::string& sentKey = {}, GWForumPost* sent = nullptr);
    void keepPostsInStoredOrder();
    void keyboardWillShow(const Notification& n);
    void keyboardWillHide(const Notification& n);
    void adjustTableOffsetY(double dy, bool animated);
    void stopObserving();
    void startPolling();

    std::optional<std::string> mConversationId;
    Ref<GWUser> mConversationUser;                      // retained
    Ref<GWConversationMessageBoxController> mMessageBox;  // owned
    Ref<GWPoller> mPoller;                              // owned; made at the first history page
    Ref<GWNoticeLabel> mNoticeLabel;                    // made with the view
    bool mPollUnreachable = false;                      // the last poll could not reach the server
    std::string mInitialText;
    bool mIsKeyboardShown = false, mHasCompletedInitialIndex = false;
    std::vector<Observation> mObservers;
};

}  // namespace gw
