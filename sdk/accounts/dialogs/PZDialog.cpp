#include "sdk/accounts/dialogs/PZDialog.h"

#include <cstdlib>

#include "platform/foundation/ExternalURLOpener.h"
#include "platform/foundation/Log.h"
#include "platform/http/HTTPCookieStorage.h"
#include "platform/http/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/core/GWImageLoader.h"

namespace gw {
namespace {

constexpr double kPadding = 10;
constexpr double kBorder = 11;

}  // namespace

PZDialog::PZDialog(PZSession* session) : mSession(session ? session : PZSession::session()) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    mIconView = make<ImageView>(GWImageLoader::loadImage("PlazaConnect.bundle/images/pzicon.png"));
    mTitleLabel = make<Label>();
    mTitleLabel->setText(kDefaultTitle);
    mTitleLabel->setTextColor(Color::white(1));
    mTitleLabel->setBackgroundColor(Color::clear());
    mTitleLabel->setFont(Font::boldSystem(14));
    mCloseButton = make<Button>();
    mCloseButton->setImage(GWImageLoader::loadImage("PlazaConnect.bundle/images/close.png"));
    mCloseButton->setTitle("×");
    mCloseButton->setTitleColor(Color::rgb(0.655, 0.722, 0.847));
    mCloseButton->setTitleColor(Color::white(1), StateHighlighted);
    mCloseButton->titleLabel()->setFont(Font::boldSystem(12));
    mCloseButton->addTarget(this, [this](Control&) { cancel(); }, TouchUpInside);
    mWebView = make<WebView>();
    mWebView->setDelegate(this);
    if (auto host = URL::parse(pagesURL())) mWebView->setAllowedHosts({host->host()});
    mSpinner = make<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    mSpinner->setHidesWhenStopped(true);
    addSubview(mWebView);
    addSubview(mIconView);
    addSubview(mTitleLabel);
    addSubview(mCloseButton);
    addSubview(mSpinner);
}

PZDialog::~PZDialog() {
    if (mWebView) mWebView->setDelegate(nullptr);
}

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
    Size close{29, 29};
    mCloseButton->setFrame(Rect(b.width() - kPadding - close.width, kPadding, close.width, close.height));
    mIconView->setFrame(Rect(18, kPadding + (titleHeight - icon.height) / 2, icon.width, icon.height));
    double titleX = 18 + icon.width + 8;
    mTitleLabel->setFrame(Rect(titleX, kPadding, mCloseButton->frame().x() - titleX, titleHeight));
    mWebView->setFrame(Rect(kBorder, kPadding + titleHeight, b.width() - 2 * kBorder, b.height() - titleHeight - 2 * kPadding - 1));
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

void PZDialog::show() {
    if (mShown) return;
    load();
    View* container = PopupPresenter::container();
    Rect area = container->bounds();
    setFrame(Rect(area.x() + kPadding, area.y() + kPadding, area.width() - 2 * kPadding, area.height() - 2 * kPadding));
    layoutSubviews();
    mSpinner->startAnimating();
    // Over everything, on a clear backdrop that keeps touches from the pages below.
    PopupPresenter::present(this, Color::clear());
    mShown = true;
    dialogWillAppear();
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
        full += (first ? "?" : "&") + name + "=" + PZRequest::escapeQueryComponent(value.asString());
        first = false;
    }
    mLoadingURL = full;
    URLRequest request;
    request.url = full;
    if (!method.empty()) request.method = method;
    if (method == "POST" || method == "post" || method == "Post") {
        request.method = "POST";
        std::string boundary = PZRequest::kBoundary;
        request.headers.set("Content-Type", "multipart/form-data; boundary=" + boundary);
        std::string body = "--" + boundary + "\r\n";
        for (const auto& [name, value] : post) {
            body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value.asString() + "\r\n--" + boundary + "\r\n";
        }
        request.body.assign(body.begin(), body.end());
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

void PZDialog::updatePageOrientation(WebView& webView) {
    // Plaza's pages lay themselves out for a landscape screen when the body says so.
    if (isLandscape(Application::shared().statusBarOrientation())) {
        webView.stringByEvaluatingJavaScriptFromString("document.body.setAttribute('orientation', 90);");
    } else {
        webView.stringByEvaluatingJavaScriptFromString("document.body.removeAttribute('orientation');");
    }
}

void PZDialog::webViewDidFailLoad(WebView&, const WebError& error) {
    // A page that replaced itself before it finished loading is not a failure.
    if (error.domain == WebError::kWebKitDomain && error.code == 102) return;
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
    if (mDelegate) success ? mDelegate->dialogDidSucceed(*this) : mDelegate->dialogDidCancel(*this);
    dismiss(animated);
}

void PZDialog::dismissWithError(const PZError& error, bool animated) {
    Ref<PZDialog> keep(this);
    if (mDelegate) mDelegate->dialogDidFailWithError(*this, error);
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
    mWebView->stopLoading();
    PopupPresenter::dismiss(this);
}

}  // namespace gw
