#pragma once
// The page "ChatRoom": the messages of the joined room, newest at the bottom, with the message box
// under them. Messages come through the SDK's poller, which runs at the chat period while the room is
// shown and stops when it goes; coming back joins the room again (a lost seat closes the page with an
// alert). The room stays on screen when the server cannot be reached: its polls and its rejoin leave
// the SDK's error pages alone, a notice over the list says that the server is out of reach, and the
// next poll that gets through takes the notice away (and joins the room again when a rejoin could not
// reach the server).

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "platform/foundation/NotificationCenter.h"
#include "sdk/dashboard/shell/GWNoticeLabel.h"
#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/dashboard/social/chat/GWChatRoomMessageBoxController.h"

namespace gw {

class GWChatRoomController : public GWTableSequenceControllerHelper,
                            public GWCustomBottomView,
                            public GWKeyboardAdjustment {
public:
    static constexpr double kKeyboardAdjustment = 85.0;
    ~GWChatRoomController() override;

    GWChatRoomInstance* roomInstance() const { return mRoomInstance.get(); }
    void setRoomInstance(Ref<GWChatRoomInstance> room) { mRoomInstance = std::move(room); }
    GWChatRoomMessageBoxController* messageBox() const { return mChatRoomMessageBoxController.get(); }

    std::optional<std::string> getTableHeaderControllerName() override { return std::nullopt; }
    bool shouldRefreshAfterNotification() override { return true; }
    std::string getNotificationToRefreshAfter() override;
    bool isNewContentShownAtBottom() override { return true; }
    // The messages come through the poller, not by pages, and there is no paged load: a "load more"
    // row would send its tap to the base's paged hook, which stops the program.
    bool allowPagination() override { return false; }
    // No request: the messages arrive through the poller.
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    std::string getNoDataFoundMessage() override {
        return "We're downloading messages in the background or no one has said anything yet.";
    }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    double keyboardAdjustment() override { return kKeyboardAdjustment; }
    // The message box's view in a wrapper of its size (the framed navigation shows it under the page).
    Ref<View> getBottomView() override;
    Ref<View> getBackgroundView() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void rejoinRoom();
    void onRejoinedRoom(Object* reply);
    void onFailedToRejoinRoom(Object* failure);
    // The notice over the list: hidden while the server answers.
    Label* noticeLabel() const { return mNoticeLabel.get(); }
    static constexpr const char* kUnreachableText = "The server could not be reached. New messages will show here once it is back.";
    std::string className() const override { return "GWChatRoomController"; }

private:
    void keyboardWillShow(const Notification& n);
    void keyboardWillHide(const Notification& n);
    void setTopBarsVisible(bool visible);
    void stopObservingKeyboard();
    void pollFailed(const Notification& n);
    void pollSucceeded(const Notification& n);
    void showNotice(bool shown);

    Ref<GWChatRoomInstance> mRoomInstance;                          // retained
    Ref<GWChatRoomMessageBoxController> mChatRoomMessageBoxController;  // owned
    Ref<View> mBottomWrapper;
    bool mIsKeyboardShown = false, mHasAppearedBefore = false, mDidScrollToBottom = false;
    bool mTopBarsHidden = false;  // this page asked its stack to hide the bar (the keyboard is up)
    Observation mShowObserver, mHideObserver;
    Observation mPollFailedObserver, mPollSucceededObserver;
    Ref<GWNoticeLabel> mNoticeLabel;     // made with the background view
    int32_t mPollRequestTypeBefore = 0;  // the SDK poller's, given back when the room goes
    bool mRejoinWaits = false;           // a rejoin found no server: the next poll that gets through joins
};

}  // namespace gw
