#include "platform/ui/TextField.h"

#include <cmath>

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

TextField::TextField(const Rect& frame) : Control(frame) { setOpaque(false); }

void TextField::setText(std::string text) {
    if (maxLength_ && text.size() > maxLength_) {
        // Cut on a character boundary.
        size_t cut = maxLength_;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    text_ = std::move(text);
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
    Ref<TextField> keep(this);
    if (!Control::becomeFirstResponder()) return false;
    Keyboard::entryBeganEditing();
    if (clearsOnBegin_ && !text_.empty() && (!delegate_ || delegate_->textFieldShouldClear(*this))) text_.clear();
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(EditingDidBegin);
    return true;
}

bool TextField::shouldResignFirstResponder() { return !delegate_ || delegate_->textFieldShouldEndEditing(*this); }

void TextField::didResignFirstResponder() {
    Ref<TextField> keep(this);
    Keyboard::entryEndedEditing();
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(EditingDidEnd);
}

void TextField::endTracking(ViewTouch& touch, const ViewTouchEvent&) {
    if (pointInside(touch.locationInView(this), nullptr)) becomeFirstResponder();
}

void TextField::willMoveToWindow(Window* w) {
    if (!w && isFirstResponder() && !resignFirstResponder()) {
        // The delegate may not keep a field that is going away: it ends regardless.
        Ref<TextField> keep(this);
        TextFieldDelegate* d = delegate_;
        delegate_ = nullptr;
        resignFirstResponder();
        delegate_ = d;
        if (delegate_) delegate_->textFieldDidEndEditing(*this);
    }
}

void TextField::replace(size_t start, size_t length, const std::string& replacement) {
    if (!isEditing()) return;
    if (maxLength_ && text_.size() - length + replacement.size() > maxLength_) return;
    if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, start, length, replacement)) return;
    text_.replace(start, length, replacement);
    sendActionsForControlEvents(EditingChanged);
}

void TextField::insertText(const std::string& utf8) {
    if (utf8 == "\n") {
        returnKey();
        return;
    }
    // Only whole, valid characters go in.
    std::string clean = typedCharacters(utf8, false);
    if (!clean.empty()) replace(text_.size(), 0, clean);
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    size_t start = lastCharacterStart(text_);
    replace(start, text_.size() - start, "");
}

void TextField::returnKey() {
    if (!isEditing()) return;
    Ref<TextField> keep(this);
    if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
    sendActionsForControlEvents(EditingDidEndOnExit);
    resignFirstResponder();
}

std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string dots;
    size_t pos = 0;
    while (pos < text_.size()) {
        nextCodepoint(text_, pos);
        dots += "\xE2\x80\xA2";
    }
    return dots;
}

void TextField::draw(GraphicsContext& ctx, const Rect& r) {
    switch (border_) {
        case BorderStyle::None: break;
        case BorderStyle::Line:
            ctx.setStrokeColor(Color::black());
            ctx.setLineWidth(1);
            ctx.strokeRect(r.insetBy(0.5, 0.5));
            break;
        case BorderStyle::Bezel:
        case BorderStyle::RoundedRect:
            ctx.setFillColor(Color::white(1));
            ctx.setStrokeColor(Color::white(0.55));
            ctx.setLineWidth(1);
            ctx.beginPath();
            ctx.addRoundedRect(r.insetBy(0.5, 0.5), border_ == BorderStyle::RoundedRect ? 7 : 0);
            ctx.fillAndStrokePath();
            break;
    }
    Rect area = r.insetBy(border_ == BorderStyle::None ? 0 : 7, 0);
    std::string shown = displayText();
    bool placeholder = shown.empty() && !isEditing();
    if (placeholder) shown = placeholder_;
    double width = font_.widthOf(shown);
    double x = area.x();
    if (alignment_ == TextAlignment::Center) x += std::floor((area.width() - width) / 2);
    if (alignment_ == TextAlignment::Right) x += area.width() - width;
    double y = std::floor(area.midY() - font_.lineHeight() / 2);
    ctx.drawTextLine(shown, font_, {x, y}, placeholder ? Color::white(0.7) : textColor_);
    if (isEditing()) {
        // The caret after the text.
        ctx.setFillColor(Color::rgb(0.25, 0.4, 0.95));
        ctx.fillRect(Rect(std::round(x + width) + 1, y + 1, 2, font_.lineHeight() - 2));
    }
}

void TextField::keyDown(const KeyEvent& event) {
    if (event.keysym == KeyEvent::kBackSpace) {
        deleteBackward();
    } else if (event.keysym == KeyEvent::kReturn) {
        returnKey();
    } else if (!event.text.empty() && (event.modifiers & (KeyEvent::kControl | KeyEvent::kAlt)) == 0) {
        insertText(event.text);
    } else {
        Control::keyDown(event);
    }
}

}  // namespace gw
