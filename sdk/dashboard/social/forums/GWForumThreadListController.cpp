/*
 * Shows the threads of one topic and leads on to a single thread or to the form for a new one. The
 * topic has to be set before the page loads its list, which threadBrowser takes care of. Opening
 * the form sets mJustPostedNewThread, which makes the page ask for a refresh when it is next
 * shown, and appearing clears it again.
 */
#include "sdk/dashboard/social/forums/GWForumThreadListController.h"

#include "sdk/dashboard/social/GWSocialPages.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/services/community/GWForumService.h"
#include "sdk/services/community/GWForumThread.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {

Ref<GWForumThreadListController> GWForumThreadListController::threadBrowser(const Ref<GWForumTopic>& topic) {
    // Gives null when the loader returns no page of this type.
    auto page = dynamicRefCast<GWForumThreadListController>(GWControllerLoader::load("ForumThreadList", nullptr));
    if (page) page->setTopic(topic);
    return page;
}

Object* GWForumThreadListController::getService() { return GWForumService::sharedInstance(); }

void GWForumThreadListController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    doIndexActionWithPage(1, success, failure);
}

void GWForumThreadListController::doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) {
    // A topic without an id has no threads to ask for: the failure delegate is called at once and
    // no request goes out.
    if (!mTopic || !mTopic->resourceId()) return failure.invoke();
    GWForumService::getThreadsForTopic(*mTopic->resourceId(), page, success, failure);
}

void GWForumThreadListController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWForumThread", "ForumThread");
}

void GWForumThreadListController::onCellWasClicked(Object* resource, IndexPath) {
    auto* thread = dynamic_cast<GWForumThread*>(resource);
    if (!thread || !navigationController()) return;
    navigationController()->pushViewController(GWForumThreadViewController::threadView(Ref<GWForumThread>(thread), mTopic), true);
}

void GWForumThreadListController::viewWillAppear(bool animated) {
    // Read at each appearance, so a topic set after loading still gives the title.
    setTitle(mTopic ? mTopic->title() : std::string());
    setRightBarButton(GWSocialPages::systemBarButton(BarButtonSystemItem::Compose, [this] { _post(); }));
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

void GWForumThreadListController::viewDidAppear(bool animated) {
    GWTableSequenceControllerHelper::viewDidAppear(animated);
    // Cleared only once the page has appeared, so the flag still holds while it is coming back
    // into view.
    mJustPostedNewThread = false;
}

void GWForumThreadListController::_post() {
    if (!navigationController()) return;
    // Set as the form opens, so coming back reloads the list even if nothing was posted.
    mJustPostedNewThread = true;
    navigationController()->pushViewController(GWPostNewMessage::postNewMessageInTopic(mTopic), true);
}

}  // namespace gw
