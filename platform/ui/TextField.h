#pragma once
// A one-line text entry. A tap makes it the first responder (editing); typed text then goes in through
// insertText() and deleteBackward(), from the keyboard of the window or from the test driver.

#include <algorithm>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/GraphicsContext.h"

namespace gw {

class TextField;

// What the keyboard's return key reads; the phone's numbering.
enum class ReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7,
                           Yahoo = 8, Done = 9, EmergencyCall = 10 };

// Editing control events, beside the touch events of Control.
enum TextFieldEvent : unsigned {
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
};

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
    virtual bool textFieldShouldEndEditing(TextField& field) { (void)field; return true; }
    virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
    // Whether the `length` bytes at `start` of the text may become `replacement`.
    virtual bool textFieldShouldChangeCharacters(TextField& field, size_t start, size_t length, const std::string& replacement) {
        (void)field, (void)start, (void)length, (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { (void)field; return true; }
    // The return key; true lets the field end editing.
    virtual bool textFieldShouldReturn(TextField& field) { (void)field; return true; }
};

class TextField : public Control {
public:
    enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

    explicit TextField(const Rect& frame = {});

    // Virtual: a field may keep its text in a view of its own.
    virtual const std::string& text() const { return text_; }
    // Sets the text without asking the delegate (as code does).
    virtual void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    BorderStyle borderStyle() const { return border_; }
    void setBorderStyle(BorderStyle b) { border_ = b; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBegin_ = on; }
    // Bytes of UTF-8 the text may hold; 0: no limit. Typing beyond it is refused.
    size_t maxLength() const { return maxLength_; }
    void setMaxLength(size_t n) { maxLength_ = n; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }
    TextFieldDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(TextFieldDelegate* d) { delegate_ = d; }
    bool isEditing() const { return isFirstResponder(); }

    // Typing while editing (nothing otherwise): replaces the selection, or inserts at the caret; removes
    // the selection, or the character before the caret.
    void insertText(const std::string& utf8);
    void deleteBackward();
    // The return key: asks the delegate, then ends editing when it agrees.
    void returnKey();
    // The window's keyboard: typed text, backspace, Delete and return as above; Left, Right, Home and
    // End move the caret (with Shift, the selection's end); Ctrl+A selects everything; Ctrl+C, Ctrl+X
    // and Ctrl+V copy, cut and paste through the Pasteboard (a secure field gives nothing away).
    void keyDown(const KeyEvent& event) override;

    // The caret (a byte offset into the text, on a character boundary) and the selection, which runs
    // from the anchor to the caret; empty when they meet. Setting the text puts the caret at its end.
    size_t caret() const { return caret_; }
    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionLength() const { return std::max(anchor_, caret_) - selectionStart(); }
    void selectAll();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    void endTracking(ViewTouch& touch, const ViewTouchEvent& event) override;
    // A field that leaves the screen stops editing.
    void willMoveToWindow(Window* window) override;

    void draw(GraphicsContext& context, const Rect& rect) override;
    // What the field shows: the text (dots when secure), else nothing.
    std::string displayText() const override;
    std::string stateDescription() const override { return isEditing() ? "editing" : Control::stateDescription(); }

protected:
    bool shouldResignFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void replace(size_t start, size_t length, const std::string& replacement);
    // Puts the caret at `offset`; the anchor follows unless the selection is being extended.
    void moveCaret(size_t offset, bool extend);
    // Where the character after (before) `offset` ends (starts).
    size_t nextBoundary(size_t offset) const;
    size_t previousBoundary(size_t offset) const;
    // The width of what the field shows for the text's first `bytes` bytes.
    double displayWidthOf(size_t bytes) const;

    std::string text_, placeholder_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    BorderStyle border_ = BorderStyle::None;
    bool secure_ = false, clearsOnBegin_ = false;
    size_t maxLength_ = 0;
    size_t caret_ = 0, anchor_ = 0;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    TextFieldDelegate* delegate_ = nullptr;  // not retained
};

}  // namespace gw
