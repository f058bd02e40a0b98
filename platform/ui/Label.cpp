/*
 * Lays out and draws a label's text. draw() takes its lines from displayedLines(), which wraps or
 * shortens the text in the font chosen by effectiveFont(), and then draws in that same font so
 * that the measured widths hold. The size queries measure with the label's own font, before any
 * shrinking.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace gw {

Label::Label(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white(1));
    setUserInteractionEnabled(false);
}

Font Label::effectiveFont() const {
    Font f = font_;
    if (!adjusts_ || lines_ != 1) return f;
    double width = bounds().width();
    // Shrinking goes down a point at a time and stops exactly here: from 12 with a minimum of 10.5
    // it tries 11, then 10.5. At least 1 keeps an unset minimum from leading to a size of zero.
    double floorSize = std::max(1.0, minFontSize_);
    while (f.pointSize() > floorSize && f.widthOf(text_) > width) f = f.withSize(std::max(floorSize, f.pointSize() - 1));
    return f;
}

std::vector<TextLine> Label::displayedLines() const {
    Font f = effectiveFont();
    double width = bounds().width();
    std::vector<TextLine> lines;
    if (text_.empty()) return lines;
    if (lines_ == 1) {
        std::string line = text_;
        // A single line cannot break, so line breaks turn into spaces.
        std::replace(line.begin(), line.end(), '\n', ' ');
        if (lineBreak_ == LineBreak::TruncateTail && width > 0) line = f.truncated(line, width);
        if (lineBreak_ == LineBreak::TruncateMiddle && width > 0) line = f.truncatedInMiddle(line, width);
        lines.push_back({line, f.widthOf(line)});
        return lines;
    }
    lines = f.wrap(text_, width);
    int fit = lines_ > 0 ? lines_ : int(lines.size());
    // Only whole lines that fit the height are shown (at least one).
    int byHeight = std::max(1, int(std::floor(bounds().height() / f.lineHeight() + 1e-6)));
    // The tighter limit wins: a height of 50 with lines of 20 holds 2, even if 3 are allowed.
    fit = std::min(fit, byHeight);
    if (int(lines.size()) > fit) {
        lines.resize(size_t(fit));
        if (lineBreak_ == LineBreak::TruncateTail) {
            TextLine& last = lines.back();
            // The last kept line may be short enough to fit by itself, so an ellipsis is appended
            // to show that text was dropped.
            last.text = f.truncated(last.text + " \xE2\x80\xA6", width);
            last.width = f.widthOf(last.text);
        }
    }
    return lines;
}

Rect Label::textRectForBounds(const Rect& rect, int lines) const {
    if (text_.empty()) return Rect(rect.x(), rect.y(), 0, 0);
    Size fit = font_.sizeOf(text_, lines == 1 ? 0 : rect.width(), lines);
    // One line is measured unwrapped and rounded up, so a width of 40.2 asks for 41; the result is
    // still limited to the rectangle.
    if (lines == 1) fit = {std::ceil(font_.widthOf(text_)), std::ceil(font_.lineHeight())};
    return Rect(rect.x(), rect.y(), std::min(fit.width, rect.width()), std::min(fit.height, rect.height()));
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    if (lines_ == 1) return {std::ceil(font_.widthOf(text_)), std::ceil(font_.lineHeight())};
    return font_.sizeOf(text_, size.width > 0 ? size.width : 0, lines_);
}

void Label::draw(GraphicsContext& ctx, const Rect&) {
    auto lines = displayedLines();
    if (lines.empty()) return;
    Font f = effectiveFont();
    Rect b = bounds();
    double total = lines.size() * f.lineHeight();
    // Centres the block vertically on a whole unit: 2 lines of 18 in a height of 50 start 7 down.
    // Text taller than the bounds starts above them.
    double y = b.y() + std::floor((b.height() - total) / 2);
    Color color = highlighted_ ? highlightedTextColor_ : textColor_;
    if (!enabled_) color = color.withAlpha(color.a * 0.5);
    for (const auto& line : lines) {
        double x = b.x();
        if (alignment_ == TextAlignment::Center) x += std::floor((b.width() - line.width) / 2);
        if (alignment_ == TextAlignment::Right) x += b.width() - line.width;
        // The shadow goes first so that the text lies over it.
        if (!shadowColor_.isClear())
            ctx.drawTextLine(line.text, f, {x + shadowOffset_.x, y + shadowOffset_.y}, shadowColor_);
        ctx.drawTextLine(line.text, f, {x, y}, color);
        y += f.lineHeight();
    }
}

}  // namespace gw
