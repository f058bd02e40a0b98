/*
 * Lists the forum topics of one game and turns a tap into the next page. The game is settled anew
 * for each load, and a topic's id, or the lack of one, decides whether the tap leads to its
 * threads or to the chat rooms.
 */
#include "sdk/dashboard/social/forums/GWForumTopicListController.h"

#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"
#include "sdk/dashboard/social/forums/GWForumThreadListController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/community/GWForumService.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {

Ref<GWForumTopicListController> GWForumTopicListController::topicBrowser() {
    return dynamicRefCast<GWForumTopicListController>(GWControllerLoader::load("ForumTopicList", nullptr));
}

Object* GWForumTopicListController::getService() { return GWForumService::sharedInstance(); }

void GWForumTopicListController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    // A context game wins even when it has no id; the local game profile is consulted only when
    // there is no context game. With neither, the service is called with an empty optional.
    std::optional<std::string> game;
    if (auto* context = getPageContextGame()) game = context->resourceId();
    else if (Ref<GWGameProfilePageInfo> local = GameweaveUserOptions::localGameProfileInfo())
        game = local->resourceId();
    GWForumService::getTopicsForApplication(game, success, failure);
}

void GWForumTopicListController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWForumTopic", "ForumTopic");
}

void GWForumTopicListController::onCellWasClicked(Object* resource, IndexPath) {
    auto* topic = dynamic_cast<GWForumTopic*>(resource);
    if (!topic || !navigationController()) return;
    if (topic->resourceId()) {
        navigationController()->pushViewController(GWForumThreadListController::threadBrowser(Ref<GWForumTopic>(topic)), true);
        return;
    }
    Ref<GWSelectChatRoomDefinitionController> rooms = GWSelectChatRoomDefinitionController::roomSelection();
    if (!rooms) return;
    // The three switches are set before the push, so the room page comes up already narrowed to
    // the global rooms.
    rooms->setIncludeGlobalRooms(true);
    rooms->setIncludeApplicationRooms(false);
    rooms->setIncludeDeveloperRooms(false);
    navigationController()->pushViewController(rooms, true);
}

void GWForumTopicListController::viewWillAppear(bool animated) {
    setTitle("Forums & Chat");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

}  // namespace gw
