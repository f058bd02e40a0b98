#pragma once
// The dashboard's single-line field: it can close the keyboard on Return, and keep itself visible in
// its scroll view while the keyboard is up (shrinking the scroll view above the keyboard). Both
// options live in a delegate the field makes for itself when one is first switched on. Main thread
// only.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

class GWDefaultTextField;

class GWDefaultTextFieldDelegate : public TextFieldDelegate {
public:
    // Observes the keyboard notifications until destroyed. `owner` is not retained.
    explicit GWDefaultTextFieldDelegate(GWDefaultTextField* owner);
    ~GWDefaultTextFieldDelegate() override;

    bool closeKeyboardOnReturn = false;
    bool manageScrollViewOnFocus = false;

    bool textFieldShouldReturn(TextField& field) override;
    void textFieldDidBeginEditing(TextField& field) override;
    // The field's superview when it is a scroll view, else that view's superview when it is one.
    ScrollView* getScrollView() const;

private:
    void keyboardDidShow(const Notification& n);
    void keyboardDidHide();

    GWDefaultTextField* mOwner;  // not retained: the field owns this delegate
    double mViewHeightWithoutKeyboard = 0;
    bool mIsKeyboardShown = false;
    Observation mShow, mHide;
};

class GWDefaultTextField : public TextField, public GWLayoutDecodable {
public:
    using TextField::TextField;

    // Layouts switch the options on with the keys "closeKeyboardOnReturn" and "manageScrollViewOnFocus".
    bool decodeLayoutProperty(const std::string& key, const Value& value) override;

    bool closeKeyboardOnReturn() const { return mIntermediateDelegate && mIntermediateDelegate->closeKeyboardOnReturn; }
    void setCloseKeyboardOnReturn(bool on);
    bool manageScrollViewOnFocus() const { return mIntermediateDelegate && mIntermediateDelegate->manageScrollViewOnFocus; }
    void setManageScrollViewOnFocus(bool on);
    GWDefaultTextFieldDelegate* intermediateDelegate() const { return mIntermediateDelegate.get(); }

private:
    GWDefaultTextFieldDelegate* ensureDelegate();
    std::unique_ptr<GWDefaultTextFieldDelegate> mIntermediateDelegate;
};

}  // namespace gw
