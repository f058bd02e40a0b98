#pragma once
// The dashboard's multi-line text entries: GWTextView (a text view whose content height is whole
// lines), GWExpandableSinglelineTextField (a field that is really a text view growing line by line
// between a minimum and a maximum number of lines: the chat and message input), GWMultilineTextField
// (a text view over a still, rounded text-field border) and GWDefaultTextView (a text view with a
// stretchable frame picture behind it). Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWTextView : public TextView {
public:
    using TextView::TextView;
    double lineHeight = 0;
    // The height is cut down to a whole number of lines.
    void setContentSize(Size size) override;
    // Always top 3 (0 on a large screen), bottom 3, no sides.
    void setContentInset(EdgeInsets inset) override;
};

class GWExpandableSinglelineTextField;

class GWExpandableSinglelineTextFieldDelegate {
public:
    virtual ~GWExpandableSinglelineTextFieldDelegate() = default;
    virtual void multilineTextFieldDidResize(GWExpandableSinglelineTextField& field) = 0;
};

class GWExpandableSinglelineTextField : public TextField, public TextViewDelegate, public GWLayoutDecodable {
public:
    using TextField::TextField;

    // Made from a layout (or called once by code): measures a line, clamps the bounds to at least 1
    // line and puts the internal text view over the field.
    void awakeFromLayout() override;
    // Layouts set "minLines" and "maxLines".
    bool decodeLayoutProperty(const std::string& key, const Value& value) override;

    GWTextView* internalTextView() const { return mInternalTextView.get(); }
    double lineHeight = 0;
    int minLines = 0, maxLines = 0;
    bool shouldModifySize = false;
    GWExpandableSinglelineTextFieldDelegate* multilineTextFieldDelegate = nullptr;  // not retained

    const std::string& text() const override;
    void setText(std::string text) override;
    bool isFirstResponder() const;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;

    bool textViewShouldChangeText(TextView& view, size_t start, size_t length, const std::string& replacement) override;

private:
    void resizeFor(const std::string& text);
    Ref<GWTextView> mInternalTextView;
};

class GWMultilineTextField : public TextView, public GWLayoutDecodable {
public:
    using TextView::TextView;
    // Puts the rounded border behind everything.
    void awakeFromLayout() override;
    TextField* backgroundTextField() const { return mBackgroundTextField.get(); }
    // The border follows the offset, so it stays still while the text scrolls.
    void setContentOffset(Point offset, bool animated = false) override;
    // Keeps the given sides and bottom; the top is always 4.
    void setContentInset(EdgeInsets inset) override;

private:
    Ref<TextField> mBackgroundTextField;
};

class GWDefaultTextView : public TextView {
public:
    using TextView::TextView;
    ImageView* bgView() const { return mBgView.get(); }
    void didMoveToSuperview() override;
    void willMoveToSuperview(View* newSuperview) override;
    void setFrame(const Rect& frame) override;

private:
    Ref<ImageView> mBgView;
};

}  // namespace gw
