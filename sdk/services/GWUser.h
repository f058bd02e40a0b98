#pragma once
// A player of the network as every part of the SDK sees it: the local player, players in friends
// lists, score lists, chat and forums, and rows of the offline `users` table. The facade keeps the
// logged-in player in the user defaults as an archive (a dictionary of these fields); `invalidUser` is
// the placeholder with id "0" that stands for nobody logged in.
//
// Public API: `getUser` looks a player up through GWUserService and answers the class-wide delegate
// (GWUserDelegate); the returned handle is registered under the module "GWUser", and setting the
// delegate to null drops every handle of the module, so no answer reaches a delegate that is gone.
//
// Reply element "user", discovery notification "user_discovered". Main thread only, like every
// resource.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "sdk/core/GWNamedUser.h"
#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/presence/GWPresenceSubjects.h"

namespace gw {

class GWPictureDownload;
class GWRequestHandle;
class GWSqlQuery;
class GWUser;
class Picture;

// What the class-wide delegate of GWUser hears. Every operation is optional: `implements` says which
// ones the delegate has, and only those are sent.
class GWUserDelegate {
public:
    enum class Operation {
        DidGetUser,
        DidFailGetUser,
        DidGetFriends,
        DidFailGetFriends,
        DidGetFriendsWithThisApplication,
        DidFailGetFriendsWithThisApplication,
        DidGetProfilePicture,
        DidFailGetProfilePicture,
    };
    virtual ~GWUserDelegate() = default;
    virtual bool implements(Operation operation) const {
        (void)operation;
        return true;
    }
    // A look-up succeeded with at least one player; `user` is the first.
    virtual void didGetUser(GWUser* user) { (void)user; }
    // A look-up failed or found nobody.
    virtual void didFailGetUser() {}
    // The players `user` follows (all of them, or those who play the running game), sorted by name.
    virtual void didGetFriends(const std::vector<Ref<GWUser>>& friends, GWUser* user) { (void)friends, (void)user; }
    virtual void didFailGetFriendsGWUser(GWUser* user) { (void)user; }
    virtual void didGetFriendsWithThisApplication(const std::vector<Ref<GWUser>>& friends, GWUser* user) {
        (void)friends, (void)user;
    }
    virtual void didFailGetFriendsWithThisApplicationGWUser(GWUser* user) { (void)user; }
    // The player's picture, from the image cache or downloaded.
    virtual void didGetProfilePicture(const Ref<Picture>& picture, GWUser* user) { (void)picture, (void)user; }
    virtual void didFailGetProfilePictureGWUser(GWUser* user) { (void)user; }
};

class GWUser : public GWResource, public GWCallbackable, public GWPresencePlayer, public GWNamedUser {
public:
    GWUser();
    ~GWUser() override;
    static constexpr const char* kResourceName = "user";
    // The id the invalid user answers: the server's "nobody".
    static constexpr const char* kInvalidUserId = "0";
    static constexpr const char* kDiscoveredNotification = "user_discovered";
    // The module its request handles are registered under.
    static constexpr const char* kModule = "GWUser";

    // A new placeholder user with id "0", name "Not Logged In" and last played game "Gameweave Game".
    static Ref<GWUser> invalidUser();
    // A player from the current row of a query over the `users` table (`id`, `name`,
    // `profile_picture_url`; NULL columns read as empty); every other field zero.
    static Ref<GWUser> initWithLocalSQL(const GWSqlQuery& row);

    // Public API ---------------------------------------------------------------------------------------
    // Looks the player `userId` up (empty: the local player) and tells the class delegate. Answers the
    // request's handle, or null when the answer came without a request (the local player, the offline
    // table) or the request could not be sent; the delegate hears the outcome in every case.
    static Ref<GWRequestHandle> getUser(const std::string& userId);
    // The class-wide delegate (not retained); null drops the module's outstanding handles.
    static void setDelegate(GWUserDelegate* delegate);
    static GWUserDelegate* delegate();
    // The players this player follows, through the friends service; the delegate hears them (the
    // server's "Online Now" section left out, so each comes once). Answers the request's handle.
    Ref<GWRequestHandle> getFriends();
    // The same, of those who play the running game.
    Ref<GWRequestHandle> getFriendsWithThisApplication();
    // The picture: from the image cache at once (the delegate hears it before this returns; null
    // answer), else downloaded (the download's handle).
    Ref<GWRequestHandle> getProfilePicture();
    // The players of a friends reply: every section's page but "Online Now", in order.
    static std::vector<Ref<GWUser>> _extractUsersFromPaginatedSeries(Object* series);

