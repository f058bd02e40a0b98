#include "sdk/accounts/dialogs/PZDialog.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr double kPadding = 10;
constexpr double kBorder = 11;
// How much of the application frame the dialog takes on a large screen.
constexpr double kLargeScreenScale = 0.6;

}  // namespace

PZDialog::PZDialog(PZSession* session) : mSession(Ref<PZSession>(session ? session : PZSession::session())) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    mIconView = make<ImageView>(GWImageLoader::loadImage("PlazaConnect.bundle/images/pzicon.png"));
    mTitleLabel = make<Label>();
    mTitleLabel->setText(kDefaultTitle);
    mTitleLabel->setTextColor(Color::white(1));
    mTitleLabel->setBackgroundColor(Color::clear());
    mTitleLabel->setFont(Font::boldSystem(isLargeScreen() ? 18 : 14));
    mCloseButton = make<Button>();
    Ref<Picture> cross = GWImageLoader::loadImage("PlazaConnect.bundle/images/close.png");
    mCloseButton->setImage(cross);
    // A bundle without the picture still shows where to close.
    if (!cross) mCloseButton->setTitle("×");
    mCloseButton->setTitleColor(Color::rgb(0.655, 0.722, 0.847));
    mCloseButton->setTitleColor(Color::white(1), StateHighlighted);
    mCloseButton->titleLabel()->setFont(Font::boldSystem(12));
    mCloseButton->addTarget(this, [this](Control&) { cancel(); }, TouchUpInside);
    mWebView = make<WebView>();
    mWebView->setDelegate(this);
    if (auto host = URL::parse(pagesURL())) mWebView->setAllowedHosts({host->host()});
    mSpinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    mSpinner->setHidesWhenStopped(true);
    // The page lies over the title bar while the keyboard makes it grow there.
    addSubview(mIconView);
    addSubview(mTitleLabel);
    addSubview(mCloseButton);
    addSubview(mWebView);
    addSubview(mSpinner);
}

PZDialog::~PZDialog() {
    if (mWebView) mWebView->setDelegate(nullptr);
}

bool PZDialog::isLargeScreen() { return GWDashboardHost::current().isLargeScreen(); }

std::string PZDialog::pagesURL() { return PZHosts::pagesURL(); }

void PZDialog::setTitle(const std::string& title) {
    mTitleLabel->setText(title);
    setNeedsLayout();
}

void PZDialog::layoutSubviews() {
    View::layoutSubviews();
    Rect b = bounds();
    Size titleSize = mTitleLabel->sizeThatFits(Size{b.width(), 40});
    double titleHeight = titleSize.height + 8;
    Size icon = mIconView->image() ? Size{double(mIconView->image()->width()), double(mIconView->image()->height())} : Size{16, 16};
    Picture* cross = mCloseButton->image();
    Size close = cross ? Size{double(cross->width()), double(cross->height())} : Size{29, 29};
    mCloseButton->setFrame(Rect(b.width() - kPadding - close.width, kPadding, close.width, close.height));
    mIconView->setFrame(Rect(18, kPadding + (titleHeight - icon.height) / 2, icon.width, icon.height));
    double titleX = 18 + icon.width + 8;
    mTitleLabel->setFrame(Rect(titleX, kPadding, mCloseButton->frame().x() - titleX, titleHeight));
    Rect page(kBorder, kPadding + titleHeight, b.width() - 2 * kBorder, b.height() - titleHeight - 2 * kPadding - 1);
    if (mPageGrown) {
        double dx = 2 * kPadding, dy = 2 * kPadding + titleHeight;
        page = Rect(page.x() - dx, page.y() - dy, page.width() + 2 * dx, page.height() + 2 * dy);
    }
    mWebView->setFrame(page);
    mSpinner->setCenter(Point{b.width() / 2, b.height() / 2});
}

void PZDialog::draw(GraphicsContext& context, const Rect&) {
    Rect b = bounds();
    context.beginPath();
    context.addRoundedRect(Rect(0.5, 0.5, b.width() - 1, b.height() - 1), 10);
    context.setFillColor(Color::rgb(0.3, 0.3, 0.3, 0.8));
    context.fillPath();
    Rect bar(kPadding, kPadding, b.width() - 2 * kPadding, mTitleLabel->frame().height());
    context.setFillColor(Color::rgb(0.4258, 0.5156, 0.7031));
    context.fillRect(bar);
    context.setStrokeColor(Color::rgb(0.23, 0.35, 0.6));
    context.setLineWidth(1);
    context.strokeRect(bar);
    context.setStrokeColor(Color::rgb(0.3, 0.3, 0.3));
    context.strokeRect(mWebView->frame());
}

