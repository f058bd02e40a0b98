/*
 * Lists the player's subscriptions and opens, starts and deletes conversations from there. The two
 * lists at the end narrow the server's mixed pages to one kind with keepOnly and store an unread
 * count for it. A new conversation runs through mPendingConversationUser: startConversation sends
 * the request for that user, and the reply, good or bad, clears it. A deletion runs through
 * mActionIndexPath and the action sheet and ends in a reload from the server.
 */
#include "sdk/dashboard/social/inbox/GWInboxController.h"

#include <algorithm>

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWConversation.h"
#include "sdk/services/community/GWConversationService.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/services/community/GWSubscription.h"

namespace gw {
namespace {

// Counts the subscriptions that have something unread, not the unread messages: counts of 3, 0 and
// 5 give 2. No series gives 0.
uint32_t unreadIn(GWPaginatedSeries* series) {
    uint32_t unread = 0;
    if (series)
        for (const Ref<Object>& o : series->objects())
            if (auto* subscription = dynamic_cast<GWSubscription*>(o.get()); subscription && subscription->unreadCount() > 0) ++unread;
    return unread;
}

}  // namespace

Ref<GWInboxController> GWInboxController::initAndBeginConversationWith(Ref<GWUser> user) {
    auto inbox = dynamicRefCast<GWInboxController>(GWControllerLoader::load("InboxIMConversations", nullptr));
    if (inbox) inbox->beginConversationWith(std::move(user));
    return inbox;
}

void GWInboxController::keepOnly(GWPaginatedSeries* series, bool conversations) {
    if (!series) return;
    GWPaginatedSeries::ObjectList kept;
    for (const Ref<Object>& o : series->objects()) {
        auto* subscription = dynamic_cast<GWSubscription*>(o.get());
        // Comparing the kind with the flag lets one method serve both lists. An object that isn't
        // a subscription is dropped in either case.
        if (subscription && subscription->isConversation() == conversations) kept.push_back(o);
    }
    Ref<GWPaginatedSeriesHeader> header = series->header();
    // The list's count line counts what the list shows: the server's total less the rows of the
    // other kind on the pages loaded so far (on the last page, exactly the rows shown). Left as the
    // server's, the total takes in the rows this list never shows, and three conversations beside two
    // starred threads would be counted as five.
    if (!header || header->currentPage() <= 1) mLeftOut = 0;
    // The sum runs on over the pages because each page's header brings the server's full total
    // again. With a total of 45, a first page with 8 rows of the other kind gives 37, and a second
    // with 5 more gives 45 - 13 = 32.
    mLeftOut += static_cast<uint32_t>(series->count() - kept.size());
    // A new header is made with the other figures unchanged, so paging still follows the server's
    // pages. The min keeps the unsigned subtraction from wrapping: a total of 5 with 6 left out
    // gives 0.
    if (header)
        header = make<GWPaginatedSeriesHeader>(header->currentOffset(), header->currentPage(), header->totalPages(),
                                               header->perPage(), header->totalObjects() - std::min(header->totalObjects(), mLeftOut));
    // The list is moved away here, so its size has to be read before this point.
    series->setObjects(std::move(kept));
    series->setHeader(header);
}

Object* GWInboxController::getService() { return GWSubscriptionService::sharedInstance(); }

void GWInboxController::populateResourceMap(GWResourceControllerMap* map) { map->addResource("GWSubscription", "Inbox"); }

void GWInboxController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWInboxController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    GWSubscriptionService::getSubscriptionsPage(page, success, failure);
}

void GWInboxController::onCellWasClicked(Object* resource, IndexPath path) {
    // A tap on the unfolded action row must not open the conversation above it.
    if (cellTypeAtIndexPath(path) == GWTableCellType::Expanded || !navigationController()) return;
    auto* subscription = dynamic_cast<GWSubscription*>(resource);
    if (!subscription) return;
    if (subscription->isForumThread()) {
        GWForumThread* thread = subscription->discussion();
        if (!thread) return;
        // The subscription supplies only the topic's id, so a bare topic is made to carry it to
        // the thread page, which sends it along when subscribing or unsubscribing.
        auto topic = make<GWForumTopic>();
        topic->setResourceId(subscription->topicId());
        // The row is there because of a subscription, so the flag is set to match, and the thread
        // page offers to remove the thread instead of adding it.
        thread->setSubscribed(true);
        navigationController()->pushViewController(GWForumThreadViewController::threadView(Ref<GWForumThread>(thread), topic), true);
    } else if (subscription->isConversation()) {
        navigationController()->pushViewController(
            GWConversationController::conversationWithId(subscription->discussionId(), Ref<GWUser>(subscription->otherUser())), true);
    }
}

void GWInboxController::pickerFinishedWithSelectedUser(GWUser* user) {
    // Undoes the disabling in _newMessagePressed, and does so before the null test, so the button
    // comes back even when no user was picked.
    if (rightBarButton()) rightBarButton()->setEnabled(true);
    if (!user) return;
    mPendingConversationUser = Ref<GWUser>(user);
    startConversation();
}

void GWInboxController::pickerCancelled() {
    if (rightBarButton()) rightBarButton()->setEnabled(true);
}

