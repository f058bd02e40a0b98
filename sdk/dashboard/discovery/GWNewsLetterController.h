#pragma once
// "NewsLetter": one switch that subscribes the player to e-mail news from the developer of the game
// the stack is about (the framed navigation's game). The switch shows the server's state when the
// page appears. Subscribing needs an e-mail and password credential: without one the switch goes
// back off and a sheet offers to secure the account; back from doing so with a credential, the
// subscription is made at once. Main thread only.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWPaginatedSeries;

class GWNewsLetterController : public GWViewController, public ActionSheetDelegate {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool canReceiveCallbacksNow() const override { return true; }

    // The id of the game the stack is about ("" when none: the running game's).
    std::string getClientApplicationId() const;
    void doServerAction();
    void onRetrievedSetting(GWPaginatedSeries& page);
    void onServerFailure(Object* failure);
    void onSubscriptionAnswered(Object* reply);
    // The switch's action.
    void subscriptionChanged();
    void setSubscriptionState(bool subscribe);
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override;

    Label* summaryLabel() const { return mSummaryLabel.get(); }
    Label* descriptionLabel() const { return mDescriptionLabel.get(); }
    Switch* subscriptionSwitch() const { return mSubscriptionSwitch.get(); }
    bool securingAccount() const { return mSecuringAccount; }
    std::string className() const override { return "GWNewsLetterController"; }

private:
    Ref<Label> mSummaryLabel, mDescriptionLabel;
    Ref<Switch> mSubscriptionSwitch;
    bool mSecuringAccount = false;
};

}  // namespace gw
