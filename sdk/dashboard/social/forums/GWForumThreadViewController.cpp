/*
 * Shows the posts of one forum thread and lets the player subscribe to it, reply, or open an
 * author's profile. threadView loads the page and hands it the thread and topic; post pages are
 * then fetched through doIndexActionWithPage with the thread's id, so the thread has to be set
 * before the first load. The subscribed flag on the thread object drives the button's title and
 * star. _subscribe sends the request that the flag calls for, and the success handler flips the
 * flag and redraws the button.
 */
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"

#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"
#include "sdk/gameweave/GameweaveDashboardLaunch.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/community/GWForumPost.h"
#include "sdk/services/community/GWForumService.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {

GWForumSubscribeButtonCell::GWForumSubscribeButtonCell() {
    setFrame(Rect(0, 0, 320, 44));
    setSelectionStyle(SelectionStyle::None);
    mButton = make<Button>(Rect(10, 6, 300, 32));
    mButton->setAutoresizingMask(2);  // flexible width
    mButton->titleLabel()->setFont(Font::boldSystem(13));
    mButton->setTitleColor(Color::rgb(0.094, 0.318, 0.314));
    mButton->addTarget(this, [this](Control&) {
        // The page is looked up at tap time through the owning table, so the cell keeps no pointer
        // to it. In a table of another class the tap does nothing.
        if (auto* page = dynamic_cast<GWForumThreadViewController*>(owningTable())) page->_subscribe();
    }, TouchUpInside);
    contentView()->addSubview(mButton);
}

Ref<GWForumThreadViewController> GWForumThreadViewController::threadView(const Ref<GWForumThread>& thread,
                                                                       const Ref<GWForumTopic>& topic) {
    auto page = dynamicRefCast<GWForumThreadViewController>(GWControllerLoader::load("ForumThreadView", nullptr));
    // Callers get null when the page can't be loaded or isn't of this class, so they have to check
    // before using it.
    if (!page) return nullptr;
    page->setThread(thread);
    page->setTopic(topic);
    return page;
}

void GWForumThreadViewController::setThread(Ref<GWForumThread> thread) {
    mThread = std::move(thread);
    if (mThread) setTitle(mThread->title());
    setSubscribeButtonForSubscriptionStatus();
}

void GWForumThreadViewController::setSubscribeButton(Ref<Button> button) {
    mSubscribeButton = std::move(button);
    setSubscribeButtonForSubscriptionStatus();
}

void GWForumThreadViewController::setSubscribeButtonForSubscriptionStatus() {
    // No thread counts as not subscribed, so a button loaded before setThread shows the empty star
    // and the "Add" title until the thread arrives.
    const bool subscribed = mThread && mThread->isSubscribed();
    std::string title = subscribed ? "Remove From My Conversations    " : "Add To My Conversations    ";
    Ref<Picture> image = GWImageLoader::loadImage(subscribed ? "GWButtonStarFilledSmall.png" : "GWButtonStarEmptySmall.png");
    auto dress = [&](Button* button) {
        // The four states get the same title and picture. Setting only the normal one could leave
        // the old text showing while the button is pressed or disabled, after the flag has
        // flipped.
        for (unsigned state : {StateNormal, StateHighlighted, StateDisabled, StateSelected}) {
            button->setTitle(title, state);
            button->setImage(image, state);
        }
    };
    if (mSubscribeButton) dress(mSubscribeButton.get());
    // The leading rows on screen carry their own buttons (the table may have made more than one).
    if (isViewLoaded() && tableView())
        for (TableViewCell* cell : tableView()->visibleCells())
            if (auto* row = dynamic_cast<GWForumSubscribeButtonCell*>(cell)) dress(row->subscribeButton());
}

Object* GWForumThreadViewController::getService() { return GWForumService::sharedInstance(); }

void GWForumThreadViewController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWForumThreadViewController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    // A thread without an id can't be asked for. The failure delegate is invoked right here,
    // before this method returns, so the caller still gets an answer.
    if (!mThread || !mThread->resourceId()) return failure.invoke();
    GWForumService::getPostsForThread(*mThread->resourceId(), page, success, failure);
}

void GWForumThreadViewController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWForumPost", "ForumPost");
}

