// The classes of the social pages, under the names the controller loader forms from their short
// names ("GW<name>Controller", "GW<name>Cell").

#include "platform/foundation/ClassRegistry.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementBrowserController.h"
#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"
#include "sdk/dashboard/social/announcements/GWApplicationDescriptionController.h"
#include "sdk/dashboard/social/chat/GWChatRoomCells.h"
#include "sdk/dashboard/social/chat/GWChatRoomChatMessageCell.h"
#include "sdk/dashboard/social/chat/GWChatRoomController.h"
#include "sdk/dashboard/social/chat/GWChatRoomMessageBoxController.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomDefinitionController.h"
#include "sdk/dashboard/social/chat/GWSelectChatRoomInstanceController.h"
#include "sdk/dashboard/social/conversations/GWConversationCells.h"
#include "sdk/dashboard/social/conversations/GWConversationController.h"
#include "sdk/dashboard/social/conversations/GWConversationMessageBoxController.h"
#include "sdk/dashboard/social/forums/GWForumCells.h"
#include "sdk/dashboard/social/forums/GWForumThreadListController.h"
#include "sdk/dashboard/social/forums/GWForumThreadViewController.h"
#include "sdk/dashboard/social/forums/GWForumTopicListController.h"
#include "sdk/dashboard/social/forums/GWPostNewMessage.h"
#include "sdk/dashboard/social/inbox/GWInboxCells.h"
#include "sdk/dashboard/social/inbox/GWInboxController.h"
#include "sdk/dashboard/social/inbox/GWInboxTopLevelController.h"
#include "sdk/dashboard/social/players/GWFindUserController.h"
#include "sdk/dashboard/social/players/GWFriendsController.h"
#include "sdk/dashboard/social/players/GWFullScreenImportFriendsMessage.h"
#include "sdk/dashboard/social/players/GWImportFriendsController.h"
#include "sdk/dashboard/social/players/GWMyWeaveController.h"
#include "sdk/dashboard/social/players/GWWhosPlayingController.h"
#include "sdk/dashboard/social/profile/GWProfileController.h"

namespace gw {
namespace {

template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerSocialClassList() {
    // Forums.
    add<GWForumTopicListController>("GWForumTopicListController");
    add<GWForumThreadListController>("GWForumThreadListController");
    add<GWForumThreadViewController>("GWForumThreadViewController");
    add<GWPostNewMessage>("GWPostNewMessageController");
    add<GWForumTopicCell>("GWForumTopicCell");
    add<GWForumThreadCell>("GWForumThreadCell");
    add<GWForumPostCell>("GWForumPostCell");
    add<GWForumSubscribeButtonCell>("GWForumSubscribeButtonCell");
    // Chat.
    add<GWSelectChatRoomDefinitionController>("GWSelectChatRoomDefinitionController");
    add<GWSelectChatRoomInstanceController>("GWSelectChatRoomInstanceController");
    add<GWChatRoomController>("GWChatRoomController");
    add<GWChatRoomMessageBoxController>("GWChatRoomMessageBoxController");
    add<GWChatRoomDefinitionCell>("GWChatRoomDefinitionCell");
    add<GWChatRoomInstanceCell>("GWChatRoomInstanceCell");
    add<GWChatRoomChatMessageCell>("GWChatRoomChatMessageCell");
    // Conversations.
    add<GWConversationController>("GWConversationController");
    add<GWConversationMessageBoxController>("GWConversationMessageBoxController");
    add<GWConversationCell>("GWConversationCell");
    add<GWOnlineStatusCell>("GWOnlineStatusCell");
    // Announcements.
    add<GWAnnouncementBrowserController>("GWAnnouncementBrowserController");
    add<GWAnnouncementDetailController>("GWAnnouncementDetailController");
    add<GWApplicationDescriptionController>("GWApplicationDescriptionController");
    // Inbox.
    add<GWInboxTopLevelController>("GWInboxTopLevelController");
    add<GWInboxIMConversationsController>("GWInboxIMConversationsController");
    add<GWInboxSubscribedForumThreadsController>("GWInboxSubscribedForumThreadsController");
    add<GWInboxMenuCell>("GWInboxMenuCell");
    add<GWInboxCell>("GWInboxCell");
    add<GWInboxIMActionCell>("GWInboxActionCell");
    // Players.
    add<GWProfileController>("GWProfileController");
    add<GWWhosPlayingController>("GWWhosPlayingController");
    add<GWWhosPlayingCell>("GWWhosPlayingCell");
    add<GWFriendsController>("GWFriendsController");
    add<GWFriendsHeaderController>("GWFriendsHeaderController");
    add<GWImportFriendsController>("GWImportFriendsController");
    add<GWFullScreenImportFriendsMessage>("GWFullscreenImportFriendsMessageController");
    add<GWFindUserController>("GWFindUserController");
    add<GWFindUserHeaderController>("GWFindUserHeaderController");
    add<GWMyWeaveController>("GWMyWeaveController");
}

}  // namespace gw
