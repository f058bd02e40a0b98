#pragma once
// A scrolling, multi-line text entry. A tap makes it the first responder (editing); typed text goes in
// through insertText() and deleteBackward(), and the return key starts a new line. The text wraps at the
// view's width less the insets; the content size follows the text's height.

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"

namespace gw {

class TextView;

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { (void)view; return true; }
    virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
    virtual bool textViewShouldEndEditing(TextView& view) { (void)view; return true; }
    virtual void textViewDidEndEditing(TextView& view) { (void)view; }
    // Whether the `length` bytes at `start` of the text may become `replacement`.
    virtual bool textViewShouldChangeText(TextView& view, size_t start, size_t length, const std::string& replacement) {
        (void)view, (void)start, (void)length, (void)replacement;
        return true;
    }
    virtual void textViewDidChange(TextView& view) { (void)view; }
};

class TextView : public ScrollView {
public:
    explicit TextView(const Rect& frame = {});

    const std::string& text() const { return text_; }
    // Sets the text without asking the delegate (as code does).
    virtual void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& f);
    Color textColor() const { return textColor_; }
    void setTextColor(Color c) { textColor_ = c; }
    bool isEditable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }
    // Space between the bounds and the text.
    EdgeInsets contentInset() const { return inset_; }
    virtual void setContentInset(EdgeInsets inset);
    TextViewDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(TextViewDelegate* d) { delegate_ = d; }
    bool isEditing() const { return isFirstResponder(); }

    // Typing while editing: inserts at the end ("\n" starts a line), or removes the last character;
    // with everything selected, replaces or removes it all.
    void insertText(const std::string& utf8);
    void deleteBackward();
    // Ctrl+A: selects the whole text (until the next edit, or until editing ends).
    void selectAll();
    bool isAllSelected() const { return allSelected_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    void touchesEnded(const ViewTouches& touches, const ViewTouchEvent& event) override;
    // Window keys while editing: text goes in, backspace deletes, return starts a new line; Ctrl+A
    // selects everything, and Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste it through the Pasteboard.
    void keyDown(const KeyEvent& event) override;
    void willMoveToWindow(Window* window) override;
    void setFrame(const Rect& frame) override;

    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayText() const override { return text_; }
    std::string stateDescription() const override { return isEditing() ? "editing" : ""; }

protected:
    bool shouldResignFirstResponder() override;
    void didResignFirstResponder() override;
    // Recomputes the content size from the text.
    void updateContentSize();

private:
    void replace(size_t start, size_t length, const std::string& replacement);

    std::string text_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    EdgeInsets inset_{8, 8, 8, 8};
    bool editable_ = true;
    bool allSelected_ = false;
    TextViewDelegate* delegate_ = nullptr;  // not retained
};

}  // namespace gw
