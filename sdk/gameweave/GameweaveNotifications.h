#pragma once
// The SDK's named notifications, posted on the default notification center with no sender, so that
// any page can follow counts, friends, the logged-in player and the online state. Each name and
// user-info key is the text of its own name. Counts are integers in the user info.

#include <cstdint>

#include "platform/foundation/Object.h"
#include "sdk/gameweave/GameweaveNotifications.h"

namespace gw {

class GWUser;

#define GW_NOTIFICATION_NAME(name) extern const char* const name;
GW_NOTIFICATION_NAME(GWNSNotificationDashboardOrientationChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnreadInviteCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnreadPostCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnreadIMCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnreadInboxCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnreadAnnouncementCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationPendingFriendCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUnviewedChallengeCountChanged)
GW_NOTIFICATION_NAME(GWNSNotificationAddFriend)
GW_NOTIFICATION_NAME(GWNSNotificationRemoveFriend)
GW_NOTIFICATION_NAME(GWNSNotificationUserChanged)
GW_NOTIFICATION_NAME(GWNSNotificationFriendPresenceChanged)
GW_NOTIFICATION_NAME(GWNSNotificationUserOnline)
GW_NOTIFICATION_NAME(GWNSNotificationUserOffline)

GW_NOTIFICATION_NAME(GWNSNotificationInfoNewOrientation)
GW_NOTIFICATION_NAME(GWNSNotificationInfoOldOrientation)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnreadInviteCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnreadPostCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnreadIMCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnreadInboxCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnreadAnnouncementCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoPendingFriendCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoUnviewedChallengeCount)
GW_NOTIFICATION_NAME(GWNSNotificationInfoFriend)
// The previous and current players' ids ("0": nobody).
GW_NOTIFICATION_NAME(GWNSNotificationInfoPreviousUser)
GW_NOTIFICATION_NAME(GWNSNotificationInfoCurrentUser)
#undef GW_NOTIFICATION_NAME

// Posting them, each with its user info.
class GameweaveNotifications {
public:
    static void postDashboardOrientationChangedTo(int newOrientation, int oldOrientation);
    static void postUnreadInviteCountChangedTo(uint32_t count);
    static void postUnreadPostCountChangedTo(uint32_t count);
    static void postUnreadIMCountChangedTo(uint32_t count);
    static void postUnreadInboxCountChangedTo(uint32_t count);
    static void postUnreadAnnouncementCountChangedTo(uint32_t count);
    static void postPendingFriendsCountChangedTo(uint32_t count);
    static void postUnviewedChallengeCountChangedTo(uint32_t count);
    // The users travel in the user info as their archives (GWUser::archive; GWUser::unarchive gives
    // them back): the previous and the current player (null: the invalid user).
    static void postUserChangedNotificationFromUser(const Ref<GWUser>& previous, const Ref<GWUser>& current);
    // A friend came online or went away (the presence server said so): the user info holds "user"
    // (his archive) and "presence" (`presence`, "online" or "offline"), and the log says both; the user
    // also travels as the notification's object.
    static void postFriendPresenceChanged(GWUser& user, const std::string& presence);
    // A friend was added or removed: the user info holds GWNSNotificationInfoFriend (his archive); the
    // user also travels as the notification's object.
    static void postAddFriend(GWUser& user);
    static void postRemoveFriend(GWUser& user);

    GameweaveNotifications() = delete;
};

}  // namespace gw