void GWInboxController::startConversation() {
    if (!mPendingConversationUser) return;
    showLoadingScreen();
    GWConversationService::startConversationWithUser(mPendingConversationUser->userId(),
                                                     GWDelegate(this, &GWInboxController::_conversationStarted),
                                                     GWDelegate(this, &GWInboxController::_conversationError));
}

void GWInboxController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    // Picks up a user who was set before the page came on screen. The handlers clear the user, so
    // coming back later doesn't start the conversation again.
    if (mPendingConversationUser) startConversation();
}

void GWInboxController::_conversationStarted(GWPaginatedSeries& reply) {
    // The request can go out twice for one user, from pickerFinishedWithSelectedUser and again
    // from viewDidAppear. The first reply clears the user, so a second one stops here and doesn't
    // push the page again.
    if (!mPendingConversationUser) return;
    hideLoadingScreen();
    auto* conversation = reply.onlyObjectOf<GWConversation>();
    if (conversation && conversation->resourceId() && navigationController())
        navigationController()->pushViewController(
            GWConversationController::conversationWithId(conversation->resourceId(), Ref<GWUser>(conversation->otherUser())), true);
    // Cleared even when the reply held no usable conversation; otherwise the next appearance would
    // send the same request again.
    mPendingConversationUser.reset();
}

void GWInboxController::_conversationError(Object*) {
    // Cleared on failure too, so the player has to choose a friend again and the page doesn't
    // retry by itself.
    mPendingConversationUser.reset();
    hideLoadingScreen();
    GWSocialPages::showAlert("Error", "An error occurred. Please try again later.", "Ok");
}

void GWInboxController::actionPressedForTag(int tag, IndexPath path) {
    if (tag != 1) return;
    // The sheet answers later, so the path is kept until then, and the subscription is looked up
    // from it only once the player has confirmed.
    mActionIndexPath = path;
    mDeleteConversationSheet = make<ActionSheet>("Deleting IM", this, "Cancel", "Delete", std::vector<std::string>());
    mDeleteConversationSheet->showInView(tableView());
}

void GWInboxController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
    // The base class may show sheets of its own, so those that aren't the delete sheet are passed
    // on to it.
    if (&sheet != mDeleteConversationSheet.get()) return GWTableSequenceControllerHelper::actionSheetClickedButtonAtIndex(sheet, index);
    if (index == sheet.cancelButtonIndex() || !mActionIndexPath) return;
    auto* subscription = dynamic_cast<GWSubscription*>(getCellAtIndexPath(*mActionIndexPath).get());
    if (!subscription) return;
    GWConversationService::deleteConversation(subscription->discussionId(), GWDelegate(this, &GWInboxController::deletionWasSuccessful),
                                              GWDelegate());
}

void GWInboxController::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    if (&sheet != mDeleteConversationSheet.get()) return GWTableSequenceControllerHelper::actionSheetDidDismissWithButtonIndex(sheet, index);
    // The sheet is let go only on dismissal, because the click handler recognises it by comparing
    // pointers and needs it until then.
    mDeleteConversationSheet.reset();
}

// Fetching the list again, instead of taking out one row, also brings fresh totals for keepOnly to
// work from.
void GWInboxController::deletionWasSuccessful(Object*) { reloadDataFromServer(); }

// IM conversations -------------------------------------------------------------------------------

void GWInboxIMConversationsController::onBeforeResourcesProcessed(GWPaginatedSeries* series) {
    GWInboxController::onBeforeResourcesProcessed(series);
    keepOnly(series, true);
}

void GWInboxIMConversationsController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWInboxController::onResourcesDownloaded(series);
    // unreadIn doesn't look at the kind, so this is a count of conversations only because keepOnly
    // has taken the threads out of the series.
    GameweaveUserOptions::setUnreadIMCount(unreadIn(series));
}

void GWInboxIMConversationsController::loadView() {
    GWInboxController::loadView();
    setRightBarButton(GWSocialPages::systemBarButton(BarButtonSystemItem::Compose, [this] { _newMessagePressed(); }));
}

void GWInboxIMConversationsController::viewWillAppear(bool animated) {
    GWInboxController::viewWillAppear(animated);
    setTitle("IM Conversations");
}

void GWInboxIMConversationsController::_newMessagePressed() {
    // Disabled while the picker is up, so a second tap can't open another one. Both picker
    // callbacks enable it again.
    if (rightBarButton()) rightBarButton()->setEnabled(false);
    // When the picker can't be launched no callback will come, so the cancel path is run by hand
    // to enable the button again.
    if (!GWSocialPages::launchFriendPicker(this, this, "Select a friend to message")) pickerCancelled();
}

// Starred threads ----------------------------------------------------------------------------------

void GWInboxSubscribedForumThreadsController::onBeforeResourcesProcessed(GWPaginatedSeries* series) {
    GWInboxController::onBeforeResourcesProcessed(series);
    // False keeps each subscription that isn't a conversation, the opposite half of what the IM
    // list keeps.
    keepOnly(series, false);
}

void GWInboxSubscribedForumThreadsController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWInboxController::onResourcesDownloaded(series);
    // Stored apart from the IM count, so loading one list leaves the other's number alone.
    GameweaveUserOptions::setUnreadPostCount(unreadIn(series));
}

void GWInboxSubscribedForumThreadsController::viewWillAppear(bool animated) {
    GWInboxController::viewWillAppear(animated);
    setTitle("Starred Threads");
}

}  // namespace gw
