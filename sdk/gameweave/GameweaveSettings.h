#pragma once
// The settings dictionary the game hands to Gameweave::initializeWithProductKey: option values under
// the keys below, every one optional (a missing boolean reads as NO, a missing number as 0 unless the
// facade says otherwise), plus the window the SDK presents in. The whole dictionary also goes to every
// registered add-on.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace gw {


inline constexpr const char* GameweaveSettingDashboardOrientation = "DashboardOrientation";
inline constexpr const char* GameweaveSettingShortDisplayName = "ShortDisplayName";
inline constexpr const char* GameweaveSettingEnablePushNotifications = "EnablePushNotifications";
inline constexpr const char* GameweaveSettingDisableUserGeneratedContent = "GameweaveSettingDisableUserGeneratedContent";
inline constexpr const char* GameweaveSettingNotificationPosition = "GameweaveSettingNotificationPosition";
inline constexpr const char* GameweaveSettingAlwaysAskForApprovalInDebug = "GameweaveSettingAlwaysAskForApprovalInDebug";
inline constexpr const char* GameweaveSettingPresentationWindow = "GameweaveSettingPresentationWindow";
inline constexpr const char* GameweaveSettingInitialUserId = "GameweaveSettingInitialUserId";
inline constexpr const char* GameweaveSettingPromptToPostAchievementUnlock = "GameweaveSettingPromptToPostAchievementUnlock";
inline constexpr const char* GameweaveSettingOverrideSuffixString = "GameweaveSettingOverrideSuffixString";
inline constexpr const char* GameweaveSettingOverrideClassNamePrefixString = "GameweaveSettingOverrideClassNamePrefixString";
inline constexpr const char* GameweaveSettingDisableCloudStorageCompression = "GameweaveSettingDisableCloudStorageCompression";
inline constexpr const char* GameweaveSettingOutputCloudStorageCompressionRatio =
    "GameweaveSettingOutputCloudStorageCompressionRatio";
inline constexpr const char* GameweaveSettingCloudStorageLegacyHeaderlessCompression =
    "GameweaveSettingCloudStorageHeaderlessCompression";
inline constexpr const char* GameweaveSettingGameCenterEnabled = "GameweaveSettingGameCenterEnabled";

struct GameweaveSettingsDictionary {
    Value values = Value::dict();   // option values by key
    Ref<View> presentationWindow;   // the GameweaveSettingPresentationWindow entry; retained, may be null

    bool boolFor(const char* key) const { return values[key].asBool(); }
    int64_t integerFor(const char* key, int64_t fallback = 0) const {
        const Value& v = values[key];
        return v.isNull() ? fallback : v.asInt(fallback);
    }
    // The text under `key`; null when absent or not a text.
    const Value& stringFor(const char* key) const { return values[key]; }
};

}  // namespace gw