    // Reply and download handlers.
    void _getFriendsSuccess(Object* series);
    void _getFriendsFailure();
    void _getFriendsWithThisApplicationSuccess(Object* series);
    void _getFriendsWithThisApplicationFailure();
    void _getProfilePictureSuccess(Object* data);
    void _getProfilePictureFailure();

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return kDiscoveredNotification; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWUserService"; }
    std::string className() const override { return "GWUser"; }

    const std::string& name() const { return mName; }
    std::string userName() const override { return mName; }
    void setName(const std::string& name) { mName = name; }
    // "" when the player has no picture.
    const std::string& profilePictureUrl() const { return mProfilePictureUrl; }
    void setProfilePictureUrl(const std::string& url) { mProfilePictureUrl = url; }
    // "PlazaconnectCredential", "TwitterCredential", "Upload" or "" (none).
    const std::string& profilePictureSource() const { return mProfilePictureSource; }
    void setProfilePictureSource(const std::string& source) { mProfilePictureSource = source; }
    bool usesPlazaProfilePicture() const { return mUsesPlazaProfilePicture; }
    void setUsesPlazaProfilePicture(bool uses) { mUsesPlazaProfilePicture = uses; }
    const std::string& lastPlayedGameId() const { return mLastPlayedGameId; }
    void setLastPlayedGameId(const std::string& id) { mLastPlayedGameId = id; }
    const std::string& lastPlayedGameName() const { return mLastPlayedGameName; }
    void setLastPlayedGameName(const std::string& name) { mLastPlayedGameName = name; }
    bool followsLocalUser() const { return mFollowsLocalUser; }
    void setFollowsLocalUser(bool follows) { mFollowsLocalUser = follows; }
    bool followedByLocalUser() const { return mFollowedByLocalUser; }
    void setFollowedByLocalUser(bool followed) { mFollowedByLocalUser = followed; }
    uint32_t gamerScore() const { return mGamerScore; }
    void setGamerScore(uint32_t score) { mGamerScore = score; }
    // Adds `delta` (may be negative) to the gamerscore.
    void adjustGamerscore(int delta) { mGamerScore = static_cast<uint32_t>(static_cast<int64_t>(mGamerScore) + delta); }
    // For the local player the SDK's online state; for anyone else what the server reported.
    bool online() const;
    void setOnline(bool online) { mOnline = online; }
    // What the presence banner of a pushed player shows ("<name> is online" while online).
    std::string presenceName() const override { return name(); }
    bool presenceIsOnline() const override { return online(); }
    double latitude() const { return mLatitude; }
    void setLatitude(double latitude) { mLatitude = latitude; }
    double longitude() const { return mLongitude; }
    void setLongitude(double longitude) { mLongitude = longitude; }

    // Sets the picture and where it comes from: Plaza wins over Twitter, Twitter over an upload;
    // none of the three leaves no source.
    void changeProfilePictureUrl(const std::string& url, bool plaza, bool twitter, bool uploaded);

    // The resource id, or "0" when there is none.
    std::string userId() const { return resourceId().value_or(kInvalidUserId); }
    // Whether this is the player who logged in last, or the placeholder "0".
    bool isLocalUser() const;

    bool canReceiveCallbacksNow() const override { return true; }

    // The archive kept in the user defaults, and back. A value that is not an archive of a user (a
    // damaged or foreign entry) reads as null; the caller falls back to the invalid user.
    Value archive() const;
    static Ref<GWUser> unarchive(const Value& archive);

private:
    std::string mName;
    std::string mProfilePictureUrl;
    std::string mProfilePictureSource;
    bool mUsesPlazaProfilePicture = false;
    std::string mLastPlayedGameId;
    std::string mLastPlayedGameName;
    bool mFollowsLocalUser = false;
    bool mFollowedByLocalUser = false;
    uint32_t mGamerScore = 0;
    bool mOnline = false;
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    std::unique_ptr<GWPictureDownload> mPictureDownload;  // made by the first picture request
};

}  // namespace gw
