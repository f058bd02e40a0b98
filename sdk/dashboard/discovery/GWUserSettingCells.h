#pragma once
// The rows of the settings page. "UserSetting": the setting's name and a switch; a change is posted
// to the server and applied on this device at once (GWUserSettingDelegate), and a refused change puts
// the switch back and says so. "UserSettingAction": a row that opens the page the server names.
// Main thread only.

#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/ui/tables/GWTableCellHelper.h"

namespace gw {

class GWUserSetting;

class GWUserSettingCell : public GWTableCellHelper, public GWCallbackable {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }

    // A "bool" setting: the switch enabled, on when the value reads as true; any other type: disabled
    // and off.
    void setControlToSettingValue(const GWUserSetting& setting);
    // A "bool" setting takes "1" or "0" from the switch.
    void setSettingToControlValue(GWUserSetting& setting);
    // The switch's value-changed action.
    void switchToggled();
    void onSubmitSuccess(Object* reply);
    void onSubmitFailure(Object* reply);

    Label* name() const { return mName.get(); }
    Switch* booleanSwitch() const { return mBooleanSwitch.get(); }
    std::string className() const override { return "GWUserSettingCell"; }

private:
    GWUserSetting* setting() const;

    Ref<Label> mName;
    Ref<Switch> mBooleanSwitch;
};

class GWUserSettingActionCell : public GWTableCellHelper, public GWCallbackable {
public:
    void initGWTableCellHelper(const std::string& reuseIdentifier) override;
    // The label tagged 1 shows the row's title.
    void onResourceChanged(Object* resource) override;
    bool hasConstantHeight() const override { return true; }
    std::string className() const override { return "GWUserSettingActionCell"; }
};

}  // namespace gw
