// The classes of the social pages, under the names the controller loader forms from their short
// names ("GW<name>Controller", "GW<name>Cell").

#include "sdk/dashboard/social/GWSocialClasses.h"

#include <mutex>

#include "sdk/dashboard/shell/GWShellClasses.h"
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
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {

namespace {

// Has no once guard of its own and relies on registerDashboardSocialClasses to call it a single
// time, after the shell's classes. To add a page or cell, include its header and add a line here
// whose string is the full name the loader will form: a request for the page "ForumTopicList"
// becomes "GWForumTopicListController". A misspelt string still compiles and shows up when the
// page is asked for.
void registerSocialClassList() {
    // Forums.
    registerDashboardClass<GWForumTopicListController>("GWForumTopicListController");
    registerDashboardClass<GWForumThreadListController>("GWForumThreadListController");
    registerDashboardClass<GWForumThreadViewController>("GWForumThreadViewController");
    // The type has no "Controller" at its end but the key does, since the loader adds that suffix
    // to the short name "PostNewMessage". Registered under the bare type name, the page would not
    // be found that way.
    registerDashboardClass<GWPostNewMessage>("GWPostNewMessageController");
    // Cells go into the same registry as pages and differ by suffix: the cell name "ForumTopic"
    // leads here, while the page name "ForumTopicList" leads to the list controller above.
    registerDashboardClass<GWForumTopicCell>("GWForumTopicCell");
    registerDashboardClass<GWForumThreadCell>("GWForumThreadCell");
    registerDashboardClass<GWForumPostCell>("GWForumPostCell");
    registerDashboardClass<GWForumSubscribeButtonCell>("GWForumSubscribeButtonCell");
    // Chat.
    registerDashboardClass<GWSelectChatRoomDefinitionController>("GWSelectChatRoomDefinitionController");
    registerDashboardClass<GWSelectChatRoomInstanceController>("GWSelectChatRoomInstanceController");
    registerDashboardClass<GWChatRoomController>("GWChatRoomController");
    registerDashboardClass<GWChatRoomMessageBoxController>("GWChatRoomMessageBoxController");
    // The cell's short name is "ChatRoomDefinition", without the "Select" that begins the name of
    // the page registered above.
    registerDashboardClass<GWChatRoomDefinitionCell>("GWChatRoomDefinitionCell");
    registerDashboardClass<GWChatRoomInstanceCell>("GWChatRoomInstanceCell");
    registerDashboardClass<GWChatRoomChatMessageCell>("GWChatRoomChatMessageCell");
    // Conversations.
    registerDashboardClass<GWConversationController>("GWConversationController");
    registerDashboardClass<GWConversationMessageBoxController>("GWConversationMessageBoxController");
    registerDashboardClass<GWConversationCell>("GWConversationCell");
    registerDashboardClass<GWOnlineStatusCell>("GWOnlineStatusCell");
    // Announcements.
    registerDashboardClass<GWAnnouncementBrowserController>("GWAnnouncementBrowserController");
    registerDashboardClass<GWAnnouncementDetailController>("GWAnnouncementDetailController");
    registerDashboardClass<GWApplicationDescriptionController>("GWApplicationDescriptionController");
    // Inbox.
    registerDashboardClass<GWInboxTopLevelController>("GWInboxTopLevelController");
    // The key follows the type letter for letter, capitals included, so the short name is
    // "InboxIMConversations".
    registerDashboardClass<GWInboxIMConversationsController>("GWInboxIMConversationsController");
    registerDashboardClass<GWInboxSubscribedForumThreadsController>("GWInboxSubscribedForumThreadsController");
    registerDashboardClass<GWInboxCell>("GWInboxCell");
    // Key and type differ: the class is GWInboxIMActionCell, but it answers to the short name
    // "InboxAction". Code that asks for the cell has to use the key's spelling, and making the two
    // alike means changing those requests as well.
    registerDashboardClass<GWInboxIMActionCell>("GWInboxActionCell");
    // Players.
    registerDashboardClass<GWProfileController>("GWProfileController");
    registerDashboardClass<GWWhosPlayingController>("GWWhosPlayingController");
    // Shares the short name "WhosPlaying" with the page registered just before it; the suffix
    // alone keeps the two entries apart, so a page request and a cell request each reach their own
    // class.
    registerDashboardClass<GWWhosPlayingCell>("GWWhosPlayingCell");
    registerDashboardClass<GWFriendsController>("GWFriendsController");
    // Table headers are controllers too, so "Header" belongs to the short name: "FriendsHeader"
    // gives this class and "Friends" gives the page.
    registerDashboardClass<GWFriendsHeaderController>("GWFriendsHeaderController");
    registerDashboardClass<GWImportFriendsController>("GWImportFriendsController");
    // The key differs from the type in two ways: it ends in "Controller", and it writes
    // "Fullscreen" with a small s where the type has "FullScreen". The short name to ask for is
    // therefore "FullscreenImportFriendsMessage".
    registerDashboardClass<GWFullScreenImportFriendsMessage>("GWFullscreenImportFriendsMessageController");
    registerDashboardClass<GWFindUserController>("GWFindUserController");
    registerDashboardClass<GWFindUserHeaderController>("GWFindUserHeaderController");
    registerDashboardClass<GWMyWeaveController>("GWMyWeaveController");
}

}  // namespace

void registerDashboardSocialClasses() {
    static std::once_flag once;
    // Callers on other threads wait until the whole list is in. Nothing registered from here may
    // call registerDashboardSocialClasses again, because entering the same once flag from inside
    // its own call can deadlock.
    std::call_once(once, [] {
        // The shell keeps a separate once flag, so this works whether or not the shell was
        // registered earlier: in that case the call returns at once and the social list follows.
        registerDashboardShellClasses();
        registerSocialClassList();
    });
}

}  // namespace gw
