/*
 * Adapts the platform's text views to the dashboard's entries, mainly by controlling their size
 * and what is drawn behind them. The expandable field hands its text and focus to an internal text
 * view once awakeFromLayout has made it; before that, the same calls reach the plain field. Each
 * edit or setText then measures the text, clamps the height between the line limits, resizes the
 * field and tells the delegate. The other two views keep a border behind the text: one as a
 * subview moved along with the scrolling, the other as a sibling that follows the view's frame and
 * superview.
 */
#include "sdk/ui/widgets/GWTextViews.h"

#include <algorithm>
#include <cmath>

#include "sdk/core/GWImageLoader.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {

// GWTextView --------------------------------------------------------------------------------------

void GWTextView::setContentSize(Size size) {
    // With a line height of 18, a height of 50 becomes 36, two whole lines. A line height of 0
    // means not measured yet: the size passes unchanged and nothing is divided by zero.
    if (lineHeight > 0) size.height = lineHeight * std::floor(size.height / lineHeight);
    TextView::setContentSize(size);
}

void GWTextView::setContentInset(EdgeInsets) {
    TextView::setContentInset({GWDashboardHost::current().isLargeScreen() ? 0.0 : 3.0, 0, 3, 0});
}

// GWExpandableSinglelineTextField -----------------------------------------------------------------

bool GWExpandableSinglelineTextField::decodeLayoutProperty(const std::string& key, const Value& value) {
    // A value that is not an integer, or another key, changes nothing and returns false.
    if (!value.isInteger()) return false;
    if (key == "minLines") minLines = int(value.asInt());
    else if (key == "maxLines") maxLines = int(value.asInt());
    else return false;
    return true;
}

void GWExpandableSinglelineTextField::awakeFromLayout() {
    // The width of 1e6 keeps the sample from wrapping, so the result is the height of a single
    // line.
    lineHeight = font().sizeOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1e6, 1).height;
    minLines = std::max(minLines, 1);
    maxLines = std::max(maxLines, 1);
    shouldModifySize = true;
    // A second call replaces the text view instead of stacking another one over it.
    if (mInternalTextView) mInternalTextView->removeFromSuperview();
    mInternalTextView = make<GWTextView>(Rect(0, 0, bounds().width(), bounds().height()));
    mInternalTextView->lineHeight = lineHeight;
    // Brings each edit to textViewShouldChangeText, which is where the field grows while the user
    // types.
    mInternalTextView->setDelegate(this);
    mInternalTextView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    mInternalTextView->setBackgroundColor(Color::clear());
    mInternalTextView->setFont(font());
    // The empty insets are only a trigger: the override ignores them and sets its own.
    mInternalTextView->setContentInset({});
    // Autocorrection off and no automatic capitalisation: the platform's text entry does neither.
    addSubview(mInternalTextView);
}

const std::string& GWExpandableSinglelineTextField::text() const {
    return mInternalTextView ? mInternalTextView->text() : TextField::text();
}

void GWExpandableSinglelineTextField::setText(std::string text) {
    if (!mInternalTextView) {
        TextField::setText(std::move(text));
        return;
    }
    mInternalTextView->setText(std::move(text));
    // The added space puts a character after a final newline, so the new, still empty line is
    // measured too.
    resizeFor(mInternalTextView->text() + " ");
}

bool GWExpandableSinglelineTextField::isFirstResponder() const {
    return mInternalTextView ? mInternalTextView->isFirstResponder() : TextField::isFirstResponder();
}

bool GWExpandableSinglelineTextField::becomeFirstResponder() {
    return mInternalTextView ? mInternalTextView->becomeFirstResponder() : TextField::becomeFirstResponder();
}

bool GWExpandableSinglelineTextField::resignFirstResponder() {
    return mInternalTextView ? mInternalTextView->resignFirstResponder() : TextField::resignFirstResponder();
}

bool GWExpandableSinglelineTextField::canResignFirstResponder() const {
    return mInternalTextView ? mInternalTextView->canResignFirstResponder() : TextField::canResignFirstResponder();
}

bool GWExpandableSinglelineTextField::canBecomeFirstResponder() const {
    return mInternalTextView ? mInternalTextView->canBecomeFirstResponder() : TextField::canBecomeFirstResponder();
}

