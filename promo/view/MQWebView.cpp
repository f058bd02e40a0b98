#include "promo/view/MQWebView.h"

#include <cmath>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "promo/bridge/MQWebViewCommandDispatcher.h"
#include "promo/ops/MQMessagingOperation.h"
#include "promo/util/MQJsonUtil.h"
#include "promo/view/MQAnimationOperation.h"
#include "promo/view/MQRoundedRectView.h"

namespace gw {
namespace {

constexpr double kFadeSeconds = 0.5;
constexpr double kSlideSeconds = 0.5;
constexpr double kShowRunSeconds = 0.8;
constexpr double kBoxWidth = 120, kBoxHeight = 107, kBoxTop = 90;
constexpr double kDimmedAlpha = 0.5;

Ref<Animation> basic(const char* keyPath, double from, double to, double seconds) {
    auto a = Animation::withKeyPath(keyPath);
    a->fromValue = AnimValue::of(from);
    a->toValue = AnimValue::of(to);
    a->duration = seconds;
    return a;
}

// The angle within [0, 2π).
double wrapped(double angle) {
    double a = std::fmod(angle, 2 * M_PI);
    return a < 0 ? a + 2 * M_PI : a;
}

}  // namespace

MQWebView::MQWebView() : View(Application::shared().applicationFrame()) {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    setAutoresizesSubviews(true);
    setContentMode(ContentMode::Redraw);
    setOpaque(false);
    setBackgroundColor(Color::clear());
    animationQueue_ = make<OperationQueue>(1);
    const Rect area = bounds();
    performOnMainAndWait([&] {
        webView_ = MQWebPage::create();
        webView_->setClient(this);
        View* pageView = webView_->view();
        pageView->setFrame(area);
        pageView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        pageView->setAutoresizesSubviews(true);
        overlayView_ = make<View>(area);
        overlayView_->setContentMode(ContentMode::Top);
        overlayView_->setBackgroundColor(Color::white(0.5));
        spinnerView_ = make<MQRoundedRectView>(Rect(0, 0, kBoxWidth, kBoxHeight));
        spinnerView_->setRrBackgroundColor(Color::hsb(0, 0, 0.2, 1));
        spinnerView_->setBorderRadius(10);
        addSubview(pageView);
        addSubview(overlayView_);
        overlayView_->addSubview(spinnerView_);
    });
    delegates_.pushDelegate(this, nullptr);
}

MQWebView::~MQWebView() {
    delegates_.popDelegate();
    if (webView_) webView_->setClient(nullptr);
    animationQueue_->cancelAllOperations();
}

Ref<MQOperationData> MQWebView::data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

void MQWebView::setData(const Ref<MQOperationData>& data) {
    Ref<MQWebViewCommandDispatcher> dropped;  // released outside the lock
    std::lock_guard lock(mutex_);
    if (data_.get() == data.get() || (data_ && data_->isEqualToData(data.get()))) return;
    data_ = data;
    dropped = std::move(dispatcher_);
}

Ref<MQWebViewCommandDispatcher> MQWebView::dispatcher() {
    std::lock_guard lock(mutex_);
    if (!dispatcher_) {
        dispatcher_ = make<MQWebViewCommandDispatcher>(data_);
        // The dispatcher lives inside the view, so the handler need not hold it.
        dispatcher_->setTarget(this, &MQWebView::setWebviewBackgroundColor, "/webview/setBackgroundColor");
    }
    return dispatcher_;
}

void MQWebView::pushDelegate(MQWebViewDelegate* delegate, Object* owner) { delegates_.pushDelegate(delegate, owner); }

void MQWebView::popDelegate() { delegates_.popDelegate(); }

void MQWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    Ref<MQWebView> self(this);
    performOnMainAndWait([&] { webView_->loadHTMLString(html, baseURL); });
}

void MQWebView::loadRequest(const URLRequest& request) {
    Ref<MQWebView> self(this);
    performOnMainAndWait([&] { webView_->loadRequest(request); });
}

// Always evaluated: on the phone the overlay first checks that the web view's class still evaluates
// with its own method (gWebViewEvalImp, taken when the class loads) and answers nothing when another
// has been swapped in; a C++ class's methods cannot be swapped at run time (see the README's list of
// what the system does not do).
std::optional<std::string> MQWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    Ref<MQWebView> self(this);
    std::optional<std::string> result;
    performOnMainAndWait([&] { result = webView_->evaluateScript(script); });
    return result;
}

std::optional<std::string> MQWebView::stringByRequestingBundleToken() {
    return stringByEvaluatingJavaScriptFromString("window.bundleToken");
}

std::optional<std::string> MQWebView::stringByRequestingBootstrapScript() {
    return stringByEvaluatingJavaScriptFromString("window.bootstrapScript");
}

std::optional<std::string> MQWebView::stringByRequestingBootstrapCommands() {
    return stringByEvaluatingJavaScriptFromString("window.bootstrapCommands");
}

std::optional<std::string> MQWebView::stringByRequestingBootstrapHash() {
    return stringByEvaluatingJavaScriptFromString("window.bootstrapHash");
}

void MQWebView::runClientBootstrapJavaScript(const std::string& script) { stringByEvaluatingJavaScriptFromString(script); }

void MQWebView::notifyMarqueeCore() { stringByEvaluatingJavaScriptFromString("marquee.core.notify()"); }