Rect PZDialog::frameForOrientation() const {
    // The application frame in the turned space of the popups: the display less the status bar.
    Size display = PopupPresenter::container()->bounds().size;
    double bar = Application::shared().statusBarHeight();
    Rect app(0, bar, display.width, display.height - bar);
    double scale = isLargeScreen() ? kLargeScreenScale : 1.0;
    double width = std::floor(app.width() * scale) - 2 * kPadding;
    double height = std::floor(app.height() * scale) - 2 * kPadding;
    double cx = app.x() + std::ceil(app.width() / 2), cy = app.y() + std::ceil(app.height() / 2);
    return Rect(cx - width / 2, cy - height / 2, width, height);
}

void PZDialog::show() {
    if (mShown) return;
    mEnded = false;
    load();
    mOrientation = Application::shared().statusBarOrientation();
    Rect place = frameForOrientation();
    setTransform(AffineTransform());
    setFrame(place);
    layoutSubviews();
    mSpinner->startAnimating();
    // Over everything, on a clear backdrop that keeps touches from the pages below.
    PopupPresenter::present(this, Color::clear());
    mShown = true;
    dialogWillAppear();
    observe();
    // Bounce in: from nearly nothing to a little too large, a little too small, then its size.
    setTransform(AffineTransform::scale(0.001, 0.001));
    ViewAnimation::begin("pzBounce1");
    ViewAnimation::setDuration(0.2);
    setTransform(AffineTransform::scale(1.1, 1.1));
    ViewAnimation::setDidStop([self = Ref<PZDialog>(this)](const std::string&, bool, void*) {
        ViewAnimation::begin("pzBounce2");
        ViewAnimation::setDuration(0.15);
        self->setTransform(AffineTransform::scale(0.9, 0.9));
        ViewAnimation::setDidStop([self](const std::string&, bool, void*) {
            ViewAnimation::begin("pzBounce3");
            ViewAnimation::setDuration(0.15);
            self->setTransform(AffineTransform());
            ViewAnimation::commit();
        });
        ViewAnimation::commit();
    });
    ViewAnimation::commit();
}

void PZDialog::loadURL(const std::string& url, const std::string& method, const Value::Dictionary& get,
                       const Value::Dictionary& post) {
    HTTPCookie test;
    test.name = kCookieTestName;
    test.value = "1";
    if (auto parsed = URL::parse(pagesURL())) test.domain = parsed->host();
    HTTPCookieStorage::shared().setCookie(test);
    std::string full = url;
    bool first = true;
    for (const auto& [name, value] : get) {
        full += (first ? "?" : "&") + name.str() + "=" + PZRequest::escapeQueryComponent(PZRequest::valueText(value));
        first = false;
    }
    mLoadingURL = full;
    URLRequest request;
    request.url = full;
    if (!method.empty()) request.method = method;
    if (Ascii::equalIgnoringCase(method, "POST")) {
        // Sent as "POST" however it was written: a method's name is case-sensitive on the wire, and a
        // server would refuse "post".
        request.method = "POST";
        request.headers.set("Content-Type", std::string("multipart/form-data; boundary=") + PZRequest::kBoundary);
        request.body = PZRequest::multipartBody(post, std::nullopt);
    }
    mWebView->loadRequest(request);
}

bool PZDialog::webViewShouldStartLoad(WebView&, const URLRequest& request, WebNavigationType type) {
    const std::string& url = request.url;
    if (url.rfind("plazaconnect:", 0) == 0) {
        if (url.substr(std::string("plazaconnect:").size()) == "cancel") {
            dismissWithSuccess(false, true);
        } else {
            dialogDidSucceed(url);
        }
        return false;
    }
    if (url == mLoadingURL || type != WebNavigationType::LinkClicked) return true;
    if (!mDelegate || mDelegate->dialogShouldOpenURLInExternalBrowser(*this, url)) ExternalURLOpener::openURL(url);
    return false;
}

void PZDialog::webViewDidFinishLoad(WebView& webView) {
    // Evaluating the page's scripts runs the engine's loop: the page may navigate meanwhile and the
    // dialog be dismissed and let go by its presenter. It stays alive until this call is done.
    Ref<PZDialog> keep(this);
    mSpinner->stopAnimating();
    std::string title = webView.stringByEvaluatingJavaScriptFromString("document.title");
    if (!mShown) return;
    // The engine finishes a load whose server could not be reached with an empty document: Plaza's
    // pages always have a title and a body.
    if (title.empty() && webView.stringByEvaluatingJavaScriptFromString(
                             "document.body && document.body.innerHTML.length ? 'page' : ''").empty()) {
        PZError error{WebError::kURLDomain, WebError::kCannotConnectToHost, "Plaza could not be reached.", Value()};
        dismissWithError(error, true);
        return;
    }
    if (!mShown) return;
    if (!title.empty()) setTitle(title);
    updatePageOrientation(webView);
}

