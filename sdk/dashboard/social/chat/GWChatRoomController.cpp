#include "sdk/dashboard/social/chat/GWChatRoomController.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Keyboard.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/WindowGameweave.h"
#include "sdk/core/requests/GWPoller.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/chat/GWChatRoomMessageBoxController.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWChatRoom.h"
#include "sdk/services/community/GWChatServices.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

GWChatRoomController::~GWChatRoomController() {
    stopObservingKeyboard();
    // Gone without leaving the screen first: the SDK's poller gets its request type back all the same.
    if (mPollFailedObserver)
        if (GWPoller* poller = GameweaveSession::poller()) poller->setRequestType(mPollRequestTypeBefore);
}

std::string GWChatRoomController::getNotificationToRefreshAfter() { return GWChatMessage().getResourceDiscoveredNotification(); }

void GWChatRoomController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate&) { success.invoke(); }

Object* GWChatRoomController::getService() { return GWChatMessageService::sharedInstance(); }

void GWChatRoomController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWChatMessage", "ChatRoomChatMessage");
}

void GWChatRoomController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWTableSequenceControllerHelper::onResourcesDownloaded(series);
    if (GWDashboardHost::current().isLargeScreen() || mDidScrollToBottom) return;
    if (!mSections || mSections->empty()) return;
    const int rows = tableView()->numberOfRowsInSection(0);
    if (rows < 1) return;
    mDidScrollToBottom = true;
    tableView()->scrollToRowAtIndexPath({0, rows - 1}, TableView::ScrollPosition::Bottom, true);
}

Ref<View> GWChatRoomController::getBottomView() {
    View* box = mChatRoomMessageBoxController->view();
    Rect f = box->frame();
    box->setFrame(Rect(f.x(), 0, f.width(), f.height()));
    if (!mBottomWrapper) {
        if (GWDashboardHost::current().isLargeScreen()) {
            auto image = make<ImageView>(GWImageLoader::loadImage("GWCustomBottomViewBackgroundIPad.png"));
            image->setBackgroundColor(Color::clear());
            image->setClipsToBounds(true);
            image->setUserInteractionEnabled(true);
            mBottomWrapper = image;
        } else {
            mBottomWrapper = make<View>();
        }
        mBottomWrapper->addSubview(Ref<View>(box));
    }
    mBottomWrapper->setFrame(Rect(0, 0, f.width(), f.height()));
    return mBottomWrapper;
}

Ref<View> GWChatRoomController::getBackgroundView() {
    auto container = make<View>(tableView()->frame());
    container->setBackgroundColor(Color::clear());
    mNoticeLabel = make<GWNoticeLabel>(container->bounds().width());
    container->addSubview(mNoticeLabel);
    return container;
}

void GWChatRoomController::showNotice(bool shown) {
    if (mNoticeLabel) mNoticeLabel->show(shown ? kUnreachableText : "");
}

void GWChatRoomController::pollFailed(const Notification& n) {
    if (n.sender != GameweaveSession::poller()) return;
    const int64_t status = n.userInfo.isDictionary() ? n.userInfo[GWPollerNotificationKeyHttpStatus].asInt() : 0;
    // No reply: the server is out of reach for now; the poller keeps asking. The room tells it in its
    // notice rather than closing: an outage is no reason to put the player out of his room.
    if (status == 0) showNotice(true);
}

void GWChatRoomController::pollSucceeded(const Notification& n) {
    if (n.sender != GameweaveSession::poller()) return;
    showNotice(false);
    if (std::exchange(mRejoinWaits, false)) rejoinRoom();
}

void GWChatRoomController::viewDidLoad() {
    GWTableSequenceControllerHelper::viewDidLoad();
    mChatRoomMessageBoxController = dynamicRefCast<GWChatRoomMessageBoxController>(GWControllerLoader::load("ChatRoomMessageBox", nullptr));
}

void GWChatRoomController::viewWillAppear(bool animated) {
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    // A framed stack shows the box under the page itself. In any other stack nobody asks for the
    // bottom view, so the page puts it under its list: else the room had no box and the player could
    // not write.
    if (mChatRoomMessageBoxController) {
        Ref<View> box = GWSocialPages::isInFramedNavigation(this) ? nullptr : getBottomView();
        GWSocialPages::placeBottomView(tableView()->superview(), tableView(), box.get());
    }
    if (mRoomInstance) setTitle(mRoomInstance->roomName());
    auto& center = NotificationCenter::defaultCenter();
    if (!mShowObserver)
        mShowObserver = center.observe(Keyboard::kWillShowNotification, nullptr, [this](const Notification& n) { keyboardWillShow(n); });
    if (!mHideObserver)
        mHideObserver = center.observe(Keyboard::kWillHideNotification, nullptr, [this](const Notification& n) { keyboardWillHide(n); });
    // The room's polls tell their failures here, not on the SDK's error pages.
    if (!mPollFailedObserver) {
        mPollFailedObserver = center.observe(GWPollingFailedNotification, nullptr, [this](const Notification& n) { pollFailed(n); });
        mPollSucceededObserver =
            center.observe(GWPollingSucceededNotification, nullptr, [this](const Notification& n) { pollSucceeded(n); });
        if (GWPoller* poller = GameweaveSession::poller()) {
            mPollRequestTypeBefore = poller->requestType();
            poller->setRequestType(3);
        }
    }
    if (mChatRoomMessageBoxController) mChatRoomMessageBoxController->viewWillAppear(animated);
}