void MQWebView::runDispatchCallback(const std::string& callback, const std::string& hash,
                                    const std::optional<Value>& result) {
    auto hashJson = MQJsonUtil::encode(Value(hash)).value_or("null");
    auto resultJson = MQJsonUtil::encode(result).value_or("null");
    stringByEvaluatingJavaScriptFromString(callback + ".call(null, " + hashJson + ", " + resultJson + ")");
}

void MQWebView::showWebView() {
    if (!RunLoop::isMainThread()) {
        Ref<MQWebView> self(this);
        performOnMainAndWait([self] { self->showWebView(); });
        return;
    }
    animationQueue_->addOperation(MQAnimationOperation::operationWithAnimationsAndLayers({
        {basic("opacity", 0, 1, kFadeSeconds), Ref<Layer>(webView_->view()->layer())},
        {basic("opacity", kDimmedAlpha, 0, kFadeSeconds), Ref<Layer>(overlayView_->layer())},
    }));
    Ref<MQWebView> self(this);
    animationQueue_->addOperation(MQMessagingOperation::operationOnMainThreadWithSelector(&MQWebView::endShowingWebView, self));
    RunLoop::current().advance(kShowRunSeconds);
}

void MQWebView::endShowingWebView() {
    setBackgroundColor(Color::white(0.5));
    setOpaque(true);
}

void MQWebView::prepareToBeShown() {
    setBackgroundColor(Color::clear());
    setOpaque(false);
    View* pageView = webView_->view();
    pageView->setAlpha(0);
    pageView->setFrame(bounds());
    pageView->setBackgroundColor(Color::clear());
    overlayView_->setFrame(bounds());
    overlayView_->setOpaque(false);
    overlayView_->setAlpha(kDimmedAlpha);
    spinnerView_->setFrame(Rect(overlayView_->bounds().size.width / 2 - kBoxWidth / 2, kBoxTop, kBoxWidth, kBoxHeight));
    auto slide = Animation::withKeyPath("position.y");
    slide->fromValue = AnimValue::of(std::round(overlayView_->center().y));
    slide->toValue = AnimValue::of(std::round(center().y));
    slide->duration = kSlideSeconds;
    animationQueue_->addOperation(MQAnimationOperation::operationWithAnimation(slide, overlayView_->layer()));
}

void MQWebView::rotateAndResizeToUpright(View* superview) {
    Application& app = Application::shared();
    const InterfaceOrientation orientation = app.statusBarOrientation();
    const Rect bar = app.statusBarFrame();
    const double barThickness = app.isStatusBarHidden() ? 0 : std::min(bar.size.width, bar.size.height);
    const double target = rotationAngle(orientation);

    // The turn the superview and its ancestors already apply.
    AffineTransform inverse;
    for (View* v = superview; v; v = v->superview()) inverse = inverse.concat(v->transform().inverted());
    const AffineTransform current = inverse.inverted();
    const double currentAngle = std::atan2(current.b, current.a);

    // The shortest turn from the angle the superview gives to the upright one, either way round. The
    // turn is signed: taken as the larger angle less the smaller, it would go the wrong way whenever
    // the superview is turned past the upright angle (a root view turned a quarter while the status
    // bar stands in portrait), and the overlay would stand upside down.
    double turn = wrapped(target - currentAngle);
    if (turn > M_PI) turn -= 2 * M_PI;
    if (std::fabs(turn) > 0.01) setTransform(AffineTransform::rotation(turn));

    const Size screen = Application::screenSize();
    if (isLandscape(orientation)) {
        setBounds(Rect(0, 0, screen.height, screen.width - barThickness));
    } else {
        setBounds(Rect(0, 0, screen.width, screen.height - barThickness));
    }
    const Rect frame = app.applicationFrame();
    const Point mid{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
    setCenter(superview ? superview->convertPointFrom(mid, nullptr) : mid);
}

std::optional<Value> MQWebView::setWebviewBackgroundColor(const Value&) { return std::nullopt; }

void MQWebView::willMoveToSuperview(View* newSuperview) {
    if (!newSuperview) return;
    rotateAndResizeToUpright(newSuperview);
    prepareToBeShown();
}

void MQWebView::didMoveToSuperview() {
    if (superview()) stringByEvaluatingJavaScriptFromString("document.body.style.webkitTransform='scale(1)'");
}

bool MQWebView::pageShouldStartLoad(const std::string& url) { return delegates_.webViewShouldStartLoad(*this, url); }

void MQWebView::pageDidStartLoad() { delegates_.webViewDidStartLoad(*this); }

void MQWebView::pageDidFinishLoad() { delegates_.webViewDidFinishLoad(*this); }

void MQWebView::pageDidFailLoad(const std::string& error) { delegates_.webViewDidFailLoad(*this, error); }

bool MQWebView::webViewShouldStartLoad(MQWebView& view, const std::string& url) {
    if (dispatcher()->dispatchWithURL(url, &view)) return false;
    // A command URL that was refused (a wrong hash, no handler) is kept off the page too. Let through,
    // it is an address of a scheme no web view loads: the page's load fails, and during the bootstrap
    // that failure would put the error page up over a core script that works.
    return !MQCommandDispatcher::isCommandURL(url);
}

}  // namespace gw
