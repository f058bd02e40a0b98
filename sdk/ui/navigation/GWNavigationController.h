#pragma once
// The navigation controller of the dashboard's page stacks: it dresses the navigation bar, draws a
// background behind the pages, shows and hides the loading overlay for its pages, keeps the page's
// title view in front, turns only to the dashboard's orientation, and slides the dashboard's tab bar
// out of the way while a page with a bottom view of its own (GWCustomBottomView) is shown. Main thread
// only.

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "sdk/ui/GWPageContext.h"
#include "sdk/ui/navigation/GWServerWatch.h"

namespace gw {

class GWLoadingController;

// Adopted by pages that show a bottom view of their own: the tab bar slides away under them.
class GWCustomBottomView {
public:
    virtual ~GWCustomBottomView() = default;
    // The view shown under the page (retained by the framed navigation while shown); null: none.
    virtual Ref<View> getBottomView() { return nullptr; }
};

// The account set-up flow, when one is shown: it shows the loading overlay in its own frame.
class GWIntroFlow {
public:
    virtual ~GWIntroFlow() = default;
    virtual NavigationController* navController() const = 0;
    virtual void displayLoadingView(View* view) = 0;
    virtual void removeLoadingView() = 0;
    // Lets a page use the flow's whole frame (true) or gives the flow its usual frame back (false).
    virtual void setFullscreenFrame(bool fullscreen) { (void)fullscreen; }
    // The flow shown now (not retained), or null; the flow installs and clears itself.
    static GWIntroFlow* activeIntroFlow();
    static void setActiveIntroFlow(GWIntroFlow* flow);
};

class GWNavigationController : public NavigationController, public NavigationControllerDelegate {
public:
    explicit GWNavigationController(const Ref<ViewController>& root);
    ~GWNavigationController() override;

    // Gives `controller` a standard bar button of kind `systemItem` ("Cancel" unless said otherwise) at
    // the right (or left) end of the navigation bar that runs `action` when tapped. `action` must not
    // hold `controller` (the button lives in it).
    static void addCloseButtonToViewController(ViewController* controller, std::function<void()> action,
                                               bool leftSide = false,
                                               BarButtonSystemItem systemItem = BarButtonSystemItem::Cancel);

    // Puts the loading overlay over the pages (or has the account flow shown now show it); nothing
    // while one is already shown in this controller's view. Virtual: a stack with decorations of its
    // own places the overlay among them.
    virtual void showLoadingIndicator();
    void hideLoadingIndicator();
    // The overlay while shown, else null.
    GWLoadingController* loadingController() const { return mLoadingController.get(); }
    // The view that receives the loading overlay: the controller's own view unless set. Retained.
    View* loadingViewParent() const { return mLoadingViewParent.get(); }
    void setLoadingViewParent(const Ref<View>& view) { mLoadingViewParent = view; }

    // Puts `image` behind the navigation bar's content and the patterned background behind the pages.
    void addBackgroundAndOverlayImage(const Ref<Picture>& image);
    void hideBackground();
    View* backgroundView() const { return mBackgroundView.get(); }
    // Gives `controller` a label of its own title as its title view (bold 18, dark green with a bright
    // green shadow, cut in the middle when longer than 250 points).
    void addTitleLabelToViewController(ViewController* controller);

    bool isInHiddenTab() const { return mInHiddenTab; }
    void setIsInHiddenTab(bool hidden) { mInHiddenTab = hidden; }
    // Forwards a page's badge to the tab that shows this stack.
    void setBadgeValue(const std::string& value);
    GWBadgeTarget* owningTabBarItem() const { return mOwningTabBarItem; }
    void setOwningTabBarItem(GWBadgeTarget* item) { mOwningTabBarItem = item; }

    // Slides the nearest tab bar above `page`'s view down (out of the way) or back up.
    void slideTabBarInController(ViewController* page, bool down, bool animated);

    // The player left an offline page with Back onto `page` (retained until then): while `page` stays
    // on top and the server has not answered since (this stack watches for it), its failures for want
    // of the server are not told again (isOfflinePageLeftOnTop). Null forgets it. This belongs with the
    // offline page that goes by itself once the server answers: told again, the page's next failed
    // request put a new offline page over it at once, and Back could never take the player off the
    // dead end while the server stayed away.
    void offlinePageLeftOnto(ViewController* page);
    bool isOfflinePageLeftOnTop();

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override;
    void viewDidLoad() override;
    void navigationWillShowViewController(NavigationController& nav, ViewController& shown, bool animated) override;
    void navigationDidShowViewController(NavigationController& nav, ViewController& shown, bool animated) override;

protected:
    // Performed 0.05 s after a page is about to be shown: the bar's background to the back, the
    // visible page's title to the front.
    virtual void _orderViewDepths();

private:

    bool mInHiddenTab = false;
    bool mIsTabBarHidden = false;
    bool mWasTabBarHidden = false;
    Ref<ImageView> mNavBarBackgroundView;
    Ref<View> mLoadingViewParent;
    Ref<GWLoadingController> mLoadingController;
    Ref<View> mBackgroundView;
    Ref<Timer> mOrderTimer;
    GWBadgeTarget* mOwningTabBarItem = nullptr;  // not retained
    Ref<ViewController> mOfflinePageLeftOnto;     // the page under an offline page the player left
    Ref<GWServerWatch> mServerWatch;              // watching while mOfflinePageLeftOnto is set
};

}  // namespace gw
