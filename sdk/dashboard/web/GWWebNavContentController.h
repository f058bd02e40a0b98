#pragma once
// One level of a web navigation stack (GWWebNavController): it shows the stack's shared web view while
// it is the level on top, and a frozen picture of it otherwise, so that the navigation's slides move
// pictures while the page's script changes the live content. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/web/WebView.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWWebNavContentController : public GWViewController, public GWFramedNavigationControllerBehavior {
public:
    // A level over the stack's `webView` and picture view `imageView` (both retained, shared by every
    // level). `isInset` keeps both 6 points inside the level's view.
    static Ref<GWWebNavContentController> controllerWithWebView(const Ref<WebView>& webView, const Ref<ImageView>& imageView,
                                                                bool isInset);
    GWWebNavContentController(const Ref<WebView>& webView, const Ref<ImageView>& imageView, bool isInset);
    std::string className() const override { return "GWWebNavContentController"; }

    WebView* webView() const { return mWebView.get(); }
    ImageView* imageView() const { return mImageView.get(); }
    bool isInset() const { return mIsInset; }
    // Whether this level shows its picture in front of the live page.
    bool isFrozen() const;

    // Keeps a picture of the page as it is now and shows it on top of this level.
    void freeze();
    // Takes the web view back into this level (from whichever level held it) and takes the picture away.
    void thaw();

    // A level of a web stack always shows the navigation bar.
    bool shouldShowNavBar() override { return true; }
    void loadView() override;
    void viewDidLoad() override;

private:
    // Where the web view and the picture lie in the level's view.
    Rect contentRect();

    Ref<View> mContentView;  // the level's own view (a framed stack wraps it in a view of its own)
    Ref<WebView> mWebView;
    Ref<ImageView> mImageView;
    bool mIsInset = false;
};

}  // namespace gw
