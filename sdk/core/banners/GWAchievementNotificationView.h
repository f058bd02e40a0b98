#pragma once
// The banner of an unlocked achievement: its title in quotes, its icon (from the bundle or
// downloaded), and the points it gave (at 100 percent) or the percent reached. It slides in when the
// icon is ready and stays 4 s. Main thread only.

#include <string>

#include "sdk/core/banners/GWNotificationView.h"

namespace gw {

class GWUnlockedAchievementNotificationData;

class GWAchievementNotificationView : public GWNotificationView {
public:
    static std::string notificationViewName() { return "AchievementNotificationView"; }
    static constexpr double kOnScreenSeconds = 4.0;

    // Loads a banner and configures it with `data` (null: a banner of the base notice text only) in
    // `view` on the next run-loop turn.
    static void showAchievementNotice(GWUnlockedAchievementNotificationData* data, View* view);
    void configureWithNotificationData(GWUnlockedAchievementNotificationData* data, View* view);

    // The achievement shown (retained); null when none.
    Object* achievement() const { return mAchievement.get(); }
    Label* achievementValueText() const { return mAchievementValueText.get(); }
    // The base's parts and "achievementValueText".
    bool bindPart(const std::string& name, Object* part) override {
        if (name == "achievementValueText") return bindSlot(mAchievementValueText, part);
        return GWNotificationView::bindPart(name, part);
    }

    // The value text for `percent` and the achievement's `gamerscore`: the points at exactly 100, the
    // whole percent (truncated) from 0 up, nothing below 0 or for a value that is not a number.
    static std::string valueTextFor(double percent, int32_t gamerscore);

private:
    void _iconFinishedDownloading();

    Ref<Object> mAchievement;  // retained; may be null
    Ref<Label> mAchievementValueText;
};

}  // namespace gw
