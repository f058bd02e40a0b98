/*
 * Draws the ticker bar and scrolls one message at a time across it. Setup builds the bar, a
 * clipping view and the close button; new text becomes a label placed to the right and moved left
 * by an animated transform. When the animation stops, the label is dropped and the delegate is
 * told, which is its chance to supply the next text. The in-progress flag guards this cycle from
 * start to end.
 */
#include "sdk/dashboard/tabs/GWTickerView.h"

#include "platform/ui/ViewAnimation.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

constexpr double kFontSize = 10;
constexpr int kBarLeftCap = 40;

}  // namespace

GWTickerView::GWTickerView(GWTickerViewDelegate* delegate, const Rect& frame) : View(frame) {
    // Setup must come first, because setting the delegate attaches a handler to the close button
    // that setup creates.
    setUp();
    setDelegate(delegate);
}

GWTickerView::GWTickerView(const Rect& frame) : View(frame) { setUp(); }

void GWTickerView::initWithDelegate(GWTickerViewDelegate* delegate, const Rect& frame) {
    setFrame(frame);
    setUp();
    setDelegate(delegate);
}

void GWTickerView::setUp() {
    // Made again for a new frame: the bar, the crop view and the button of the old one go.
    for (View* old : std::initializer_list<View*>{mBarView.get(), mCropView.get(), mXButton.get()})
        if (old) old->removeFromSuperview();
    const bool large = GWDashboardHost::current().isLargeScreen();
    const std::string suffix = large ? "IPad" : "";
    setBackgroundColor(Color::clear());
    Ref<Picture> bar = GWImageLoader::loadImage("GWTickerBar" + suffix + ".png");
    Ref<Picture> close = GWImageLoader::loadImage("GWTickerClose" + suffix + ".png");
    // Without a close picture the button has no width and the bar fills the whole frame.
    const double closeWidth = close ? close->width() : 0;
    Rect b = bounds();

    mBarView = make<ImageView>(Rect(b.x(), b.y(), b.width() - closeWidth, b.height()));
    if (bar) mBarView->setImage(bar->stretchable(kBarLeftCap, 0));
    addSubview(mBarView);

    Rect f = frame();
    // Both layouts end 29 points short of the right edge: at width 320 the small one runs from 25
    // to 291.
    mCropView = make<View>(large ? Rect(34, 0, f.width() - 63, f.height()) : Rect(25, 0, f.width() - 54, f.height()));
    mCropView->setClipsToBounds(true);
    addSubview(mCropView);

    mXButton = make<Button>(Rect(b.width() - closeWidth, b.y(), closeWidth, b.height()));
    mXButton->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
    if (close) mXButton->setImage(close);
    addSubview(mXButton);
}

void GWTickerView::setDelegate(GWTickerViewDelegate* delegate) {
    mDelegate = delegate;
    // The old handler goes first, so setting a delegate twice does not report one tap twice.
    mXButton->removeTarget(this, TouchUpInside);
    if (delegate && delegate->respondsToOnXPressed())
        mXButton->addTarget(this, [this](Control&) {
            if (mDelegate) mDelegate->onXPressed();
        }, TouchUpInside);
}

void GWTickerView::setText(const std::string& text) {
    if (mScrollInProgress) return;
    mScrollInProgress = true;
    if (mLabel) mLabel->removeFromSuperview();

    Font font = Font::italicSystem(kFontSize);
    if (!font.isAvailable()) font = Font::system(kFontSize);
    mLabel = make<Label>();
    mLabel->setFont(font);
    mLabel->setBackgroundColor(Color::clear());
    mLabel->setTextColor(Color::white(1));
    mLabel->setShadowColor(Color::white(0.5));
    mLabel->setShadowOffset({0, -1});

    const double width = font.widthOf(text);
    const double tickerWidth = frame().width();
    mLabel->setFrame(Rect(0, 0, width, frame().height()));
    mCropView->addSubview(mLabel);
    // Set outside the animation block, so this is the starting place; only the transform set
    // inside the block is animated.
    mLabel->setTransform(transform().translated(tickerWidth, 0));

    ViewAnimation::begin("scrollText");
    ViewAnimation::setCurve(AnimationCurve::Linear);
    // The label travels its own width plus the ticker's: 150 points of text on a 300-point ticker
    // cover 450 points in 6 seconds.
    ViewAnimation::setDuration((width + tickerWidth) / kPointsPerSecond);
    Ref<GWTickerView> self(this);
    ViewAnimation::setDidStop([self](const std::string&, bool, void*) { self->animationDidStop(); });
    mLabel->setTransform(transform().translated(-width, 0));
    ViewAnimation::commit();
    mLabel->setText(text);
}

void GWTickerView::stopScrolling() {
    // The end of the scroll lets the label go: it stays until the layer has done.
    Ref<Label> label = mLabel;
    if (label) label->layer()->removeAllAnimations();
}

std::string GWTickerView::text() const { return mLabel ? mLabel->text() : std::string(); }

void GWTickerView::animationDidStop() {
    // The flag and the label are cleared before the delegate is told, since it may call setText
    // from there: with the flag still up the text would be ignored, and a later reset would drop
    // the new label.
    mScrollInProgress = false;
    if (mLabel) mLabel->removeFromSuperview();
    mLabel.reset();
    if (mDelegate) mDelegate->textFinishedScrolling();
}

}  // namespace gw
