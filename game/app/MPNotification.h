#pragma once
// The game's one handler of what the lobby's and the settings screen's platform controls and the SDKs
// report outside the board: the lobby's six action sheets, the friend picker's choice, the lookups
// that turn user ids into opponent names, the promotion client's overlay and the settings screen's
// three controls. One instance, `_notify`, made by LoadMenuAssets and kept for the process.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TextField.h"
#include "promo/service/MQRequestDelegate.h"
#include "sdk/dashboard/shell/GWFriendPickerDelegate.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class Slider;
class Switch;

class MPNotification : public MQRequestDelegate,
                       public ActionSheetDelegate,
                       public TextFieldDelegate,
                       public GWFriendPickerDelegate,
                       public GWCallbackable {
public:
    // The user id a name lookup is for, carried as the lookup's user parameter.
    class NameKey : public Object {
    public:
        explicit NameKey(std::string id) : key(std::move(id)) {}
        const std::string key;
    };

    // A lobby sheet's answer: its tag and the button (AnswerLobbySheet).
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override;
    // The friend to challenge: kept as challengeSelected, and the side selection opens.
    void pickerFinishedWithSelectedUser(GWUser* user) override;
    // The SDK may deliver callbacks to it at any time.
    bool canReceiveCallbacksNow() const override { return true; }

    // A name lookup's success: every user of `resources` (a GWPaginatedSeries) names the player of
    // `key` (a NameKey) in the name cache.
    void GetGWUserData(Object* resources, Object* key);
    // A name lookup's failure: the cache stays as it was ("???" stays shown), and the next call for
    // that player starts another lookup.
    void GetGWUserDataFailed(Object* ignored, Object* key);

    // The promotion's overlay goes into the application's window when it has loaded, and out of its
    // superview when it fails or is dismissed.
    void marqueeDidLoadWithContext(MQWebView* view, Object* context) override;
    void marqueeDidFailWithError(MQWebView* view, const std::string& error, Object* context) override;
    void marqueeWasDismissedWithContext(MQWebView* view, Object* context) override;

    // The settings controls' actions: the slider (touch up inside) and the two switches (value changed).
    void volumeChange(Slider* sender);
    void musicToggle(Switch* sender);
    void soundToggle(Switch* sender);

    std::string className() const override { return "MPNotification"; }
};

// The game's one notification object, made by LoadMenuAssets; null before it.
extern Ref<MPNotification> _notify;

}  // namespace gw
