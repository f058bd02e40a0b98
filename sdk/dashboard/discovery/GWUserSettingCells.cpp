/*
 * Shows a server setting as a switch, or as a titled row that leads to another page. Data runs
 * from setting to switch when the row gets its resource. A toggle posts the new state and applies
 * it on the device, but leaves the setting object alone until the server answers. Success then
 * copies the switch into the setting and failure copies the setting back into the switch, so the
 * old value has to survive until the reply.
 */
#include "sdk/dashboard/discovery/GWUserSettingCells.h"

#include "platform/ui/AlertView.h"
#include "sdk/dashboard/discovery/GWDiscoveryViews.h"
#include "sdk/dashboard/discovery/GWUserSettingDelegate.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/social/GWUserSetting.h"
#include "sdk/services/social/GWUserSettingService.h"
#include "sdk/ui/GWDashboardHost.h"
#include "sdk/ui/tables/GWTableControllerHelper.h"

namespace gw {
namespace {

constexpr double kRowHeight = 44;

// The match is exact: "TRUE", "on" and an empty value all read as false.
bool readsAsTrue(const std::string& v) { return v == "1" || v == "true" || v == "YES" || v == "yes"; }

}  // namespace

void GWUserSettingCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, kRowHeight));
    mName = gwDiscoveryLabel(contentView(), Rect(10, 11, 200, 22), 15, true);
    mName->setAutoresizingMask(FlexibleWidth);
    mBooleanSwitch = make<Switch>(Rect(216, 8, 94, 27));
    mBooleanSwitch->setAutoresizingMask(FlexibleLeftMargin);
    mBooleanSwitch->addTarget(this, [this](Control&) { switchToggled(); }, ValueChanged);
    contentView()->addSubview(mBooleanSwitch);
    setSelectionStyle(TableViewCell::SelectionStyle::None);
}

// Null when the row has no resource or one of another class, so callers check the result before
// using it.
GWUserSetting* GWUserSettingCell::setting() const { return dynamic_cast<GWUserSetting*>(resource()); }

void GWUserSettingCell::onResourceChanged(Object* resource) {
    auto* s = dynamic_cast<GWUserSetting*>(resource);
    if (!s) return;
    mName->setText(s->name());
    // Subscribing needs a way to reach the player: without an e-mail and password the switch stays off.
    if (s->key() == "newsletter_open_weave" && readsAsTrue(s->value()) &&
        !GameweaveUserOptions::loggedInUserHasHttpBasicCredential())
        s->setValue("0");
    // Comes after the newsletter correction, so the switch is drawn from the corrected "0" and not
    // from the value the server sent.
    setControlToSettingValue(*s);
}

void GWUserSettingCell::setControlToSettingValue(const GWUserSetting& setting) {
    const bool isBool = setting.valueType() == "bool";
    mBooleanSwitch->setEnabled(isBool);
    // The type is tested first: a setting of another type whose value happens to be "1" still
    // shows as off.
    mBooleanSwitch->setOn(isBool && readsAsTrue(setting.value()));
}

void GWUserSettingCell::setSettingToControlValue(GWUserSetting& setting) {
    // A value that arrived as "true" or "yes" is stored as "1" from here on, which readsAsTrue
    // also accepts.
    if (setting.valueType() == "bool") setting.setValue(mBooleanSwitch->isOn() ? "1" : "0");
}

void GWUserSettingCell::switchToggled() {
    // The reference keeps the setting alive to the end of the method, whatever the calls below do
    // to the row's resource.
    Ref<GWUserSetting> s(setting());
    if (!s) return;
    // Shown before the request goes out; onSubmitSuccess and onSubmitFailure both take it down
    // again.
    if (GWTableControllerHelper* page = owningTable()) page->showLoadingScreen();
    const bool on = mBooleanSwitch->isOn();
    GWUserSettingService::setUserSettingWithId(s->resourceId().value_or(""), on, GWDelegate(this, &GWUserSettingCell::onSubmitSuccess),
                                               GWDelegate(this, &GWUserSettingCell::onSubmitFailure));
    // Runs without waiting for the reply. The state is passed separately because the setting still
    // holds its old value here.
    GWUserSettingDelegate::settingValueToggled(*s, on);
}

void GWUserSettingCell::onSubmitSuccess(Object*) {
    if (GWTableControllerHelper* page = owningTable()) page->hideLoadingScreen();
    if (GWUserSetting* s = setting()) setSettingToControlValue(*s);
}

void GWUserSettingCell::onSubmitFailure(Object*) {
    if (GWTableControllerHelper* page = owningTable()) page->hideLoadingScreen();
    // The toggle did not touch the setting, so it still has the last accepted value: a switch
    // turned on over "0" and then refused goes back to off.
    if (GWUserSetting* s = setting()) setControlToSettingValue(*s);
    make<AlertView>("Oops! There was a problem",
                    "Something went wrong and we weren't able to save your change. Please try again later.", nullptr, "OK",
                    std::vector<std::string>{})
        ->show();
    setNeedsLayout();
}

void GWUserSettingActionCell::initGWTableCellHelper(const std::string& reuseIdentifier) {
    GWTableCellHelper::initGWTableCellHelper(reuseIdentifier);
    setFrame(Rect(0, 0, 320, kRowHeight));
    Ref<Label> title = gwDiscoveryLabel(contentView(), Rect(10, 11, 280, 22), 15, true);
    // The class keeps no field for the title; onResourceChanged finds the label through this tag,
    // so the two numbers must agree.
    title->setTag(1);
    title->setAutoresizingMask(FlexibleWidth);
    setAccessoryType(TableViewCell::Accessory::DisclosureIndicator);
}

void GWUserSettingActionCell::onResourceChanged(Object* resource) {
    auto* row = dynamic_cast<GWUserSettingPushController*>(resource);
    if (!row) return;
    if (auto* title = dynamic_cast<Label*>(contentView()->viewWithTag(1))) title->setText(row->settingTitle());
}

}  // namespace gw
