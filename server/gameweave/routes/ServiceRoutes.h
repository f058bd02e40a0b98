#pragma once
// The endpoint families of the server, one file each in this folder. A new family writes
// routes/<Family>Routes.cpp with its install function, declares it here and adds one line to
// installServiceRoutes (ServiceRoutes.cpp) and one to the CMake list.

#include <cstddef>
#include <string>

namespace gw::server {

// The longest "post_key" a client may give what it posts (a score, a message): a post sent again with
// a key the player used before is not stored again but answered with what the first one stored.
inline constexpr size_t kMaxPostKeyBytes = 64;

class RouteRegistry;
class XmlReplyWriter;
struct StorageGrant;

// The OAuth token exchange: oauth/request_token, oauth/authorize, oauth/access_token.
void installOAuthRoutes(RouteRegistry& routes);
// The login exchange: bootstrap.xml.
void installBootstrapRoutes(RouteRegistry& routes);
// The poller's feed: users/@me/activities.xml.
void installActivityRoutes(RouteRegistry& routes);
// Abuse reports: users/<id>/abuse_flags.xml.
void installAbuseFlagRoutes(RouteRegistry& routes);
// The player's shared location: users/@me/set_location.xml.
void installLocationRoutes(RouteRegistry& routes);
// Cloud storage and the storage provider's bucket: cloud_stores, storage.
void installCloudStorageRoutes(RouteRegistry& routes);
// A "blob_upload_parameters" element for `grant`, posting to the bucket below `serverRoot` (the
// server's base URL, ending in "/"); replies that hand out storage uploads nest it.
void writeBlobUploadParameters(XmlReplyWriter& xml, const StorageGrant& grant, const std::string& serverRoot);
void installUserRoutes(RouteRegistry& routes);
// Accounts and credentials: users/for_device.xml, session.xml, users_credentials.xml,
// users_credentials/remove.xml, http_basic_credentials/..., users/update_name.xml,
// support/do_pw_reset.xml, extended_credentials.xml.
void installAccountRoutes(RouteRegistry& routes);
void installScoreRoutes(RouteRegistry& routes);
void installAchievementRoutes(RouteRegistry& routes);
// Forums and announcements: client_applications/<id>/forums.xml, .../forums/announcements.xml,
// topics/<id>/discussions.xml, discussions/<id>/posts.xml, discussions/<id>/(un)subscribe.xml.
void installForumRoutes(RouteRegistry& routes);
// Conversations and subscriptions: discussions.xml, discussions/<id>/delete.xml, subscriptions.xml.
void installConversationRoutes(RouteRegistry& routes);
// Chat rooms and messages: chat_room_definitions.xml, chat_room_instances.xml, .../join, .../show,
// chat_messages.xml.
void installChatRoutes(RouteRegistry& routes);
// The ticker and push-notification tokens: tickers.xml, push_notification_device_tokens.xml.
void installTickerRoutes(RouteRegistry& routes);
// Challenges: challenge_definitions, challenges, challenges_users and the game data.
void installChallengeRoutes(RouteRegistry& routes);
// The turn-based game definitions of an application: client_applications/<id>/multiplayer_game_definitions.xml.
void installMultiplayerDefinitionRoutes(RouteRegistry& routes);
// The player's presence queue: presence/queue.xml.
void installPresenceRoutes(RouteRegistry& routes);
// The follow graph: users.xml, users/<id>/following.xml, invites/new/invitable_friends.
void installFriendRoutes(RouteRegistry& routes);
// Credentials and profile pictures: users_credentials, profile_picture, profile_pictures/<file>.
void installCredentialRoutes(RouteRegistry& routes);
// Settings and newsletters: users/@me/settings, client_applications/<id>/news_letter_subscription.xml.
void installSettingRoutes(RouteRegistry& routes);
// Games, profiles and discovery: apps, client_applications/<id>/..., profiles, game_discovery_categories.
void installApplicationRoutes(RouteRegistry& routes);
// Invitations and social notifications: invites, invite_definitions, notifications.xml,
// client_applications/<id>/notification_images/show.xml.
void installInviteRoutes(RouteRegistry& routes);

// The HTML pages of the dashboard's web views: help.iphone, web_views/faq, web_views/dashboard_welcome
// and its levels.
void installWebPageRoutes(RouteRegistry& routes);

// Every family above, in order.
// POST service/access_token_check, for the other loopback servers that know `serviceKey`.
void installPeerServiceRoutes(RouteRegistry& routes, std::string serviceKey);

void installServiceRoutes(RouteRegistry& routes);

}  // namespace gw::server
