/*
 * Keeps an editable string, its wrapped height and its editing state in step. Keys and pastes end
 * in insertText() or deleteBackward(), and both go through replace(), where the delegate is asked,
 * the string changes, the content is measured again and the delegate is told. Edits act on the end
 * of the text or on the whole of it. Editing is simply being first responder, so these edits do
 * nothing before becomeFirstResponder() has succeeded.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/media/Pasteboard.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/ViewTouch.h"

namespace gw {

TextView::TextView(const Rect& frame) : ScrollView(frame) { setBackgroundColor(Color::white(1)); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    allSelected_ = false;
    updateContentSize();
}

void TextView::setFont(const Font& f) {
    font_ = f;
    updateContentSize();
}

void TextView::setContentInset(EdgeInsets inset) {
    inset_ = inset;
    updateContentSize();
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    updateContentSize();
}

void TextView::updateContentSize() {
    // With bounds 320 wide and insets of 8 the text wraps at 304. Empty text is measured as one
    // space, so the content still has the height of a line.
    double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    Size text = font_.sizeOf(text_.empty() ? " " : text_, width);
    setContentSize({bounds().width(), text.height + inset_.top + inset_.bottom});
}

bool TextView::becomeFirstResponder() {
    // A view that is already editing answers here, so another tap does not notify the delegate or
    // the keyboard twice.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) return false;
    Ref<TextView> keep(this);
    if (!ScrollView::becomeFirstResponder()) return false;
    Keyboard::entryBeganEditing();
    if (delegate_) delegate_->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::shouldResignFirstResponder() { return !delegate_ || delegate_->textViewShouldEndEditing(*this); }

void TextView::didResignFirstResponder() {
    Ref<TextView> keep(this);
    allSelected_ = false;
    Keyboard::entryEndedEditing();
    if (delegate_) delegate_->textViewDidEndEditing(*this);
}

void TextView::touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) {
    // Read before the base class handles the touch, which may end the drag; a scroll must not
    // start editing.
    bool wasDrag = isDragging();
    ScrollView::touchesEnded(touches, event);
    if (!wasDrag && !touches.empty() && pointInside(touches.front()->locationInView(this), nullptr)) becomeFirstResponder();
}

void TextView::willMoveToWindow(Window* w) {
    // The first resignFirstResponder() lets the delegate answer. If it refuses, the second runs
    // with delegate_ null, so shouldResignFirstResponder() answers true and
    // didResignFirstResponder() has no one to tell; the end is therefore reported here.
    if (!w && isFirstResponder() && !resignFirstResponder()) {
        // A view that is going away ends editing regardless of its delegate.
        Ref<TextView> keep(this);
        TextViewDelegate* d = delegate_;
        delegate_ = nullptr;
        resignFirstResponder();
        delegate_ = d;
        if (delegate_) delegate_->textViewDidEndEditing(*this);
    }
}

// Offsets are in bytes, and start must not pass the end of the text, or std::string::replace
// throws. A refusal leaves text and selection as they were.
void TextView::replace(size_t start, size_t length, const std::string& replacement) {
    if (!isEditing()) return;
    if (delegate_ && !delegate_->textViewShouldChangeText(*this, start, length, replacement)) return;
    text_.replace(start, length, replacement);
    allSelected_ = false;
    updateContentSize();
    if (delegate_) delegate_->textViewDidChange(*this);
}

void TextView::insertText(const std::string& utf8) {
    // Only whole, valid characters go in; line feeds are kept, other control characters dropped.
    std::string clean = typedCharacters(utf8, true);
    // With everything selected, a paste with nothing usable in it does not erase the text.
    if (clean.empty()) return;
    if (allSelected_) {
        replace(0, text_.size(), clean);
    } else {
        replace(text_.size(), 0, clean);
    }
}

void TextView::selectAll() {
    if (isEditing()) allSelected_ = true;
}

void TextView::deleteBackward() {
    if (text_.empty()) return;
    if (allSelected_) {
        replace(0, text_.size(), "");
        return;
    }
    size_t start = lastCharacterStart(text_);
    replace(start, text_.size() - start, "");
}

void TextView::draw(GraphicsContext& ctx, const Rect&) {
    // Subviews and content move with the content offset (the bounds' origin): the text is drawn in
    // content coordinates.
    double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    Rect area(inset_.left, inset_.top, width, std::max(contentSize().height, bounds().maxY()));
    if (allSelected_ && isEditing() && !text_.empty()) {
        Size size = font_.sizeOf(text_, width, 0);
        ctx.setFillColor(Color::rgb(0.7, 0.8, 1.0));
        ctx.fillRect(Rect(area.x(), area.y(), std::ceil(size.width), std::ceil(size.height)));
    }
    ctx.drawText(text_, font_, area, TextAlignment::Left, textColor_);
}

void TextView::keyDown(const KeyEvent& event) {
    if (!editable_) {
        ScrollView::keyDown(event);
    } else if (event.keysym == KeyEvent::kBackSpace) {
        deleteBackward();
    } else if (event.keysym == KeyEvent::kReturn) {
        insertText("\n");
    } else if ((event.modifiers & (KeyEvent::kControl | KeyEvent::kAlt)) == KeyEvent::kControl && event.keysym < 0x80 &&
               std::strchr("aAcCxXvV", int(event.keysym)) && event.keysym != 0) {
        if (!isEditing()) return;
        const char key = char(std::tolower(int(event.keysym)));
        if (key == 'a') {
            selectAll();
        } else if (key == 'v') {
            insertText(Pasteboard::string());
        } else if (allSelected_ && !text_.empty()) {
            // Copied before the delete, so the Pasteboard gets the text even if the delegate
            // refuses the cut.
            Pasteboard::setString(text_);
            if (key == 'x') deleteBackward();
        }
    } else if (!event.text.empty() && (event.modifiers & (KeyEvent::kControl | KeyEvent::kAlt)) == 0) {
        insertText(event.text);
    } else {
        ScrollView::keyDown(event);
    }
}

}  // namespace gw
