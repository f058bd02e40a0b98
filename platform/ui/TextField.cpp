/*
 * Keeps a line of UTF-8 text with a caret and an anchor, both byte offsets, and turns keys into
 * edits of it. Typed, pasted and deleted text goes through replace(), which checks the length
 * limit, asks the delegate, moves the caret and sends EditingChanged; setText() skips all but the
 * limit and the caret. Editing is the same state as being first responder, so it begins and ends
 * in the responder methods. Drawing measures the displayed text up to a byte offset to place the
 * caret and the selection.
 */
#include "platform/ui/TextField.h"

#include <cctype>
#include <cmath>

#include "platform/media/Pasteboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

TextField::TextField(const Rect& frame) : Control(frame) { setOpaque(false); }

void TextField::setText(std::string text) {
    // With a limit of 4, "abcé" (5 bytes) would be cut inside the é; the cut moves back from 4 to
    // 3 and leaves "abc".
    if (maxLength_ && text.size() > maxLength_) {
        // Cut on a character boundary.
        size_t cut = maxLength_;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
}

void TextField::selectAll() {
    // The caret is the end that Shift with an arrow moves, so a later Shift+Left shortens the
    // selection from the right.
    anchor_ = 0;
    caret_ = text_.size();
}

void TextField::moveCaret(size_t offset, bool extend) {
    caret_ = std::min(offset, text_.size());
    if (!extend) anchor_ = caret_;
}

size_t TextField::nextBoundary(size_t offset) const {
    if (offset >= text_.size()) return text_.size();
    // Only the advance of `offset` matters here; the decoded character is not used.
    nextCodepoint(text_, offset);
    return offset;
}

size_t TextField::previousBoundary(size_t offset) const {
    // The last character of the text cut off at `offset` is the one before it.
    return offset == 0 ? 0 : lastCharacterStart(text_.substr(0, offset));
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
    // Delegate calls and actions may release the field, so this reference keeps it alive until the
    // method returns.
    Ref<TextField> keep(this);
    if (!Control::becomeFirstResponder()) return false;
    Keyboard::entryBeganEditing();
    // The delegate is asked only when there is text to clear. The text is emptied directly, so no
    // EditingChanged is sent.
    if (clearsOnBegin_ && !text_.empty() && (!delegate_ || delegate_->textFieldShouldClear(*this))) text_.clear();
    caret_ = anchor_ = text_.size();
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
    // A touch that ends outside the field does not start editing.
    if (pointInside(touch.locationInView(this), nullptr)) becomeFirstResponder();
}

void TextField::willMoveToWindow(Window* w) {
    // The condition itself makes the ordinary attempt to resign; the block runs only when that was
    // refused.
    if (!w && isFirstResponder() && !resignFirstResponder()) {
        // The delegate may not keep a field that is going away: it ends regardless.
        Ref<TextField> keep(this);
        // With no delegate set, shouldResignFirstResponder() agrees and didResignFirstResponder()
        // leaves out its delegate call. That call is therefore made by hand once the delegate is
        // back, after the EditingDidEnd actions.
        TextFieldDelegate* d = delegate_;
        delegate_ = nullptr;
        resignFirstResponder();
        delegate_ = d;
        if (delegate_) delegate_->textFieldDidEndEditing(*this);
    }
}

void TextField::replace(size_t start, size_t length, const std::string& replacement) {
    if (!isEditing()) return;
    // Callers pass a range inside the text, so the subtraction cannot wrap. In a full field with a
    // limit of 10 and 3 bytes selected, 3 new bytes fit, while 4 are refused as a whole, not
    // shortened, and the delegate is not asked.
    if (maxLength_ && text_.size() - length + replacement.size() > maxLength_) return;
    if (delegate_ && !delegate_->textFieldShouldChangeCharacters(*this, start, length, replacement)) return;
    text_.replace(start, length, replacement);
    caret_ = anchor_ = start + replacement.size();
    sendActionsForControlEvents(EditingChanged);
}

void TextField::insertText(const std::string& utf8) {
    // Only a lone line feed counts as the return key; in longer text it is filtered out, so "a\nb"
    // goes in as "ab".
    if (utf8 == "\n") {
        returnKey();
        return;
    }
    // Only whole, valid characters go in.
    std::string clean = typedCharacters(utf8, false);
    // Input that filters down to nothing must not reach replace(), where it would delete the
    // selection.
    if (!clean.empty()) replace(selectionStart(), selectionLength(), clean);
}

void TextField::deleteBackward() {
    if (selectionLength() > 0) {
        replace(selectionStart(), selectionLength(), "");
    } else if (caret_ > 0) {
        size_t start = previousBoundary(caret_);
        replace(start, caret_ - start, "");
    }
}

void TextField::returnKey() {
    if (!isEditing()) return;
    Ref<TextField> keep(this);
    if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
    // This goes out before the field resigns, and so ahead of EditingDidEnd.
    sendActionsForControlEvents(EditingDidEndOnExit);
    resignFirstResponder();
}

std::string TextField::displayText() const {
    if (!secure_) return text_;
    std::string dots;
    // One dot stands for each code point, not each byte: "é" takes two bytes but shows one dot.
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
    // The placeholder gives way as soon as editing starts, even while the text is still empty.
    bool placeholder = shown.empty() && !isEditing();
    if (placeholder) shown = placeholder_;
    double width = font_.widthOf(shown);
    double x = area.x();
    if (alignment_ == TextAlignment::Center) x += std::floor((area.width() - width) / 2);
    if (alignment_ == TextAlignment::Right) x += area.width() - width;
    double y = std::floor(area.midY() - font_.lineHeight() / 2);
    if (isEditing() && selectionLength() > 0) {
        // Both ends are measured from the start of the text, then shifted by x, so they follow the
        // alignment.
        const double from = displayWidthOf(selectionStart()), to = displayWidthOf(selectionStart() + selectionLength());
        ctx.setFillColor(Color::rgb(0.7, 0.8, 1.0));
        // The highlight is filled before the text is drawn, or it would cover the letters.
        ctx.fillRect(Rect(std::round(x + from), y, std::round(to - from), font_.lineHeight()));
    }
    ctx.drawTextLine(shown, font_, {x, y}, placeholder ? Color::white(0.7) : textColor_);
    if (isEditing() && selectionLength() == 0) {
        ctx.setFillColor(Color::rgb(0.25, 0.4, 0.95));
        ctx.fillRect(Rect(std::round(x + displayWidthOf(caret_)) + 1, y + 1, 2, font_.lineHeight() - 2));
    }
}

double TextField::displayWidthOf(size_t bytes) const {
    bytes = std::min(bytes, text_.size());
    if (!secure_) return font_.widthOf(std::string_view(text_).substr(0, bytes));
    std::string dots;
    size_t pos = 0;
    // This must build the same dots as displayText(), or the caret would drift from what a secure
    // field shows.
    while (pos < bytes) {
        nextCodepoint(text_, pos);
        dots += "\xE2\x80\xA2";
    }
    return font_.widthOf(dots);
}

void TextField::keyDown(const KeyEvent& event) {
    const bool control = (event.modifiers & KeyEvent::kControl) != 0;
    const bool shift = (event.modifiers & KeyEvent::kShift) != 0;
    const uint32_t key = event.keysym;
    // Without Control, or with Alt, `lower` stays 0 and matches none of the shortcuts. The 0x80
    // bound keeps the key in the range tolower() accepts.
    const bool letter = control && (event.modifiers & KeyEvent::kAlt) == 0 && key < 0x80;
    const char lower = letter ? char(std::tolower(int(key))) : 0;
    if (key == KeyEvent::kBackSpace) {
        deleteBackward();
    } else if (key == KeyEvent::kDelete) {
        if (!isEditing()) return;
        // With a selection both delete keys do the same; without one, Delete takes the character
        // after the caret. In "aé" with the caret at 1 it removes 3 - 1 = 2 bytes.
        if (selectionLength() > 0) {
            deleteBackward();
        } else if (caret_ < text_.size()) {
            replace(caret_, nextBoundary(caret_) - caret_, "");
        }
    } else if (key == KeyEvent::kReturn) {
        returnKey();
    } else if (key == KeyEvent::kHome || key == KeyEvent::kEnd || key == KeyEvent::kLeft || key == KeyEvent::kRight) {
        if (!isEditing()) return;
        if (key == KeyEvent::kHome) moveCaret(0, shift);
        if (key == KeyEvent::kEnd) moveCaret(text_.size(), shift);
        // Without Shift an arrow first collapses a selection to its side.
        if (key == KeyEvent::kLeft)
            moveCaret(shift || selectionLength() == 0 ? previousBoundary(caret_) : selectionStart(), shift);
        // With bytes 2 to 5 selected, Left puts the caret at 2 and Right at 5.
        if (key == KeyEvent::kRight)
            moveCaret(shift || selectionLength() == 0 ? nextBoundary(caret_) : selectionStart() + selectionLength(), shift);
    } else if (lower == 'a' || lower == 'c' || lower == 'x' || lower == 'v') {
        if (!isEditing()) return;
        const std::string selected = text_.substr(selectionStart(), selectionLength());
        if (lower == 'a') {
            selectAll();
        } else if (lower == 'v') {
            insertText(Pasteboard::string());
        } else if (!secure_ && !selected.empty()) {
            // The text is copied before the cut, so it stays on the pasteboard even if the
            // delegate refuses the deletion.
            Pasteboard::setString(selected);
            if (lower == 'x') deleteBackward();
        }
    } else if (!event.text.empty() && (event.modifiers & (KeyEvent::kControl | KeyEvent::kAlt)) == 0) {
        insertText(event.text);
    } else {
        // Keys the field has no use for go on to the base class.
        Control::keyDown(event);
    }
}

}  // namespace gw
