/*
 * Builds a banner, slides it into a view, lets it rest and slides it out again. Both show
 * functions load a banner and configure it through the main run loop: pictures first, then
 * placement, text and at last the status, which starts the slide. A request banner slides in only
 * when its request succeeds or fails. animationDidStop drives the remainder: the first stop starts
 * the resting timer, the second takes the banner out. mPresenting tells the two stops apart, and
 * mParentViewIsRotatedInternally, set at placement, picks the axis of the slide.
 */
#include "sdk/core/banners/GWNotificationView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "sdk/core/GWCoreHost.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/core/banners/GWBannerImages.h"
#include "sdk/core/banners/GWNotification.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "sdk/kernel/OAuthAPIRequestLoader.h"

namespace gw {
namespace {

constexpr double kSlideInSeconds = 0.25;
constexpr double kSlideOutSeconds = 0.5;
// Counted from the end of the slide in, so a banner lasts about 0.25 + 2 + 0.5 = 2.75 seconds.
constexpr double kPlainBannerSeconds = 2.0;
constexpr double kMaxBannerWidth = 480;

// The quarter turn and its place for a banner in a view that still has portrait bounds.
struct RotatedPlacement {
    AffineTransform transform;  // identity: none
    double shift = 0;           // of the inner view's x
};

// The banner's frame is centred on the origin, so tx and ty become its centre in the view. On a
// phone with a 320 by 480 view, a 50-point banner, orientation 3 and position 1, the centre is
// (25, 240) and the banner covers x from 0 to 50. Position 0 with a 20-point status bar gives x
// 320 - 25 - 20 = 275.
RotatedPlacement rotatedPlacement(bool large, int pos, int o, double pw, double ph, double bh, double sw, double w) {
    RotatedPlacement r;
    if (o != 3 && o != 4) return r;
    if (!large && pos != 0 && pos != 1) return r;
    if (pos < 0 || pos > 3) return r;
    const bool turnsRight = o == 3;
    // Positions 0 and 2 lie along the status bar's edge, 1 and 3 along the opposite one.
    const bool topEdge = pos == 0 || pos == 2;
    double tx;
    if (turnsRight) tx = topEdge ? pw - bh / 2 - sw : bh / 2;
    else tx = topEdge ? sw + bh / 2 : pw - bh / 2;
    double ty = ph / 2;
    if (large) {
        // Left positions sit at the start of the turned edge, right positions at its end.
        const bool left = pos == 0 || pos == 1;
        // Turned right, the banner's left end lies at small y; turned left, at large y. With ph
        // 1024 and w 480, position 1 gets ty 240 in orientation 3 and 784 in orientation 4.
        const bool nearOrigin = turnsRight == left;
        ty = nearOrigin ? w / 2 : ph - w / 2;
    }
    r.transform = turnsRight ? AffineTransform{0, 1, -1, 0, tx, ty} : AffineTransform{0, -1, 1, 0, tx, ty};
    r.shift = (topEdge == turnsRight) ? -2 : 2;
    return r;
}

// Where a banner goes in a view whose bounds follow the dashboard.
struct UprightPlacement {
    double x = 0, y = 0, shift = 0;  // the shift is of the inner view's y
};

// Gives the frame's origin in the view. In a large 768 by 1024 view with w 480 and bh 50, position
// 3 gives (288, 974); upside down it gives (0, 0), which is the same corner as the player sees it.
UprightPlacement uprightPlacement(bool large, int pos, int o, double pw, double ph, double bh, double sh, double w) {
    UprightPlacement p;
    if (!large && pos != 0 && pos != 1) return p;
    // A large screen outside the four positions takes the default, bottom left.
    if (pos < 0 || pos > 3) pos = 1;
    const bool flipped = o == 2;
    const bool top = pos == 0 || pos == 2;
    const bool right = pos == 2 || pos == 3;
    p.x = large ? ((right != flipped) ? pw - w : 0) : (pw - w) / 2;
    // Upside down, the top positions sit at the bottom of the view and the bottom ones at the top.
    if (flipped) p.y = top ? ph - bh - sh : 0;
    else p.y = top ? sh : ph - bh;
    p.shift = (top != flipped) ? -2 : 2;
    return p;
}

}  // namespace

GWNotificationView::GWNotificationView() {
    setOpaque(false);
    setBackgroundColor(Color::clear());
}

GWNotificationView::~GWNotificationView() = default;

// Ties the part names of a layout to the members and answers false for an unknown name. A layout
// may leave out any part: the code here tests each for null before using it.
bool GWNotificationView::bindPart(const std::string& name, Object* part) {
    if (name == "viewToMove") return bindSlot(mViewToMove, part);
    if (name == "notice") return bindSlot(mNotice, part);
    if (name == "statusIndicator") return bindSlot(mStatusIndicator, part);
    if (name == "backgroundImage") return bindSlot(mBackgroundImage, part);
    if (name == "notificationImage") return bindSlot(mNotificationImage, part);
    return false;
}

Ref<View> GWNotificationView::loadLayout(const std::string& name) { return GWCoreHost::current().loadView(name); }

void GWNotificationView::logMissingLayout(const std::string& name) {
    logf("GWNotificationView: no banner layout '%s'", name.c_str());
}

// The limit counts bytes, not characters, and text[end] is the first byte cut off. If a three-byte
// character starts one byte before the limit, the loop steps back to its first byte and the whole
// character is dropped, not split.
std::string GWNotificationView::clampedText(const std::string& text) {
    if (text.size() <= kMaxTextBytes) return text;
    size_t end = kMaxTextBytes;
    // Back to the first byte of a UTF-8 character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void GWNotificationView::showNotificationWithText(const std::string& text, const std::string& imageName,
                                                  const std::string& status, View* view) {
    // Loaded before anything is queued, so a missing layout ends here. The closure below holds the
    // banner and the view until it runs.
    Ref<GWNotificationView> banner = loadBanner<GWNotificationView>(notificationViewName());
    if (!banner) return;
    Ref<View> in(view);
    RunLoop::main().performAfterDelay(0, [banner, text, imageName, status, in] {
        banner->configureWithText(text, imageName, status, in.get());
    });
}

void GWNotificationView::showNotificationWithRequest(const Ref<OAuthAPIRequestLoader>& request,
                                                     const std::string& text, View* view) {
    if (!request) return;
    Ref<GWNotificationView> banner = loadBanner<GWNotificationView>(notificationViewName());
    Ref<View> in(view);
    RunLoop::main().performAfterDelay(0, [banner, request, text, in] {
        // Without a layout the request is still sent; only the banner is lost.
        if (banner) banner->configureWithRequest(request, text, in.get());
        else request->loadSynchronously(false);
    });
}

void GWNotificationView::configureWithText(const std::string& text, const std::string& imageName,
                                           const std::string& status, View* view) {
    // The order of the calls matters: _buildViewWithText stretches the background set here, and
    // the slide begun by the last call needs the frame and the view set by _setPresentationView.
    setupDefaultImages();
    if (!imageName.empty() && mNotificationImage) {
        // A picture the bundle lacks leaves the default one.
        if (Ref<Picture> picture = GWBannerImages::loadNamed(imageName)) mNotificationImage->setDefaultImage(picture);
        mNotificationImage->setUnframed(true);
        mNotificationImage->setUseSharpCorners(true);
        mNotificationImage->setShouldScaleImageToFillRect(false);
    }
    _setPresentationView(view);
    _buildViewWithText(text);
    _makeStatusIconActiveAndDismiss(status);
}

void GWNotificationView::configureWithRequest(const Ref<OAuthAPIRequestLoader>& request, const std::string& text,
                                              View* view) {
    if (!request) return;
    setupDefaultImages();
    _setPresentationView(view);
    _buildViewWithText(text);
    // Read before they are replaced: each new delegate carries the old one, which
    // _requestSucceeded or _requestFailed calls after starting the banner. Loading comes last so
    // that a quick answer finds both in place.
    GWDelegate success = request->getOnSuccess();
    GWDelegate failure = request->getOnFailure();
    request->setOnSuccess(GWDelegate(this, &GWNotificationView::_requestSucceeded, success));
    request->setOnFailure(GWDelegate(this, &GWNotificationView::_requestFailed, failure));
    request->loadSynchronously(false);
}

void GWNotificationView::_requestSucceeded(Object* data, Object* next) {
    _makeStatusIconActiveAndDismiss(GWNotificationStatusSuccess);
    if (auto* chained = dynamic_cast<GWDelegateChained*>(next)) chained->invokeWith(data);
}

void GWNotificationView::_requestFailed(Object* data, Object* next) {
    _makeStatusIconActiveAndDismiss(GWNotificationStatusFailure);
    if (auto* chained = dynamic_cast<GWDelegateChained*>(next)) chained->invokeWith(data);
}

void GWNotificationView::setupDefaultImages() {
    if (mBackgroundImage) {
        mBackgroundImage->setDefaultImage(GWImageLoader::loadImage(_getBackgroundImageName()));
        mBackgroundImage->setUnframed(true);
        mBackgroundImage->setUseSharpCorners(true);
    }
    if (mStatusIndicator) mStatusIndicator->setUnframed(true);
}

std::string GWNotificationView::_getBackgroundImageName() {
    using namespace GWBannerImages;
    const int pos = GWCoreHost::current().notificationPosition();
    if (GWCoreHost::current().isLargeScreen()) {
        switch (pos) {
            case 0: return kBackgroundPadTopLeft;
            case 2: return kBackgroundPadTopRight;
            case 3: return kBackgroundPadBottomRight;
            // Position 1, and values outside the four, as in uprightPlacement on a large screen.
            default: return kBackgroundPadBottomLeft;
        }
    }
    return pos == 0 || pos == 2 ? kBackgroundPhoneTop : kBackgroundPhoneBottom;
}

void GWNotificationView::_buildViewWithText(const std::string& text) {
    if (mStatusIndicator) mStatusIndicator->setHidden(true);
    if (mNotice) mNotice->setText(clampedText(text));
    if (!mBackgroundImage) return;
    mBackgroundImage->setShouldScaleImageToFillRect(true);
    if (Picture* background = mBackgroundImage->defaultImage()) {
        // The right-hand end keeps its shape; the strip stretches to the left of it.
        int leftCap = std::max(0, static_cast<int>(background->size().width - 50));
        mBackgroundImage->setDefaultImage(background->stretchable(leftCap, 0));
    }
}

void GWNotificationView::_makeStatusIconActiveAndDismiss(const std::string& status) {
    _presentForDuration(kPlainBannerSeconds);
    if (!mStatusIndicator) return;
    if (!status.empty()) {
        mStatusIndicator->setDefaultImage(GWImageLoader::loadImage(status));
        mStatusIndicator->setHidden(false);
        return;
    }
    mStatusIndicator->setHidden(true);
    if (mNotice && mNotificationImage && !mNotificationImage->image()) {
        // No picture: the text takes its place.
        Rect f = mNotice->frame();
        double pictureWidth = mNotificationImage->frame().width();
        // The right edge stays put: a notice at x 60 and 200 wide, beside a 40-point picture,
        // becomes x 20 and 240 wide, still ending at 260.
        mNotice->setFrame(Rect(f.minX() - pictureWidth, f.minY(), f.width() + pictureWidth, f.height()));
    }
}

bool GWNotificationView::isParentViewRotatedInternally(View* view) {
    if (!view) return false;
    const int o = GWCoreHost::current().dashboardOrientation();
    if (o != 3 && o != 4) return false;
    Size screen = GWCoreHost::current().screenSize();
    // The limit is the mean of the screen's sides, so it does not matter which side screenSize
    // calls the width. On a 320 by 480 screen it is 400: a 320-wide view still has portrait bounds
    // and the banner must turn itself, while a 480-wide one has already turned.
    return view->bounds().width() <= (screen.width + screen.height) * 0.5;
}

void GWNotificationView::_setPresentationView(View* view) {
    mPresentationView = Ref<View>(view);
    _calcFrameAndTransform();
}

void GWNotificationView::_calcFrameAndTransform() {
    if (!mPresentationView) return;
    const Rect p = mPresentationView->bounds();
    const double pw = p.width(), ph = p.height();
    const double bh = bounds().height();
    const Size s = GWCoreHost::current().statusBarFrameSize();
    const int pos = GWCoreHost::current().notificationPosition();
    const int o = GWCoreHost::current().dashboardOrientation();
    const bool large = GWCoreHost::current().isLargeScreen();

    mParentViewIsRotatedInternally = isParentViewRotatedInternally(mPresentationView.get());
    // An earlier turn is cleared first, so the frame is set on an unturned banner; the new turn
    // follows it.
    setTransform(AffineTransform::identity());
    if (mParentViewIsRotatedInternally) {
        // In portrait bounds the turned banner runs along ph, and the status bar's thin side is
        // its width, hence s.width below.
        const double w = std::min(ph, kMaxBannerWidth);
        setFrame(Rect(-w / 2, -bh / 2, w, bh));
        RotatedPlacement r = rotatedPlacement(large, pos, o, pw, ph, bh, s.width, w);
        setTransform(r.transform);
        if (mViewToMove) {
            Rect f = mViewToMove->frame();
            mViewToMove->setFrame(Rect(f.minX() + r.shift, f.minY(), f.width(), f.height()));
        }
        return;
    }
    const double w = std::min(pw, kMaxBannerWidth);
    UprightPlacement u = uprightPlacement(large, pos, o, pw, ph, bh, s.height, w);
    setFrame(Rect(u.x, u.y, w, bh));
    if (o == 2) setTransform(transform().rotated(M_PI));
    if (mViewToMove) {
        Rect f = mViewToMove->frame();
        mViewToMove->setFrame(Rect(f.minX(), f.minY() + u.shift, f.width(), f.height()));
    }
}

Point GWNotificationView::_calcOffScreenPosition(Point position) const {
    const double h = bounds().height();
    const int o = GWCoreHost::current().dashboardOrientation();
    const bool invert = GWCoreHost::current().invertNotifications();
    if (!mParentViewIsRotatedInternally) {
        return invert != (o == 2) ? Point{position.x, position.y - h} : Point{position.x, position.y + h};
    }
    Point offset{0, 0};
    // These offsets are for a bottom banner; a top one is reversed below. In orientation 3 the
    // bottom edge is at x 0, so with h 50 a centre at x 25 goes to -25, just outside. The
    // orientation is read afresh, so cases 1 and 2 can arise when the dashboard has turned since
    // placement.
    switch (o) {
        case 1: offset = {0, h}; break;
        case 2: offset = {0, -h}; break;
        case 3: offset = {-h, 0}; break;
        case 4: offset = {h, 0}; break;
        default: break;
    }
    if (invert) offset = {-offset.x, -offset.y};
    return {position.x + offset.x, position.y + offset.y};
}

void GWNotificationView::_presentForDuration(double seconds) {
    mPresenting = true;
    mNotificationDuration = seconds;
    Point here = center();
    // Only the animation moves the banner: its own position stays at the resting place, where it
    // is left once the animation is removed.
    _animateFromPosition(_calcOffScreenPosition(here), here, kSlideInSeconds, this, true, FillMode::Removed);
    // Moved out so that the banner does not keep its parent alive.
    Ref<View> presentation = std::move(mPresentationView);
    if (!presentation) return;
    // Banners are not queued: one that comes while another rests in the same place lies over it, and
    // its opaque background hides the text beneath. Each leaves on its own clock.
    presentation->addSubview(this);
}

void GWNotificationView::animationDidStop(Animation& animation, bool finished) {
    (void)finished;
    // Leaving the superview may drop the last other reference to this banner while the method
    // still runs.
    Ref<GWNotificationView> keep(this);
    if (mPresenting) {
        mPresenting = false;
        RunLoop::main().performAfterDelay(mNotificationDuration, [keep] { keep->_dismiss(); });
        return;
    }
    // The slide out holds its end value, since the banner would otherwise jump back to its resting
    // place before it is removed. Such an animation does not remove itself, so it is taken off
    // here.
    layer()->removeAnimation(animation.keyPath());
    removeFromSuperview();
}

void GWNotificationView::_dismiss() {
    Point here = center();
    _animateFromPosition(here, _calcOffScreenPosition(here), kSlideOutSeconds, this, false, FillMode::Forwards);
}

void GWNotificationView::_animateFromPosition(Point from, Point to, double seconds, AnimationDelegate* delegate,
                                              bool removeOnCompletion, FillMode fillMode) {
    // An axis that does not change gets no animation. _calcOffScreenPosition moves a banner along
    // one axis only, so each slide has one animation and one stop. With two, the first stop would
    // start the resting timer and the second would remove the banner at once. With none, as for a
    // banner of zero height, no stop would come.
    if (from.x != to.x) _animateKeypath("position.x", from.x, to.x, seconds, delegate, removeOnCompletion, fillMode);
    if (from.y != to.y) _animateKeypath("position.y", from.y, to.y, seconds, delegate, removeOnCompletion, fillMode);
}

void GWNotificationView::_animateKeypath(const std::string& keyPath, double from, double to, double seconds,
                                         AnimationDelegate* delegate, bool removeOnCompletion, FillMode fillMode) {
    Ref<Animation> animation = Animation::withKeyPath(keyPath);
    animation->fromValue = AnimValue::of(from);
    animation->toValue = AnimValue::of(to);
    animation->duration = seconds;
    animation->curve = AnimationCurve::EaseOut;
    animation->delegate = delegate;
    animation->removedOnCompletion = removeOnCompletion;
    animation->fillMode = fillMode;
    layer()->addAnimation(animation, keyPath);
}

}  // namespace gw
