#pragma once
// The page "Loading": the overlay pages put over themselves while a request runs. Its view is a
// GWLoadingView: a panel (spinner and a line of text between two patterned edges) that slides up from
// the bottom edge over 0.25 s while a dark veil fades in to 0.75, and slides back down over 0.5 s
// while the veil fades out, then takes itself off the screen. A hide asked for while the panel still
// comes in waits for it; further hides while one is under way are ignored. The panel always reads
// "Loading": the text a page gives is not shown. Made by class it builds its own views.

#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWCallbackable.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWLoadingView : public View {
public:
    explicit GWLoadingView(const Rect& frame = {});
    ~GWLoadingView() override;

    // The panel that slides, the veil behind it, the centre picture and the two edges (retained).
    View* contentContainer() const { return mContentContainer.get(); }
    View* backgroundView() const { return mBackgroundView.get(); }
    View* centerImage() const { return mCenterImage.get(); }
    View* leftView() const { return mLeftView.get(); }
    View* rightView() const { return mRightView.get(); }
    void setContentContainer(const Ref<View>& v) { mContentContainer = v; }
    void setBackgroundView(const Ref<View>& v) { mBackgroundView = v; }
    void setCenterImage(const Ref<View>& v) { mCenterImage = v; }
    void setLeftView(const Ref<View>& v) { mLeftView = v; }
    void setRightView(const Ref<View>& v) { mRightView = v; }

    // Slides the panel in (at once when not `animated`); nothing while it already slides in.
    void playAppearTransition(bool animated);
    // Slides the panel out, then invokes `delegate` and removes the view. Waits for a running appear;
    // nothing while a disappear runs or waits.
    void playDisappearTransition(const GWDelegate& delegate);

    bool appearingAnimationInProgress() const { return mAppearing; }
    bool disappearingAnimationInProgress() const { return mDisappearing; }
    bool disappearIsQueued() const { return mDisappearQueued; }

    // Tiles the edges outwards from the centre picture in whole pattern widths.
    void setFrame(const Rect& frame) override;

private:
    void appearDidStop();
    void disappearDidStop();
    double restingY() const;

    Ref<View> mContentContainer, mBackgroundView, mCenterImage, mLeftView, mRightView;
    bool mAppearing = false;
    bool mDisappearing = false;
    bool mDisappearQueued = false;
    GWDelegate mDisappearDelegate;
};

class GWLoadingController : public ViewController, public GWLayoutOwner, public GWCallbackable {
public:
    // The page "Loading" (by short name), told `text` and ready to appear; null when no such page exists.
    static Ref<GWLoadingController> loadingControllerWithText(const std::string& text);

    // Does nothing: the panel's words are its own.
    void setLoadingText(const std::string& text) { (void)text; }
    void showLoadingScreen() { showLoadingScreen(true); }
    void showLoadingScreen(bool animated);
    // Slides the overlay out and takes it off the screen.
    void hide();
    GWLoadingView* loadingView() const;

    void loadView() override;
    void viewDidLoad() override;
    bool canReceiveCallbacksNow() const override { return true; }

};

}  // namespace gw
