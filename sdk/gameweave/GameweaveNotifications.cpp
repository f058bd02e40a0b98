/*
 * Defines the text constants by which notifications are posted and observed, first the
 * notification names and then the keys of their user info.
 */
#include "sdk/gameweave/GameweaveNotifications.h"

namespace gw {

// A const object at namespace scope would normally be visible in its own source file only. The
// extern declarations in the header, included above, give these external linkage, so a constant
// added here without its line in the header cannot be linked to from elsewhere. Each is
// initialised from a literal at compile time, so static initialisers in other files can use them
// in any order.
const char* const GWNSNotificationDashboardOrientationChanged = "GWNSNotificationDashboardOrientationChanged";
const char* const GWNSNotificationUnreadInviteCountChanged = "GWNSNotificationUnreadInviteCountChanged";
const char* const GWNSNotificationUnreadPostCountChanged = "GWNSNotificationUnreadPostCountChanged";
const char* const GWNSNotificationUnreadIMCountChanged = "GWNSNotificationUnreadIMCountChanged";
const char* const GWNSNotificationUnreadInboxCountChanged = "GWNSNotificationUnreadInboxCountChanged";
const char* const GWNSNotificationUnreadAnnouncementCountChanged = "GWNSNotificationUnreadAnnouncementCountChanged";
const char* const GWNSNotificationPendingFriendCountChanged = "GWNSNotificationPendingFriendCountChanged";
const char* const GWNSNotificationUnviewedChallengeCountChanged = "GWNSNotificationUnviewedChallengeCountChanged";
const char* const GWNSNotificationAddFriend = "GWNSNotificationAddFriend";
const char* const GWNSNotificationRemoveFriend = "GWNSNotificationRemoveFriend";
const char* const GWNSNotificationUserChanged = "GWNSNotificationUserChanged";
const char* const GWNSNotificationFriendPresenceChanged = "GWNSNotificationFriendPresenceChanged";
const char* const GWNSNotificationUserOnline = "GWNSNotificationUserOnline";
const char* const GWNSNotificationUserOffline = "GWNSNotificationUserOffline";
// From here on the strings are keys to look up inside a notification's user info, not names to
// observe. Poster and observer should both use the constant, since a mistyped literal would
// compile and simply find nothing.
const char* const GWNSNotificationInfoNewOrientation = "GWNSNotificationInfoNewOrientation";
const char* const GWNSNotificationInfoOldOrientation = "GWNSNotificationInfoOldOrientation";
const char* const GWNSNotificationInfoUnreadInviteCount = "GWNSNotificationInfoUnreadInviteCount";
const char* const GWNSNotificationInfoUnreadPostCount = "GWNSNotificationInfoUnreadPostCount";
const char* const GWNSNotificationInfoUnreadIMCount = "GWNSNotificationInfoUnreadIMCount";
const char* const GWNSNotificationInfoUnreadInboxCount = "GWNSNotificationInfoUnreadInboxCount";
const char* const GWNSNotificationInfoUnreadAnnouncementCount = "GWNSNotificationInfoUnreadAnnouncementCount";
const char* const GWNSNotificationInfoPendingFriendCount = "GWNSNotificationInfoPendingFriendCount";
const char* const GWNSNotificationInfoUnviewedChallengeCount = "GWNSNotificationInfoUnviewedChallengeCount";
const char* const GWNSNotificationInfoFriend = "GWNSNotificationInfoFriend";
const char* const GWNSNotificationInfoPreviousUser = "GWNSNotificationInfoPreviousUser";
const char* const GWNSNotificationInfoCurrentUser = "GWNSNotificationInfoCurrentUser";

}  // namespace gw
