#pragma once
// The notice of an unlocked achievement: text "Achievement Unlocked!", category 6, type 4.

#include "sdk/core/banners/GWBannerSubjects.h"
#include "sdk/core/banners/GWNotificationData.h"

namespace gw {

class GWUnlockedAchievementNotificationData : public GWNotificationData {
public:
    GWUnlockedAchievementNotificationData() : GWNotificationData("Achievement Unlocked!", 6, 4) {}

    // A notice of `achievement` (retained; may be null) at `percentComplete`.
    static Ref<GWUnlockedAchievementNotificationData> dataWithAchievement(Ref<Object> achievement,
                                                                          double percentComplete);

    Object* unlockedAchievement() const { return mUnlockedAchievement.get(); }
    void setUnlockedAchievement(Ref<Object> achievement) { mUnlockedAchievement = std::move(achievement); }
    // The achievement as the banner reads it; null when there is none or it cannot be read so.
    const GWBannerAchievement* bannerAchievement() const {
        return dynamic_cast<const GWBannerAchievement*>(mUnlockedAchievement.get());
    }
    double percentComplete() const { return mPercentComplete; }
    void setPercentComplete(double percent) { mPercentComplete = percent; }

private:
    Ref<Object> mUnlockedAchievement;  // retained; may be null
    double mPercentComplete = 0;
};

}  // namespace gw
