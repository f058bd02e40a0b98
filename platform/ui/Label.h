#pragma once
// A view that shows text: one line by default, or wrapped over several.

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"

namespace gw {

class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    Color highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(Color c) { highlightedTextColor_ = c; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on) { highlighted_ = on; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // A clear shadow colour draws no shadow.
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color c) { shadowColor_ = c; }
    Point shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Point p) { shadowOffset_ = p; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    // 0 means as many lines as the text needs.
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int n) { lines_ = n < 0 ? 0 : n; }
    LineBreak lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreak m) { lineBreak_ = m; }
    // Shrinks the font (not below minimumFontSize) until a one-line text fits the width.
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool on) { adjusts_ = on; }
    double minimumFontSize() const { return minFontSize_; }
    void setMinimumFontSize(double s) { minFontSize_ = s; }

    // The lines the label shows now, after wrapping, truncation and the line limit.
    std::vector<TextLine> displayedLines() const;
    // The font the label draws with (smaller than font() when adjusting to the width).
    Font effectiveFont() const;

    // The rectangle the text takes within `rect` when drawn on at most `lines` lines (0: any
    // number), at `rect`'s origin and no larger than it.
    Rect textRectForBounds(const Rect& rect, int lines) const;

    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return text_; }

private:
    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    Color highlightedTextColor_ = Color::white(1);
    Color shadowColor_ = Color::clear();
    Point shadowOffset_{0, -1};
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreak lineBreak_ = LineBreak::TruncateTail;
    bool highlighted_ = false, enabled_ = true, adjusts_ = false;
    double minFontSize_ = 0;
};

}  // namespace gw
