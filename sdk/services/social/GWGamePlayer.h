#pragma once
// One player's standing in one game: the game's id, the gamerscore the player earned in it, whether
// it is a favourite of the player, and the player. Reply element "game_player"; served by the
// profile service. Main thread only, like every resource.

#include <cstdint>
#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWGamePlayer : public GWResource {
public:
    static constexpr const char* kResourceName = "game_player";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWProfileService"; }
    std::string className() const override { return "GWGamePlayer"; }

    const std::string& applicationId() const { return mApplicationId; }
    void setApplicationId(const std::string& v) { mApplicationId = v; }
    uint32_t applicationGamerscore() const { return mApplicationGamerscore; }
    void setApplicationGamerscore(uint32_t v) { mApplicationGamerscore = v; }
    bool isFavorite() const { return mIsFavorite; }
    void setIsFavorite(bool v) { mIsFavorite = v; }
    // Null until the reply names the player.
    const Ref<GWUser>& user() const { return mUser; }
    void setUser(Ref<GWUser> user) { mUser = std::move(user); }

private:
    std::string mApplicationId;
    uint32_t mApplicationGamerscore = 0;
    bool mIsFavorite = false;
    Ref<GWUser> mUser;
};

}  // namespace gw