void PZDialog::observe() {
    auto& center = NotificationCenter::defaultCenter();
    if (!mObservers.empty()) return;
    mObservers.push_back(center.observe(StatusBar::kDidChangeOrientationNotification, nullptr,
                                        [this](const Notification&) { statusBarDidTurn(); }));
    mObservers.push_back(center.observe(Keyboard::kDidShowNotification, nullptr,
                                        [this](const Notification&) { keyboardDidChange(true); }));
    mObservers.push_back(center.observe(Keyboard::kDidHideNotification, nullptr,
                                        [this](const Notification&) { keyboardDidChange(false); }));
}

void PZDialog::statusBarDidTurn() {
    InterfaceOrientation now = Application::shared().statusBarOrientation();
    if (!mShown || mShowingKeyboard || now == mOrientation) return;
    mOrientation = now;
    updatePageOrientation(*mWebView);
    // The popups' space has turned already; the dialog takes its new size in the time the bar turns.
    Rect place = frameForOrientation();
    ViewAnimation::begin("pzRotate");
    ViewAnimation::setDuration(StatusBar::kRotationDuration);
    setBounds(Rect(0, 0, place.width(), place.height()));
    setCenter(Point{place.x() + place.width() / 2, place.y() + place.height() / 2});
    ViewAnimation::commit();
}

void PZDialog::keyboardDidChange(bool shown) {
    if (!mShown || shown == mShowingKeyboard) return;
    Ref<PZDialog> keep(this);
    mShowingKeyboard = shown;
    if (shown) {
        keyboardWillShow();
    } else {
        keyboardWillHide();
        // A turn that came while the keyboard was up is caught up with now.
        statusBarDidTurn();
    }
}

void PZDialog::keyboardWillShow() {
    if (isLargeScreen() || !isLandscape(mOrientation) || mPageGrown) return;
    mPageGrown = true;
    layoutSubviews();
}

void PZDialog::keyboardWillHide() {
    // Only what was grown shrinks back, whatever the orientation is now.
    if (!mPageGrown) return;
    mPageGrown = false;
    layoutSubviews();
}

void PZDialog::updatePageOrientation(WebView& webView) {
    // Plaza's pages lay themselves out for a landscape screen when the body says so.
    if (isLandscape(mOrientation)) {
        webView.stringByEvaluatingJavaScriptFromString("document.body.setAttribute('orientation', 90);");
    } else {
        webView.stringByEvaluatingJavaScriptFromString("document.body.removeAttribute('orientation');");
    }
}

void PZDialog::webViewDidFailLoad(WebView&, const WebError& error) {
    // A load cut short by another is not a failure: a page that replaced itself before it finished
    // (an interrupted frame load), or a load the dialog's own next page took the place of (cancelled).
    if (error.domain == WebError::kWebKitDomain && error.code == WebError::kFrameLoadInterrupted) return;
    if (error.domain == WebError::kURLDomain && error.code == WebError::kCancelled) return;
    PZError failure;
    failure.domain = error.domain;
    failure.code = error.code;
    failure.localizedDescription = error.description;
    dismissWithError(failure, true);
}

void PZDialog::dialogDidSucceed(const std::string&) { dismissWithSuccess(true, true); }

void PZDialog::cancel() { dismissWithSuccess(false, true); }

void PZDialog::dismissWithSuccess(bool success, bool animated) {
    Ref<PZDialog> keep(this);
    if (!std::exchange(mEnded, true) && mDelegate) success ? mDelegate->dialogDidSucceed(*this) : mDelegate->dialogDidCancel(*this);
    dismiss(animated);
}

void PZDialog::dismissWithError(const PZError& error, bool animated) {
    Ref<PZDialog> keep(this);
    if (!std::exchange(mEnded, true) && mDelegate) mDelegate->dialogDidFailWithError(*this, error);
    dismiss(animated);
}

void PZDialog::dismiss(bool animated) {
    if (!mShown) return;
    dialogWillDisappear();
    mLoadingURL.clear();
    if (!animated) {
        cleanUp();
        return;
    }
    ViewAnimation::begin("pzFade");
    ViewAnimation::setDuration(0.3);
    setAlpha(0);
    ViewAnimation::setDidStop([keep = Ref<PZDialog>(this)](const std::string&, bool, void*) { keep->cleanUp(); });
    ViewAnimation::commit();
}

void PZDialog::cleanUp() {
    if (!mShown) return;
    mShown = false;
    mObservers.clear();
    mShowingKeyboard = mPageGrown = false;
    mWebView->stopLoading();
    PopupPresenter::dismiss(this);
}

}  // namespace gw