// Runs before the edit is applied, so the coming text is built here and the field has its new size
// by the time the text appears. With "helo", start 3, length 0 and "l", it measures "hello ". The
// start must not lie past the end of the text, or std::string::replace throws. The edit itself is
// always allowed.
bool GWExpandableSinglelineTextField::textViewShouldChangeText(TextView& view, size_t start, size_t length,
                                                               const std::string& replacement) {
    std::string after = view.text();
    after.replace(start, length, replacement);
    resizeFor(after + " ");
    return true;
}

// With lines of 18 and limits of 1 and 4, a text 90 high is cut to 72, and the field becomes 79
// high, or 87 on a large screen. The minimum is applied last, so it wins if a layout gives a
// minimum above the maximum. The delegate is told on every call, even when the height stays the
// same or shouldModifySize is off.
void GWExpandableSinglelineTextField::resizeFor(const std::string& candidate) {
    if (shouldModifySize && mInternalTextView) {
        double width = std::max(0.0, mInternalTextView->bounds().width() - 14);
        double h = mInternalTextView->font().sizeOf(candidate, width).height;
        h = std::min(h, maxLines * lineHeight);
        h = std::max(h, minLines * lineHeight);
        Rect f = frame();
        setFrame(Rect(f.x(), f.y(), f.width(), h + (GWDashboardHost::current().isLargeScreen() ? 15 : 7)));
        // The text view covers the field whatever the field's size was when it was made.
        mInternalTextView->setFrame(bounds());
    }
    if (multilineTextFieldDelegate) multilineTextFieldDelegate->multilineTextFieldDidResize(*this);
}

// GWMultilineTextField -----------------------------------------------------------------------------

void GWMultilineTextField::awakeFromLayout() {
    if (mBackgroundTextField) mBackgroundTextField->removeFromSuperview();
    mBackgroundTextField = make<TextField>(Rect(0, 0, bounds().width(), bounds().height()));
    mBackgroundTextField->setBorderStyle(TextField::BorderStyle::RoundedRect);
    // Lets touches pass the border and reach the text view itself.
    mBackgroundTextField->setUserInteractionEnabled(false);
    mBackgroundTextField->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    insertSubview(mBackgroundTextField.get(), 0);
}

void GWMultilineTextField::setContentOffset(Point offset, bool animated) {
    TextView::setContentOffset(offset, animated);
    if (mBackgroundTextField) {
        // Reads the offset back after the base has set it, then rounds down to whole points: an
        // offset of 12.7 puts the border at 12.
        Point now = contentOffset();
        Rect f = mBackgroundTextField->frame();
        mBackgroundTextField->setFrame(Rect(std::floor(now.x), std::floor(now.y), f.width(), f.height()));
    }
}

void GWMultilineTextField::setContentInset(EdgeInsets inset) {
    inset.top = 4;
    TextView::setContentInset(inset);
}

// GWDefaultTextView --------------------------------------------------------------------------------

void GWDefaultTextView::didMoveToSuperview() {
    TextView::didMoveToSuperview();
    View* super = superview();
    if (!super) return;
    // The picture is made once and used again under each later superview. It is a sibling, not a
    // subview, so it does not scroll with the text.
    if (!mBgView) {
        mBgView = make<ImageView>(frame());
        Ref<Picture> picture = GWImageLoader::loadImage("GWTextViewFrame.png");
        mBgView->setImage(picture ? picture->stretchable(7, 7) : nullptr);
    }
    super->insertSubviewBelow(mBgView.get(), this);
}

// Handles only removal; on a move to another superview, didMoveToSuperview inserts the picture
// there.
void GWDefaultTextView::willMoveToSuperview(View* newSuperview) {
    TextView::willMoveToSuperview(newSuperview);
    // Leaving the superview: the frame picture leaves with it.
    if (!newSuperview && mBgView) mBgView->removeFromSuperview();
}

void GWDefaultTextView::setFrame(const Rect& frame) {
    TextView::setFrame(frame);
    // As a sibling, the picture does not move with this view, so each new frame is copied to it.
    // Before the first superview there is no picture yet, and it later starts from the current
    // frame.
    if (mBgView) mBgView->setFrame(frame);
}

}  // namespace gw