void GWChatRoomController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    if (!mHasAppearedBefore)
        GameweaveSession::setPollingFrequency(static_cast<double>(GameweaveUserOptions::getPollingFrequencyInChat()));
    else rejoinRoom();
    mHasAppearedBefore = true;
    if (mChatRoomMessageBoxController) mChatRoomMessageBoxController->viewDidAppear(animated);
}

void GWChatRoomController::viewWillDisappear(bool animated) {
    GWTableSequenceControllerHelper::viewWillDisappear(animated);
    if (GWDashboardHost::current().isInLandscapeMode()) setTopBarsVisible(true);
    if (mChatRoomMessageBoxController) mChatRoomMessageBoxController->viewWillDisappear(animated);
    GameweaveSession::stopPolling();
    stopObservingKeyboard();
    if (mPollFailedObserver) {
        mPollFailedObserver.reset();
        mPollSucceededObserver.reset();
        if (GWPoller* poller = GameweaveSession::poller()) poller->setRequestType(mPollRequestTypeBefore);
    }
    mIsKeyboardShown = false;
}

void GWChatRoomController::viewDidDisappear(bool animated) {
    GWTableSequenceControllerHelper::viewDidDisappear(animated);
    if (mChatRoomMessageBoxController) mChatRoomMessageBoxController->viewDidDisappear(animated);
}

void GWChatRoomController::stopObservingKeyboard() {
    mShowObserver.reset();
    mHideObserver.reset();
}

void GWChatRoomController::rejoinRoom() {
    if (!mRoomInstance) return;
    GWChatRoomInstanceService::attemptToJoinRoom(mRoomInstance.get(), true, GWDelegate(this, &GWChatRoomController::onRejoinedRoom),
                                                 GWDelegate(this, &GWChatRoomController::onFailedToRejoinRoom));
}

void GWChatRoomController::onRejoinedRoom(Object*) {
    GameweaveSession::setPollingFrequency(static_cast<double>(GameweaveUserOptions::getPollingFrequencyInChat()));
}

void GWChatRoomController::onFailedToRejoinRoom(Object*) {
    GWChatRoomInstanceService* service = GWChatRoomInstanceService::sharedInstance();
    if (service && !service->lastFailureWasAnswered()) {
        // Not a lost seat: nobody answered. The room stays, says so, and joins once the server is back;
        // the poller asks meanwhile. (Telling "Room Full!" and leaving the room for an outage put the
        // player out of a seat he still held, for nothing he did.)
        mRejoinWaits = true;
        showNotice(true);
        GameweaveSession::setPollingFrequency(static_cast<double>(GameweaveUserOptions::getPollingFrequencyInChat()));
        return;
    }
    NavigationController* nav = navigationController();
    if (GWSocialPages::isShowingErrorScreen(nav)) return;
    if (nav && dynamic_cast<GWChatRoomController*>(nav->topViewController())) nav->popViewController(true);
    GWSocialPages::showAlert("Room Full!", "Sorry, you've lost your spot due to inactivity.", "OK");
}

void GWChatRoomController::keyboardWillShow(const Notification& n) {
    if (mIsKeyboardShown) return;
    TableView* table = tableView();
    Point offset = table->contentOffset();
    if (GWDashboardHost::current().isLargeScreen()) {
        table->setContentOffset(Point{offset.x, offset.y + kKeyboardAdjustment}, true);
    } else {
        const double h = WindowGameweave::GWgetKeyboardSize(n.userInfo).height;
        if (GWDashboardHost::current().isInLandscapeMode()) setTopBarsVisible(false);
        GWSocialPages::adjustForKeyboard(this, true, h);
        const double bottom = table->contentSize().height - table->bounds().height();
        table->setContentOffset(Point{offset.x, std::min(offset.y + h, bottom)}, false);
    }
    mIsKeyboardShown = true;
}

void GWChatRoomController::keyboardWillHide(const Notification& n) {
    if (!mIsKeyboardShown) return;
    if (!GWDashboardHost::current().isLargeScreen()) {
        const double h = WindowGameweave::GWgetKeyboardSize(n.userInfo).height;
        double barHeight = 0;
        if (GWDashboardHost::current().isInLandscapeMode()) {
            setTopBarsVisible(true);
            barHeight = NavigationBar::kHeight;
        }
        Point offset = tableView()->contentOffset();
        tableView()->setContentOffset(Point{offset.x, std::max(0.0, offset.y - h + barHeight)}, true);
        GWSocialPages::adjustForKeyboard(this, false, h);
    }
    mIsKeyboardShown = false;
}

void GWChatRoomController::setTopBarsVisible(bool visible) {
    // Judged by what this page asked for, not by the bar on screen: a framed stack only records the
    // wish and moves its bar at the next layout, so the bar may still show after a hide was asked for,
    // and a page that went by the bar would leave the stack wanting it hidden for every later page.
    NavigationController* nav = navigationController();
    if (!nav || mTopBarsHidden == !visible) return;
    mTopBarsHidden = !visible;
    GWSocialPages::setNavigationBarHidden(this, !visible);
    Rect f = nav->navigationBar()->frame();
    nav->navigationBar()->setFrame(Rect(f.x(), f.y(), view()->frame().width(), f.height()));
}

}  // namespace gw
