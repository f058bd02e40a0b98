/*
 * Converts a game's profile between three forms: the object itself, the fields of a server reply
 * and the archive dictionary. The reply path goes through a shared table of setters and getters,
 * while archive() and unarchive() name their keys by hand, so a new field has to be added in each
 * place. The running game's info comes from the services host, which also supplies the names for a
 * default description.
 */
#include "sdk/services/GWGameProfilePageInfo.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWArchivedValue.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

namespace {
ClassRegistrar<GWGameProfilePageInfo> gameProfilePageInfoRegistrar("GWGameProfilePageInfo");
// Written under "class" by archive() and required by unarchive(); with a different value here,
// archives already stored would read as null.
constexpr const char* kGameProfilePageInfoArchiveClass = "GWGameProfilePageInfo";
}  // namespace

// Only the values that differ from a fresh object are set here. The feature flags rely on their
// false member initialisers, and the icon URL stays empty.
Ref<GWGameProfilePageInfo> GWGameProfilePageInfo::defaultInfo() {
    Ref<GWGameProfilePageInfo> info = make<GWGameProfilePageInfo>();
    info->setName(GWServicesHost::current().applicationDisplayName());
    info->setShortName(GWServicesHost::current().applicationShortDisplayName());
    info->setOwnedByLocalPlayer(true);
    info->setSuggestionsForumId("0");
    return info;
}

GWPointer<GWResourceDataMap> GWGameProfilePageInfo::getDataMap() const {
    // Built on the first call and shared by all instances. That works because the entries are
    // member pointers and the lambda captures nothing, so no particular object is tied to the
    // table.
    static GWPointer<GWResourceDataMap> map = [] {
        using I = GWGameProfilePageInfo;
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        m->addField("name", &I::setName, &I::name);
        m->addField("short_name", &I::setShortName, &I::shortName);
        m->addField("icon_url", &I::setIconUrl, &I::iconUrl);
        m->addField("has_chat_rooms", &I::setHasChatRooms, &I::hasChatRooms);
        m->addField("has_leaderboards", &I::setHasLeaderboards, &I::hasLeaderboards);
        m->addField("has_challenges", &I::setHasChallenges, &I::hasChallenges);
        m->addField("has_achievements", &I::setHasAchievements, &I::hasAchievements);
        m->addField("has_ipurchase", &I::setHasiPurchase, &I::hasiPurchase);
        m->addField("is_owned_by_local_player", &I::setOwnedByLocalPlayer, &I::ownedByLocalPlayer);
        // The reply's key for the forum id says "topic", while the archive uses
        // "suggestionsForumId", so the two sets of keys are not interchangeable.
        m->addField("suggestions_topic_id", &I::setSuggestionsForumId, &I::suggestionsForumId);
        m->addField("has_featured_application", &I::setHasFeaturedApplication, &I::hasFeaturedApplication);
        return m;
    }();
    return map;
}

Value GWGameProfilePageInfo::archive() const {
    Value v = Value::dict({{"class", kGameProfilePageInfoArchiveClass},
                           {"name", mName},
                           {"shortName", mShortName},
                           {"iconUrl", mIconUrl},
                           {"hasChatRooms", mHasChatRooms},
                           {"hasLeaderboards", mHasLeaderboards},
                           {"hasAchievements", mHasAchievements},
                           {"hasChallenges", mHasChallenges},
                           {"hasiPurchase", mHasiPurchase},
                           {"ownedByLocalPlayer", mOwnedByLocalPlayer},
                           {"suggestionsForumId", mSuggestionsForumId},
                           {"hasFeaturedApplication", mHasFeaturedApplication}});
    // The key is left out when there is no id, so that reading the archive back gives an info
    // without an id too.
    if (resourceId()) v.set("resourceId", *resourceId());
    return v;
}

Ref<GWGameProfilePageInfo> GWGameProfilePageInfo::unarchive(const Value& archive) {
    if (!archive.isDictionary() || archive["class"].asString() != kGameProfilePageInfoArchiveClass) return {};
    Ref<GWGameProfilePageInfo> info = make<GWGameProfilePageInfo>();
    // Where two spellings are passed, the first is the key archive() writes and the second its
    // snake_case form, so archives with either kind of key can be read.
    const Value& id = GWArchivedValue(archive, "resourceId", "resource_id");
    if (id.isString()) info->setResourceId(id.asString());
    info->setName(archive["name"].asString());
    info->setShortName(GWArchivedValue(archive, "shortName", "short_name").asString());
    info->setIconUrl(GWArchivedValue(archive, "iconUrl", "icon_url").asString());
    info->setHasChatRooms(GWArchivedValue(archive, "hasChatRooms", "has_chat_rooms").asBool());
    info->setHasLeaderboards(GWArchivedValue(archive, "hasLeaderboards", "has_leaderboards").asBool());
    info->setHasChallenges(GWArchivedValue(archive, "hasChallenges", "has_challenges").asBool());
    info->setHasAchievements(GWArchivedValue(archive, "hasAchievements", "has_achievements").asBool());
    info->setHasFeaturedApplication(
        GWArchivedValue(archive, "hasFeaturedApplication", "has_featured_application").asBool());
    info->setHasiPurchase(GWArchivedValue(archive, "hasiPurchase", "has_ipurchase").asBool());
    // Archives written before these fields existed were of the running game, which the player owns.
    const Value& owned = GWArchivedValue(archive, "ownedByLocalPlayer", "owned_by_local_player");
    // Testing isBool() tells a missing value from a stored false: false stays false, and a missing
    // value becomes true.
    info->setOwnedByLocalPlayer(owned.isBool() ? owned.asBool() : true);
    // The fallback "0" is the same forum id that defaultInfo() sets.
    info->setSuggestionsForumId(GWArchivedValue(archive, "suggestionsForumId", "suggestions_forum_id").asString("0"));
    return info;
}

// While the host has no stored info the answer is false for every object, including one from
// defaultInfo(). Otherwise only the ids are compared, so differing names or flags do not matter.
bool GWGameProfilePageInfo::isLocalGameInfo() const {
    Ref<GWGameProfilePageInfo> local = GWServicesHost::current().localGameProfileInfo();
    return local && local->resourceId() == resourceId();
}

}  // namespace gw
