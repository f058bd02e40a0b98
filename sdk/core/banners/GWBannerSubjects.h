#pragma once
// What the achievement and challenge banners read of the objects they announce. The services'
// achievement and challenge-to-user classes implement these beside being resources, so the banners
// do not depend on the services. An object that implements neither shows as a banner without an
// achievement (or challenge): its notice text only.

#include <cstdint>
#include <string>

namespace gw {

// An unlocked achievement.
class GWBannerAchievement {
public:
    virtual ~GWBannerAchievement() = default;
    virtual std::string bannerTitle() const = 0;
    virtual int32_t bannerGamerscore() const = 0;
    // The server id; names the bundle icon "AchievementIcon_<id>.jpg".
    virtual std::string bannerResourceId() const = 0;
    // The icon to download; empty: none.
    virtual std::string bannerIconUrl() const = 0;
};

// A challenge sent to the local player.
class GWBannerChallenge {
public:
    virtual ~GWBannerChallenge() = default;
    // The challenger's name.
    virtual std::string bannerChallengerName() const = 0;
    // The challenger's profile picture URL; empty: none.
    virtual std::string bannerChallengerPictureUrl() const = 0;
    // Whether the challenger is the local player.
    virtual bool bannerChallengerIsLocalPlayer() const = 0;
    // The challenge definition's icon URL; empty: none.
    virtual std::string bannerChallengeIconUrl() const = 0;
};

}  // namespace gw
