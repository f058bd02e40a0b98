#pragma once
// The container of the first-run account flow: a navigation controller (bar hidden) inset by 6 points
// inside a content frame, with the loading view of the flow's pages shown behind the frame. The newest
// container is the active one (GWIntroFlow::activeIntroFlow) until it is torn down. Main thread only.

#include "sdk/ui/navigation/GWNavigationController.h"
#include "sdk/ui/navigation/GWViewController.h"
#include "sdk/ui/widgets/GWContentFrameView.h"

namespace gw {

class GWIntroNavigationController : public GWViewController, public GWIntroFlow {
public:
    // Keeps `navController` (retained), loads its own view at once and becomes the active container.
    explicit GWIntroNavigationController(const Ref<GWNavigationController>& navController);
    // Clears the active container when it is this one.
    ~GWIntroNavigationController() override;

    // The active container, or null.
    static GWIntroNavigationController* activeIntroNavigationController();

    NavigationController* navController() const override { return mNavController.get(); }
    GWNavigationController* dashboardNavController() const { return mNavController.get(); }
    GWContentFrameView* contentFrameView() const { return mContentFrameView.get(); }

    bool fullscreenFrame() const { return mFullscreenFrame; }
    void setFullscreenFrame(bool fullscreen) override { setFullscreenFrame(fullscreen, true); }
    // Stores the flag and fits the content frame (and the loading view) to the dashboard's bounds less
    // the bottom padding, in an animation from the current state when `animated`.
    void setFullscreenFrame(bool fullscreen, bool animated);
    // The space below the content frame: 0 full screen, else 55 on a large screen, 40 in landscape, 50.
    double bottomPadding() const;

    // The loading view of the flow's pages: placed over the content frame's area, just below the frame.
    void displayLoadingView(View* view) override;
    void removeLoadingView() override;
    View* loadingView() const { return mLoadingView.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::string className() const override { return "GWIntroNavigationController"; }

private:
    Rect loadingFrame() const;

    Ref<GWNavigationController> mNavController;
    Ref<GWContentFrameView> mContentFrameView;
    Ref<View> mLoadingView;
    bool mFullscreenFrame = false;
};

}  // namespace gw
