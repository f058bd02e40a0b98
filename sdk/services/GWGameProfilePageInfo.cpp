#include "sdk/services/GWGameProfilePageInfo.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/services/GWServicesHost.h"

namespace gw {

namespace {
ClassRegistrar<GWGameProfilePageInfo> gameProfilePageInfoRegistrar("GWGameProfilePageInfo");
constexpr const char* kGameProfilePageInfoArchiveClass = "GWGameProfilePageInfo";
}  // namespace

Ref<GWGameProfilePageInfo> GWGameProfilePageInfo::defaultInfo() {
    Ref<GWGameProfilePageInfo> info = make<GWGameProfilePageInfo>();
    info->setName(GWServicesHost::current().applicationDisplayName());
    info->setShortName(GWServicesHost::current().applicationShortDisplayName());
    info->setOwnedByLocalPlayer(true);
    info->setSuggestionsForumId("0");
    return info;
}

GWPointer<GWResourceDataMap> GWGameProfilePageInfo::getDataMap() const {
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
        m->addField("suggestions_topic_id", &I::setSuggestionsForumId, &I::suggestionsForumId);
        m->addField("has_featured_application", &I::setHasFeaturedApplication, &I::hasFeaturedApplication);
        return m;
    }();
    return map;
}

Value GWGameProfilePageInfo::archive() const {
    Value v = Value::dict({{"class", kGameProfilePageInfoArchiveClass},
                           {"name", mName},
                           {"short_name", mShortName},
                           {"icon_url", mIconUrl},
                           {"has_chat_rooms", mHasChatRooms},
                           {"has_leaderboards", mHasLeaderboards},
                           {"has_challenges", mHasChallenges},
                           {"has_achievements", mHasAchievements},
                           {"has_ipurchase", mHasiPurchase},
                           {"owned_by_local_player", mOwnedByLocalPlayer},
                           {"suggestions_forum_id", mSuggestionsForumId},
                           {"has_featured_application", mHasFeaturedApplication}});
    if (resourceId()) v.set("resource_id", *resourceId());
    return v;
}

Ref<GWGameProfilePageInfo> GWGameProfilePageInfo::unarchive(const Value& archive) {
    if (!archive.isDictionary() || archive["class"].asString() != kGameProfilePageInfoArchiveClass) return {};
    Ref<GWGameProfilePageInfo> info = make<GWGameProfilePageInfo>();
    if (archive["resource_id"].isString()) info->setResourceId(archive["resource_id"].asString());
    info->setName(archive["name"].asString());
    info->setShortName(archive["short_name"].asString());
    info->setIconUrl(archive["icon_url"].asString());
    info->setHasChatRooms(archive["has_chat_rooms"].asBool());
    info->setHasLeaderboards(archive["has_leaderboards"].asBool());
    info->setHasChallenges(archive["has_challenges"].asBool());
    info->setHasAchievements(archive["has_achievements"].asBool());
    info->setHasFeaturedApplication(archive["has_featured_application"].asBool());
    info->setHasiPurchase(archive["has_ipurchase"].asBool());
    // Archives written before these fields existed were of the running game, which the player owns.
    info->setOwnedByLocalPlayer(archive["owned_by_local_player"].isBool() ? archive["owned_by_local_player"].asBool() : true);
    info->setSuggestionsForumId(archive["suggestions_forum_id"].asString("0"));
    return info;
}

bool GWGameProfilePageInfo::isLocalGameInfo() const {
    Ref<GWGameProfilePageInfo> local = GWServicesHost::current().localGameProfileInfo();
    return local && local->resourceId() == resourceId();
}

}  // namespace gw
