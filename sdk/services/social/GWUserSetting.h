#pragma once
// The player's account settings as the server lists them: a named setting with its value and value
// type ("user_setting", also sent as "setting"); a row that opens a further page when tapped
// ("user_setting_push_controller"); and the player's subscription to a developer's newsletter
// ("news_letter_subscription"). Served by GWUserSettingService. Main thread only.

#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/services/GWUser.h"

namespace gw {

class ViewController;

class GWUserSetting : public GWResource {
public:
    static constexpr const char* kResourceName = "user_setting";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "gameweave_user_setting_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWUserSettingService"; }
    std::string className() const override { return "GWUserSetting"; }

    const std::string& name() const { return mName; }
    void setName(const std::string& v) { mName = v; }
    const std::string& value() const { return mValue; }
    void setValue(const std::string& v) { mValue = v; }
    const std::string& valueType() const { return mValueType; }
    void setValueType(const std::string& v) { mValueType = v; }
    const std::string& key() const { return mKey; }
    void setKey(const std::string& v) { mKey = v; }

private:
    std::string mName;
    std::string mValue;
    std::string mValueType;
    std::string mKey;
};

class GWUserSettingPushController : public GWResource {
public:
    static constexpr const char* kResourceName = "user_setting_push_controller";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWUserSettingPushController"; }

    const std::string& controllerName() const { return mControllerName; }
    void setControllerName(const std::string& v) { mControllerName = v; }
    const std::string& settingTitle() const { return mSettingTitle; }
    void setSettingTitle(const std::string& v) { mSettingTitle = v; }
    // "" when none.
    const std::string& selectorToCall() const { return mSelectorToCall; }
    void setSelectorToCall(const std::string& v) { mSelectorToCall = v; }
    // The page named by `controllerName`, with the operation named by `selectorToCall` performed on it
    // when it answers it; null when the dashboard has no such page.
    Ref<ViewController> getController() const;

private:
    std::string mControllerName;
    std::string mSettingTitle;
    std::string mSelectorToCall;
};

class GWNewsletterSubscription : public GWResource {
public:
    static constexpr const char* kResourceName = "news_letter_subscription";

    std::string getResourceName() const override { return kResourceName; }
    std::string getResourceDiscoveredNotification() const override { return "news_letter_subscription_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    GWServiceClass getService() const override { return "GWUserSettingService"; }
    std::string className() const override { return "GWNewsletterSubscription"; }

    const Ref<GWUser>& user() const { return mUser; }
    void setUser(Ref<GWUser> v) { mUser = std::move(v); }
    const Ref<GWUser>& developer() const { return mDeveloper; }
    void setDeveloper(Ref<GWUser> v) { mDeveloper = std::move(v); }

private:
    Ref<GWUser> mUser;
    Ref<GWUser> mDeveloper;
};

}  // namespace gw
