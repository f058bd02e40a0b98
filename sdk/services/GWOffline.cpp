/*
 * Ties the three lists of an offline block to their element names, so that the generic resource
 * code can read and write them through the data map.
 */
#include "sdk/services/GWOffline.h"

#include "platform/foundation/ClassRegistry.h"
#include "sdk/core/GWResourceDataMap.h"

namespace gw {

namespace {
ClassRegistrar<GWOffline> offlineRegistrar("GWOffline");

using List = std::vector<Ref<Object>>;

// A nested list field of GWOffline bound to one of its three lists, both ways.
void addList(GWResourceDataMap& map, const char* name, void (GWOffline::*setter)(List),
             const List& (GWOffline::*getter)() const) {
    // The casts are unchecked, so this map may only be applied to a GWOffline. The setter gets its
    // own copy of the list, as `v` is const.
    map.addNestedResourceArrayField(
        name, [setter](GWResource& r, const GWResourceDataMap::FieldValue& v) { (static_cast<GWOffline&>(r).*setter)(v.list); },
        [getter](const GWResource& r) {
            GWResourceDataMap::FieldValue v;
            v.list = (static_cast<const GWOffline&>(r).*getter)();
            return v;
        });
}
}  // namespace

GWPointer<GWResourceDataMap> GWOffline::getDataMap() const {
    // Built on the first call and shared by all instances; it holds accessors, no object's data.
    static GWPointer<GWResourceDataMap> map = [] {
        GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
        addList(*m, "achievements", &GWOffline::setAchievements, &GWOffline::achievements);
        addList(*m, "leaderboards", &GWOffline::setLeaderboards, &GWOffline::leaderboards);
        addList(*m, "leaderboard_aggregations", &GWOffline::setLeaderboardAggregations, &GWOffline::leaderboardAggregations);
        return m;
    }();
    return map;
}

}  // namespace gw
