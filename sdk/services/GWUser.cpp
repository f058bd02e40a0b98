/*
 * Builds GWUser objects from server replies, SQL rows and archives, and runs the requests for
 * players, friends and profile pictures. A request goes to a service with a success and a failure
 * method as its delegates; these unpack the reply and pass it to the one process-wide
 * GWUserDelegate, provided it implements the operation. Handles are filed under kModule, so
 * clearing the delegate cancels what is still running. Two separate formats describe the fields:
 * getDataMap for the server's resources, and archive with unarchive for local storage.
 */
#include "sdk/services/GWUser.h"

#include <cstdio>

#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWRequestHandle.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWSqlQuery.h"
#include "sdk/services/GWArchivedValue.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/social/GWFriendsService.h"
#include "sdk/services/social/GWPictureDownload.h"

namespace gw {

namespace {

ClassRegistrar<GWUser> userRegistrar("GWUser");
// Written into each archive and compared when one is read, so a changed value would make unarchive
// reject the archives already stored.
constexpr const char* kUserArchiveClass = "GWUser";

GWUserDelegate* gDelegate = nullptr;  // not retained

// The class as the receiver of its class operation getUser: it turns a reply into the delegate's
// message.
class GWUserClassTarget : public Object, public GWCallbackable {
public:
    // The player is the first object of the series. A reply that is not a series, or whose first
    // object is not a GWUser, is reported as a failure, so the delegate never receives a null
    // user.
    void _getUserSuccess(Object* result) {
        auto* series = dynamic_cast<GWPaginatedSeries*>(result);
        GWUser* user = series ? dynamic_cast<GWUser*>(series->objectAtIndex(0).get()) : nullptr;
        if (!user) {
            _getUserFailure();
            return;
        }
        if (gDelegate && gDelegate->implements(GWUserDelegate::Operation::DidGetUser)) gDelegate->didGetUser(user);
    }
    void _getUserFailure() {
        if (gDelegate && gDelegate->implements(GWUserDelegate::Operation::DidFailGetUser)) gDelegate->didFailGetUser();
    }
    // getUser is static and has no GWUser to receive the reply, so this object stands in. The
    // static Ref keeps it alive until the process ends, longer than a request can need it.
    static GWUserClassTarget* shared() {
        static Ref<GWUserClassTarget> target = make<GWUserClassTarget>();
        return target.get();
    }
    std::string className() const override { return "GWUserClassTarget"; }
};

// Booleans and numbers written back as the server sends them: "%u" and "%f".
std::string flagText(bool flag) { return flag ? "1" : "0"; }
// "%f" writes six decimals, so 51.5 becomes "51.500000". Latitudes and longitudes fit easily in 64
// characters; snprintf would cut a much larger number short instead of overrunning the buffer.
std::string doubleText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The getter is a template argument, so each instantiation is an ordinary function that the data
// map can store. The static_cast is unchecked and relies on the writer being used only in GWUser's
// own map.
template <bool (GWUser::*Get)() const>
GWResourceDataMap::FieldValue userFlagField(const GWResource& resource) {
    GWResourceDataMap::FieldValue value;
    value.text = flagText((static_cast<const GWUser&>(resource).*Get)());
    return value;
}
template <double (GWUser::*Get)() const>
GWResourceDataMap::FieldValue doubleField(const GWResource& resource) {
    GWResourceDataMap::FieldValue value;
    value.text = doubleText((static_cast<const GWUser&>(resource).*Get)());
    return value;
}

}  // namespace

GWUser::GWUser() = default;
GWUser::~GWUser() = default;

// The callbacks below call through gDelegate only after this answers true, which covers both a
// cleared delegate and one that does not implement the operation.
static bool userSends(GWUserDelegate::Operation operation) { return gDelegate && gDelegate->implements(operation); }

// The placeholder for "nobody logged in". Because isLocalUser accepts its id, online() on this
// object asks the host and does not read the stored flag.
Ref<GWUser> GWUser::invalidUser() {
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(std::string(kInvalidUserId));
    user->setName("Not Logged In");
    user->setLastPlayedGameName("Gameweave Game");
    return user;
}

Ref<GWUser> GWUser::initWithLocalSQL(const GWSqlQuery& row) {
    // A NULL column comes back as a null pointer, from which a std::string must not be
    // constructed; it is read as "". Fields other than the three columns below keep their
    // defaults.
    auto text = [&row](const char* column) {
        const char* value = row.getText(column);
        return std::string(value ? value : "");
    };
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(text("id"));
    user->setName(text("name"));
    user->setProfilePictureUrl(text("profile_picture_url"));
    return user;
}

Ref<GWRequestHandle> GWUser::getUser(const std::string& userId) {
    GWUserClassTarget* target = GWUserClassTarget::shared();
    Ref<GWRequestHandle> handle = GWUserService::getUser(userId, GWDelegate(target, &GWUserClassTarget::_getUserSuccess),
                                                         GWDelegate(target, &GWUserClassTarget::_getUserFailure));
    // Filing the handle under the module is what lets setDelegate(nullptr) cancel this request
    // later; getFriends and getFriendsWithThisApplication do the same.
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

// The delegate is shared by all users and is held as a raw pointer, so its owner must pass null
// here before destroying it. Passing null also cancels the module's requests. Replacing one
// delegate with another cancels nothing: replies still on their way go to the new one.
void GWUser::setDelegate(GWUserDelegate* delegate) {
    gDelegate = delegate;
    if (!delegate) GWRequestHandlesForModule::cancelAllRequestsForModule(kModule);
}

GWUserDelegate* GWUser::delegate() { return gDelegate; }

// Flattens a reply into a list of players, whether the series holds them directly or in sections.
// Anything that is not a series, null included, gives an empty list, and objects of other types
// are skipped.
std::vector<Ref<GWUser>> GWUser::_extractUsersFromPaginatedSeries(Object* result) {
    std::vector<Ref<GWUser>> users;
    users.reserve(32);
    auto* series = dynamic_cast<GWPaginatedSeries*>(result);
    if (!series) return users;
    for (const Ref<Object>& object : *series) {
        auto* section = dynamic_cast<GWTableSectionDescription*>(object.get());
        if (!section) {
            // A list without sections holds the players themselves: the friends with this game are
            // asked for "not_sectioned", so taking sections alone would answer every such list empty.
            if (auto* user = dynamic_cast<GWUser*>(object.get())) users.emplace_back(user);
            continue;
        }
        // Duplicates are not removed here, so this section has to be left out: with "Online Now"
        // holding Ann and a later section holding Ann and Bob, the result is Ann, Bob and not Ann,
        // Ann, Bob. A section without a page is skipped because the loop below dereferences the
        // page.
        if (section->title() == std::optional<std::string>("Online Now") || !section->page()) continue;
        for (const Ref<Object>& member : *section->page())
            if (auto* user = dynamic_cast<GWUser*>(member.get())) users.emplace_back(user);
    }
    return users;
}

Ref<GWRequestHandle> GWUser::getFriends() {
    Ref<GWRequestHandle> handle = GWFriendsService::getAllUsersFollowedByUserAlphabetical(
        userId(), GWDelegate(this, &GWUser::_getFriendsSuccess), GWDelegate(this, &GWUser::_getFriendsFailure));
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

Ref<GWRequestHandle> GWUser::getFriendsWithThisApplication() {
    Ref<GWRequestHandle> handle = GWFriendsService::getAllUsersWithApp(
        GWServicesHost::current().clientApplicationId(), userId(), GWDelegate(this, &GWUser::_getFriendsWithThisApplicationSuccess),
        GWDelegate(this, &GWUser::_getFriendsWithThisApplicationFailure));
    GWRequestHandlesForModule::addHandle(handle.get(), kModule);
    return handle;
}

// Unlike the reply to getUser, one of an unexpected type is not a failure here: the delegate gets
// didGetFriends with an empty list.
void GWUser::_getFriendsSuccess(Object* series) {
    if (userSends(GWUserDelegate::Operation::DidGetFriends)) gDelegate->didGetFriends(_extractUsersFromPaginatedSeries(series), this);
}

void GWUser::_getFriendsFailure() {
    if (userSends(GWUserDelegate::Operation::DidFailGetFriends)) gDelegate->didFailGetFriendsGWUser(this);
}

void GWUser::_getFriendsWithThisApplicationSuccess(Object* series) {
    if (userSends(GWUserDelegate::Operation::DidGetFriendsWithThisApplication))
        gDelegate->didGetFriendsWithThisApplication(_extractUsersFromPaginatedSeries(series), this);
}

void GWUser::_getFriendsWithThisApplicationFailure() {
    if (userSends(GWUserDelegate::Operation::DidFailGetFriendsWithThisApplication))
        gDelegate->didFailGetFriendsWithThisApplicationGWUser(this);
}

// The picture can arrive in two ways. If start() fills `cached`, the delegate is told at once,
// before this method returns and so before the caller has the handle. Otherwise the answer comes
// later through _getProfilePictureSuccess or _getProfilePictureFailure. The download object is
// created at the first request and reused by later ones.
Ref<GWRequestHandle> GWUser::getProfilePicture() {
    if (!mPictureDownload) mPictureDownload = std::make_unique<GWPictureDownload>();
    Ref<Picture> cached;
    Ref<GWRequestHandle> handle =
        mPictureDownload->start(mProfilePictureUrl, kModule, cached, GWDelegate(this, &GWUser::_getProfilePictureSuccess),
                                GWDelegate(this, &GWUser::_getProfilePictureFailure));
    if (cached && userSends(GWUserDelegate::Operation::DidGetProfilePicture)) gDelegate->didGetProfilePicture(cached, this);
    return handle;
}

void GWUser::_getProfilePictureSuccess(Object* data) {
    Ref<Picture> picture = mPictureDownload ? mPictureDownload->finished(mProfilePictureUrl, data) : nullptr;
    // Bytes that do not give a picture end as a failure, even though the download itself
    // succeeded, so the delegate is never handed a null picture.
    if (!picture) return _getProfilePictureFailure();
    if (userSends(GWUserDelegate::Operation::DidGetProfilePicture)) gDelegate->didGetProfilePicture(picture, this);
}

void GWUser::_getProfilePictureFailure() {
    // The download is told of the failure first and regardless of whether a delegate is listening.
    // The check is needed because the object exists only once getProfilePicture has been called.
    if (mPictureDownload) mPictureDownload->failed();
    if (userSends(GWUserDelegate::Operation::DidFailGetProfilePicture)) gDelegate->didFailGetProfilePictureGWUser(this);
}

// For the local player the flag sent by the server is ignored in favour of the host's current
// login state; for other players the stored flag is the answer.
bool GWUser::online() const { return isLocalUser() ? GWServicesHost::current().isOnline() : mOnline; }

// The placeholder id counts as local whoever logged in last. With "42" as the last player, "42"
// and "0" are local and "57" is not.
bool GWUser::isLocalUser() const {
    std::string id = userId();
    return id == kInvalidUserId || id == GWServicesHost::current().lastLoggedInUserId();
}

// At most one source is recorded, and the flags are tried in the order plaza, twitter, uploaded:
// with plaza and twitter both true the source is "PlazaconnectCredential". With none set it
// becomes "", which clears an earlier source.
void GWUser::changeProfilePictureUrl(const std::string& url, bool plaza, bool twitter, bool uploaded) {
    setProfilePictureUrl(url);
    setUsesPlazaProfilePicture(plaza);
    setProfilePictureSource(plaza ? "PlazaconnectCredential" : twitter ? "TwitterCredential" : uploaded ? "Upload" : "");
}

GWPointer<GWResourceDataMap> GWUser::getDataMap() const {
    // Built once, at the first call, and shared by all users. That works because the entries hold
    // member functions, not values of a particular user. The strings are the server's field names,
    // so they have to match its replies exactly.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &GWUser::setName, &GWUser::name);
        m->addField("profile_picture_url", &GWUser::setProfilePictureUrl, &GWUser::profilePictureUrl);
        m->addField("profile_picture_source", &GWUser::setProfilePictureSource, &GWUser::profilePictureSource);
        m->addFieldWrittenAs("uses_plaza_profile_picture", &GWUser::setUsesPlazaProfilePicture,
                             userFlagField<&GWUser::usesPlazaProfilePicture>);
        m->addField("last_played_game_id", &GWUser::setLastPlayedGameId, &GWUser::lastPlayedGameId);
        m->addField("last_played_game_name", &GWUser::setLastPlayedGameName, &GWUser::lastPlayedGameName);
        m->addField("gamer_score", &GWUser::setGamerScore, &GWUser::gamerScore);
        m->addFieldWrittenAs("following_local_user", &GWUser::setFollowsLocalUser, userFlagField<&GWUser::followsLocalUser>);
        m->addFieldWrittenAs("followed_by_local_user", &GWUser::setFollowedByLocalUser,
                             userFlagField<&GWUser::followedByLocalUser>);
        // Writing goes through online(), so the local player is sent with the host's login state,
        // whereas archive() stores the raw mOnline.
        m->addFieldWrittenAs("online", &GWUser::setOnline, userFlagField<&GWUser::online>);
        m->addFieldWrittenAs("lat", &GWUser::setLatitude, doubleField<&GWUser::latitude>);
        m->addFieldWrittenAs("lng", &GWUser::setLongitude, doubleField<&GWUser::longitude>);
        return m;
    }();
    return map;
}

// The keys here are independent of those in getDataMap, and unarchive reads them back by name, so
// a key has to be changed in both methods. The score is widened to int64_t so that values above
// 2147483647 stay positive.
Value GWUser::archive() const {
    return Value::dict({{"class", kUserArchiveClass},
                        {"resourceId", userId()},
                        {"name", mName},
                        {"profilePictureUrl", mProfilePictureUrl},
                        {"profilePictureSource", mProfilePictureSource},
                        {"usesPlazaProfilePicture", mUsesPlazaProfilePicture},
                        {"lastPlayedGameId", mLastPlayedGameId},
                        {"lastPlayedGameName", mLastPlayedGameName},
                        {"followsLocalUser", mFollowsLocalUser},
                        {"followedByLocalUser", mFollowedByLocalUser},
                        {"gamerScore", static_cast<int64_t>(mGamerScore)},
                        {"online", mOnline},
                        {"latitude", mLatitude},
                        {"longitude", mLongitude}});
}

Ref<GWUser> GWUser::unarchive(const Value& archive) {
    // The class tag is checked before anything else is read, so an archive of another kind gives
    // null and not a half-filled user.
    if (!archive.isDictionary() || archive["class"].asString() != kUserArchiveClass) return {};
    // The lookup names two spellings of the key, the one archive() writes and one with
    // underscores; the fields below whose names have several words do likewise.
    const Value& id = GWArchivedValue(archive, "resourceId", "resource_id");
    // The id is the only field a user cannot do without: if it is missing, empty or not a string,
    // no object is made.
    if (!id.isString() || id.stringView().empty()) return {};
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(id.asString());
    user->setName(archive["name"].asString());
    user->setProfilePictureUrl(GWArchivedValue(archive, "profilePictureUrl", "profile_picture_url").asString());
    user->setProfilePictureSource(GWArchivedValue(archive, "profilePictureSource", "profile_picture_source").asString());
    user->setUsesPlazaProfilePicture(
        GWArchivedValue(archive, "usesPlazaProfilePicture", "uses_plaza_profile_picture").asBool());
    user->setLastPlayedGameId(GWArchivedValue(archive, "lastPlayedGameId", "last_played_game_id").asString());
    user->setLastPlayedGameName(GWArchivedValue(archive, "lastPlayedGameName", "last_played_game_name").asString());
    user->setFollowsLocalUser(GWArchivedValue(archive, "followsLocalUser", "follows_local_user").asBool());
    user->setFollowedByLocalUser(GWArchivedValue(archive, "followedByLocalUser", "followed_by_local_user").asBool());
    int64_t score = GWArchivedValue(archive, "gamerScore", "gamer_score").asInt();
    // A score outside the range of uint32_t becomes 0, because a bare cast would wrap it into a
    // believable number: -1 would turn into 4294967295 and 4294967301 into 5. The largest value
    // kept is 4294967295.
    user->setGamerScore(score < 0 || score > static_cast<int64_t>(UINT32_MAX) ? 0 : static_cast<uint32_t>(score));
    user->setOnline(archive["online"].asBool());
    user->setLatitude(archive["latitude"].asDouble());
    user->setLongitude(archive["longitude"].asDouble());
    return user;
}

}  // namespace gw