std::optional<std::string> GWForumThreadViewController::getLeadingCellControllerNameForSection(GWTableSectionDescription*) {
    return "ForumSubscribeButton";
}

void GWForumThreadViewController::onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription*) {
    // A leading row loaded later replaces the retained button, and setSubscribeButton dresses it
    // at once, so a new row never waits for the next change of state.
    if (auto* row = dynamic_cast<GWForumSubscribeButtonCell*>(cell)) setSubscribeButton(Ref<Button>(row->subscribeButton()));
}

bool GWForumThreadViewController::shouldEnableNextButtonWithSection(GWTableSectionDescription* section, IndexPath path) {
    return section && section->isRowLastObject(path.row);
}

void GWForumThreadViewController::onCellWasClicked(Object* resource, IndexPath) {
    auto* post = dynamic_cast<GWForumPost*>(resource);
    NavigationController* nav = GameweaveDashboardLaunch::getActiveNavigationController();
    // A post without an author has no profile to open, so the tap is dropped before a page is
    // made.
    if (!post || !post->author() || !nav) return;
    Ref<GWProfileController> profile = GWProfileController::getProfileControllerForUser(post->author(), nav);
    if (!profile) return;
    // The post and this page are handed over before the push, so the profile already has them when
    // it comes on screen.
    profile->setReportUserForumPost(Ref<GWForumPost>(post));
    profile->setForumThreadView(this);
    GWProfileController::pushInContextOfUser(profile, post->author(), nav);
}

void GWForumThreadViewController::viewWillAppear(bool animated) {
    if (mThread) setTitle(mThread->title());
    GWTableSequenceControllerHelper::viewWillAppear(animated);
    if (!mHideSubscribeAndReplyButtons && mThread && !mThread->isLocked())
        setRightBarButton(GWSocialPages::barButton("", "GWButtonReplyToThread.png", [this] { _reply(); }));
    // The thread object can be shared with other pages that change its flag, so the button is
    // redrawn from it on each appearance.
    setSubscribeButtonForSubscriptionStatus();
}

void GWForumThreadViewController::_reply() {
    if (!mThread || !navigationController()) return;
    // The lock is tested again here because the thread may have been locked after viewWillAppear
    // put the button up.
    if (mThread->isLocked()) return GWSocialPages::showAlert("Thread is Locked", "Cannot post in thread. It is locked.", "Ok");
    navigationController()->pushViewController(GWPostNewMessage::postNewMessageInThread(mThread, mTopic), true);
}

void GWForumThreadViewController::_subscribe() {
    if (!mThread || !mThread->resourceId()) return;
    showLoadingScreen();
    // The topic id is optional: without a topic, or with one that has no id, an empty id goes
    // along with the request.
    std::string topicId = mTopic ? mTopic->resourceId().value_or("") : std::string();
    GWDelegate success(this, &GWForumThreadViewController::_subscribeSuccess);
    GWDelegate failure(this, &GWForumThreadViewController::_subscribeFailure);
    // The flag is only read here. It stays as it is until the server agrees, so a failed request
    // leaves the button showing the old state, and the loading screen stays up until one of the
    // two handlers runs.
    if (mThread->isSubscribed()) GWForumService::unsubscribeFromThread(*mThread->resourceId(), topicId, success, failure);
    else GWForumService::subscribeToThread(*mThread->resourceId(), topicId, success, failure);
}

void GWForumThreadViewController::_subscribeSuccess(Object*) {
    hideLoadingScreen();
    // Flipping instead of setting a fixed value lets one handler serve both requests. This relies
    // on nothing else changing the flag while the request is under way.
    mThread->setSubscribed(!mThread->isSubscribed());
    setSubscribeButtonForSubscriptionStatus();
}

void GWForumThreadViewController::_subscribeFailure(Object*) {
    hideLoadingScreen();
    // The flag hasn't moved on failure, so it still tells which request was tried: a subscribed
    // thread means that unsubscribing failed.
    std::string what = mThread->isSubscribed() ? "unsubscribe from" : "subscribe to";
    GWSocialPages::showAlert("Error Occurred", "Could not " + what + " thread. Please try again later.", "Ok");
}

}  // namespace gw
