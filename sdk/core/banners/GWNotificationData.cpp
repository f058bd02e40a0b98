/*
 * Holds the factories of the plain notice data and of its achievement and challenge kinds. The
 * plain ones all end in the overload with three arguments, so the object is made in one place.
 */
#include "sdk/core/banners/GWNotificationData.h"

#include "sdk/core/banners/GWReceivedChallengeNotificationData.h"
#include "sdk/core/banners/GWUnlockedAchievementNotificationData.h"

namespace gw {

Ref<GWNotificationData> GWNotificationData::dataWithText(std::string text, int32_t category, int32_t type) {
    return make<GWNotificationData>(std::move(text), category, type);
}

Ref<GWNotificationData> GWNotificationData::dataWithText(std::string text, int32_t category) {
    return dataWithText(std::move(text), category, 0);
}

Ref<GWNotificationData> GWNotificationData::foreGroundDataWithText(std::string text) {
    return dataWithText(std::move(text), 1, 0);
}

// Text and category are not passed here; only the achievement and its percentage are filled in
// after construction. The achievement may be null, and the reference is moved into the data, which
// then owns it.
Ref<GWUnlockedAchievementNotificationData> GWUnlockedAchievementNotificationData::dataWithAchievement(
    Ref<Object> achievement, double percentComplete) {
    auto data = make<GWUnlockedAchievementNotificationData>();
    data->setUnlockedAchievement(std::move(achievement));
    data->setPercentComplete(percentComplete);
    return data;
}

// Takes over the caller's reference in the same way, so the challenge lives at least as long as
// the data holds it.
Ref<GWReceivedChallengeNotificationData> GWReceivedChallengeNotificationData::dataWithChallengeToUser(
    Ref<Object> challengeToUser) {
    auto data = make<GWReceivedChallengeNotificationData>();
    data->setReceivedChallengeToUser(std::move(challengeToUser));
    return data;
}

}  // namespace gw
