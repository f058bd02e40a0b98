#pragma once
// The base of the dashboard's plain pages (and, through GWFormControllerHelper, of its forms): it shows
// the loading indicator through its navigation controller, forwards badges, knows the tab that owns it
// and the player the page is about, and turns only to the dashboard's orientation. Main thread only.

#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWViewController : public ViewController, public GWCallbackable, public GWLayoutOwner, public GWLoadableController {
public:
    virtual std::string getLoadingScreenText() { return "Downloading"; }
    // The navigation controller's loading indicator (nothing without a dashboard navigation controller).
    virtual void showLoadingScreen();
    virtual void hideLoadingScreen();
    // Puts a new "Loading" page with `message` on top of this page's view; it stays until the page goes
    // away (an earlier one stays under it).
    void showLoadingScreenWithMessage(const std::string& message);
    ViewController* loadingScreen() const { return mLoadingScreen.get(); }
    void setBadgeValue(const std::string& value);
    // Whether the page stands in the account set-up flow shown now.
    bool isCurrentlyInIntroFlow() const;
    // The framed stack's player, compared player and game (GWPageContext); null elsewhere.
    GWUser* getPageContextUser() const;
    GWUser* getPageComparisonUser() const;
    GWGameProfilePageInfo* getPageContextGame() const;
    // The metadata of the page's last load that are of class T, in order: a plain page loads none.
    template <class T>
    std::vector<T*> getMetaDataOfType() const {
        return {};
    }
    GWBadgeTarget* owningTabBarItem() const { return mOwningTabBarItem; }
    void setOwningTabBarItem(GWBadgeTarget* item) { mOwningTabBarItem = item; }

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    // Fits the first scroll view's content size to its subviews, plus 10 points of height.
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    Ref<ViewController> mLoadingScreen;
    GWBadgeTarget* mOwningTabBarItem = nullptr;  // not retained
};

}  // namespace gw
