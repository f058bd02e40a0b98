#pragma once
// The offline block of a login reply or of the bundle's offline configuration: the achievement
// definitions, leaderboard definitions and leaderboard aggregations the offline store keeps. The
// lists hold whatever resources the reply's name map made of their members (the owning services'
// classes once they exist).
//
// Reply element "offline". Main thread only.

#include <string>
#include <vector>

#include "sdk/core/GWResource.h"

namespace gw {

class GWOffline : public GWResource {
public:
    static constexpr const char* kResourceName = "offline";

    std::string getResourceName() const override { return kResourceName; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWOfflineService"; }
    std::string className() const override { return "GWOffline"; }

    const std::vector<Ref<Object>>& achievements() const { return mAchievements; }
    void setAchievements(std::vector<Ref<Object>> v) { mAchievements = std::move(v); }
    const std::vector<Ref<Object>>& leaderboards() const { return mLeaderboards; }
    void setLeaderboards(std::vector<Ref<Object>> v) { mLeaderboards = std::move(v); }
    const std::vector<Ref<Object>>& leaderboardAggregations() const { return mLeaderboardAggregations; }
    void setLeaderboardAggregations(std::vector<Ref<Object>> v) { mLeaderboardAggregations = std::move(v); }

private:
    std::vector<Ref<Object>> mAchievements;             // retained
    std::vector<Ref<Object>> mLeaderboards;             // retained
    std::vector<Ref<Object>> mLeaderboardAggregations;  // retained
};

}  // namespace gw
