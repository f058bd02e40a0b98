#include "sdk/dashboard/web/GWWebNavContentController.h"

namespace gw {
namespace {

constexpr double kInset = 6;

}  // namespace

Ref<GWWebNavContentController> GWWebNavContentController::controllerWithWebView(const Ref<WebView>& webView,
                                                                                const Ref<ImageView>& imageView,
                                                                                bool isInset) {
    return make<GWWebNavContentController>(webView, imageView, isInset);
}

GWWebNavContentController::GWWebNavContentController(const Ref<WebView>& webView, const Ref<ImageView>& imageView,
                                                     bool isInset)
    : mWebView(webView), mImageView(imageView), mIsInset(isInset) {}

void GWWebNavContentController::loadView() {
    mContentView = make<View>(Rect(0, 0, 320, 460));
    mContentView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mContentView->setAutoresizesSubviews(true);
    setView(mContentView);
}

Rect GWWebNavContentController::contentRect() {
    view();
    Rect bounds = mContentView->bounds();
    if (!mIsInset) return bounds;
    return Rect(bounds.x() + kInset, bounds.y() + kInset, bounds.width() - 2 * kInset, bounds.height() - 2 * kInset);
}

void GWWebNavContentController::viewDidLoad() {
    GWViewController::viewDidLoad();
    Rect rect = contentRect();
    if (mImageView) mImageView->setFrame(rect);
    if (!mWebView) return;
    mWebView->setFrame(rect);
    mWebView->setBackgroundColor(Color::clear());
    mWebView->setOpaque(false);
    mContentView->addSubview(mWebView);
}

bool GWWebNavContentController::isFrozen() const {
    return mImageView && mContentView && mImageView->superview() == mContentView.get();
}

void GWWebNavContentController::freeze() {
    if (!mImageView || !mWebView) return;
    mImageView->setFrame(mWebView->frame());
    mImageView->setImage(mWebView->snapshot());
    view();
    mContentView->addSubview(mImageView);
}

void GWWebNavContentController::thaw() {
    if (!mWebView) return;
    // The level's own place for the page (the inset one when the level is inset), keeping its size: a
    // fixed (6, 6) would only suit the inset level and shift an edge-to-edge page off its right and
    // bottom edges after every pop.
    Rect frame = mWebView->frame();
    Rect place = contentRect();
    mWebView->setFrame(Rect(place.x(), place.y(), frame.width(), frame.height()));
    mContentView->addSubview(mWebView);
    // The picture goes once the live page is back: left behind it, an old picture of the page would
    // show through a page whose body is transparent.
    if (isFrozen()) mImageView->removeFromSuperview();
}

}  // namespace gw
