#pragma once
// The local player as the public API shows it to a game: the player object, the badge and its
// counts, and four actions on the player's account: stop following a player, follow one, make the
// running game a favourite, and ask whether a social network is linked. Every operation is a class
// operation; results reach the class-wide delegate (GWCurrentUserDelegate), handles are registered
// under the module "GWCurrentUser", and setting the delegate to null drops them. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/kernel/GWCallbackable.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWRequestHandle;

class GWCurrentUserDelegate {
public:
    virtual ~GWCurrentUserDelegate() = default;
    virtual void didUnfriend() {}
    virtual void didFailUnfriend() {}
    virtual void didSendFriendRequest() {}
    virtual void didFailSendFriendRequest() {}
    virtual void didFavoriteCurrentGame() {}
    virtual void didFailFavoriteCurrentGame() {}
    // Whether Twitter or Plaza is linked (the e-mail-and-password credential does not count).
    virtual void didCheckConnectedToSocialNetwork(bool /*connected*/) {}
    virtual void didFailCheckConnectedToSocialNetwork() {}
};

class GWCurrentUser {
public:
    static constexpr const char* kModule = "GWCurrentUser";

    // The local player (the placeholder "0" when nobody is logged in); null without the SDK.
    static Ref<GWUser> currentUser();
    // Unviewed challenges + pending friends + the unread inbox total.
    static int32_t GameweaveBadgeCount();
    static uint32_t unviewedChallengesCount();
    static bool allowsAutoSocialNotifications();
    static bool hasFriends();

    static void setDelegate(GWCurrentUserDelegate* delegate);
    static GWCurrentUserDelegate* delegate();
    static Ref<GWRequestHandle> unfriend(const GWUser& user);
    static Ref<GWRequestHandle> sendFriendRequest(const GWUser& user);
    static Ref<GWRequestHandle> favoriteCurrentGame(const std::optional<std::string>& reviewText);
    static Ref<GWRequestHandle> checkConnectedToSocialNetwork();
};

}  // namespace gw
