/*
 * Wraps one text field in a bar and passes what happens in it to the bar's own delegate. The bar
 * is the field's delegate for beginning, ending and the return key, and listens to its
 * EditingChanged event for the text. With no delegate set, editing may still begin and end. The
 * field paints its own capsule and glass, then has TextField draw the text in a narrower
 * rectangle.
 */
#include "platform/ui/SearchBar.h"

#include <algorithm>

#include "platform/ui/GraphicsContext.h"

namespace gw {
namespace {

// Where the field's text starts, after the glass, and the room kept at its right end.
constexpr double kSearchBarTextStart = 27;
constexpr double kSearchBarTextEnd = 10;

// The search field: a white capsule with a grey rim and the magnifying glass, the text beside it.
class SearchBarField : public TextField {
public:
    SearchBarField() {
        // The border is off because draw paints the capsule in its place.
        setBorderStyle(BorderStyle::None);
        setFont(Font::system(15));
        setReturnKeyType(ReturnKeyType::Search);
    }

    void draw(GraphicsContext& ctx, const Rect& r) override {
        ctx.setFillColor(Color::white(1));
        ctx.setStrokeColor(Color::white(0.5));
        ctx.setLineWidth(1);
        ctx.beginPath();
        // Half a point in, the 1-point rim falls wholly inside the field. A radius of half the
        // height makes the ends full half circles.
        const Rect capsule = r.insetBy(0.5, 0.5);
        ctx.addRoundedRect(capsule, capsule.height() / 2);
        ctx.fillAndStrokePath();

        // The glass: a ring and its handle going down to the right.
        const double radius = 4.5, cx = r.x() + 15, cy = r.midY() - 1.5;
        ctx.setStrokeColor(Color::white(0.52));
        ctx.setLineWidth(1.7);
        ctx.beginPath();
        ctx.addEllipseInRect(Rect(cx - radius, cy - radius, 2 * radius, 2 * radius));
        ctx.strokePath();
        ctx.setLineWidth(2.4);
        ctx.beginPath();
        // Close to the ring's 45-degree point (about 0.707 of the radius), so the handle starts on
        // the ring.
        const double edge = radius * 0.72;
        ctx.moveTo(cx + edge, cy + edge);
        ctx.lineTo(cx + edge + 4, cy + edge + 4);
        ctx.strokePath();

        // A 308-wide field leaves 271 for text; a very narrow one leaves 0 rather than a negative
        // width.
        const Rect textArea(r.x() + kSearchBarTextStart, r.y(), std::max(0.0, r.width() - kSearchBarTextStart - kSearchBarTextEnd),
                        r.height());
        ctx.save();
        ctx.clipToRect(textArea);
        TextField::draw(ctx, textArea);
        ctx.restore();
    }
};

}  // namespace

SearchBar::SearchBar(const Rect& frame) : View(frame) {
    setOpaque(true);
    field_ = make<SearchBarField>();
    field_->setDelegate(this);
    // The delegate is looked up at each change, so one set after construction is heard too.
    field_->addTarget(this, [this](Control&) {
        if (delegate_) delegate_->searchBarTextDidChange(*this, field_->text());
    }, EditingChanged);
    addSubview(field_);
    // Called directly so that the field has its frame as soon as the bar is built.
    layoutSubviews();
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    field_->setFrame(Rect(6, 7, std::max(0.0, b.width() - 12), std::max(0.0, b.height() - 14)));
}

Size SearchBar::sizeThatFits(Size size) const { return {size.width, kHeight}; }

void SearchBar::draw(GraphicsContext& ctx, const Rect& r) {
    // Each channel is lifted by 0.25 and capped at 1: the default tint's 0.64 blue becomes 0.89.
    const Color top{std::min(1.0, tint_.r + 0.25), std::min(1.0, tint_.g + 0.25), std::min(1.0, tint_.b + 0.25), 1};
    ctx.drawLinearGradient({{0, top}, {1, tint_}}, {r.x(), r.y()}, {r.x(), r.maxY()});
    // A darker line closes the bar below, as under a navigation bar.
    ctx.setFillColor(Color::rgb(tint_.r * 0.7, tint_.g * 0.7, tint_.b * 0.7));
    ctx.fillRect(Rect(r.x(), r.maxY() - 1, r.width(), 1));
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) { return !delegate_ || delegate_->searchBarShouldBeginEditing(*this); }

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (delegate_) delegate_->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&) { return !delegate_ || delegate_->searchBarShouldEndEditing(*this); }

void SearchBar::textFieldDidEndEditing(TextField&) {
    if (delegate_) delegate_->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldReturn(TextField& field) {
    if (!field.text().empty() && delegate_) {
        // The delegate may let go of the bar while handling the search; this reference keeps it
        // alive until the call returns.
        Ref<SearchBar> keep(this);
        delegate_->searchBarSearchButtonClicked(*this);
    }
    return false;
}

}  // namespace gw
