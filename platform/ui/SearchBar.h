#pragma once
// The phone's search bar: a 44-point bar in the shade of a navigation bar holding a rounded search
// field, a white capsule with the magnifying glass before its text. The keyboard's return key reads
// Search. What the player does reaches the bar's delegate: editing begins and ends, each change of the
// text, and the Search key, which does nothing while the field is empty (the phone's keyboard greys it
// then). The Search key leaves the field editing; the delegate takes the keyboard away when it wants.
// Main thread only.

#include <string>

#include "platform/ui/TextField.h"

namespace gw {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& bar) { (void)bar; return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& bar) { (void)bar; }
    virtual bool searchBarShouldEndEditing(SearchBar& bar) { (void)bar; return true; }
    virtual void searchBarTextDidEndEditing(SearchBar& bar) { (void)bar; }
    // The player changed the text (typing, deleting, pasting); `text` is the new text.
    virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) { (void)bar, (void)text; }
    // The keyboard's Search key, with some text in the field.
    virtual void searchBarSearchButtonClicked(SearchBar& bar) { (void)bar; }
};

class SearchBar : public View, private TextFieldDelegate {
public:
    static constexpr double kHeight = 44;

    explicit SearchBar(const Rect& frame = Rect(0, 0, 320, kHeight));

    const std::string& text() const { return field_->text(); }
    // Sets the text as code does: the delegate hears nothing.
    void setText(std::string text) { field_->setText(std::move(text)); }
    const std::string& placeholder() const { return field_->placeholder(); }
    void setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
    // The bar's colour (its lower edge; the top is lighter), a navigation bar's until one is set.
    Color tintColor() const { return tint_; }
    void setTintColor(Color tint) { tint_ = tint; }
    SearchBarDelegate* delegate() const { return delegate_; }
    // Not retained.
    void setDelegate(SearchBarDelegate* delegate) { delegate_ = delegate; }
    // The field inside the bar, where the text is typed.
    TextField* searchField() const { return field_.get(); }

    void layoutSubviews() override;
    // The width given, 44 high.
    Size sizeThatFits(Size size) const override;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    bool textFieldShouldBeginEditing(TextField& field) override;
    void textFieldDidBeginEditing(TextField& field) override;
    bool textFieldShouldEndEditing(TextField& field) override;
    void textFieldDidEndEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;

    Ref<TextField> field_;
    Color tint_ = Color::rgb(0.43, 0.52, 0.64);
    SearchBarDelegate* delegate_ = nullptr;  // not retained
};

}  // namespace gw
