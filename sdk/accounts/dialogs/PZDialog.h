#pragma once
// Plaza's own pages in a framed pop-up over the game: a web view under a title bar with Plaza's icon,
// the page's title and a close button. The dialog watches the page's navigation for the "plazaconnect"
// scheme: "plazaconnect:cancel" cancels it, any other "plazaconnect" address succeeds; a tapped link
// elsewhere goes to the system browser when the delegate allows. A dialog lives from show() until it
// is dismissed; whoever shows it need not keep it. Subclasses: the login, permission and stream-story
// dialogs. Main thread only.
//
// Size: the application frame (the screen less the status bar, turned as the status bar is) less 10
// points on each side; on a large screen 0.6 of it less 10. The dialog turns with the status bar
// unless the keyboard is up. In landscape on a phone the keyboard leaves little room: while it is up
// the page grows over the dialog's frame and title bar.

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/web/WebView.h"
#include "sdk/accounts/plaza/PZError.h"
#include "sdk/accounts/plaza/PZSession.h"

namespace gw {

class PZDialog;
class PZSession;

// What a dialog tells the object that showed it; every operation is optional.
class PZDialogDelegate {
public:
    virtual ~PZDialogDelegate() = default;
    virtual void dialogDidSucceed(PZDialog& dialog) { (void)dialog; }
    virtual void dialogDidCancel(PZDialog& dialog) { (void)dialog; }
    virtual void dialogDidFailWithError(PZDialog& dialog, const PZError& error) { (void)dialog, (void)error; }
    // A tapped link to another address: true lets the system browser open it.
    virtual bool dialogShouldOpenURLInExternalBrowser(PZDialog& dialog, const std::string& url) {
        (void)dialog, (void)url;
        return true;
    }
};

class PZDialog : public View, public WebViewDelegate {
public:
    static constexpr const char* kDefaultTitle = "Connect to Plaza";
    static constexpr const char* kCookieTestName = "test_cookie";

    // On `session` (retained; null: the shared session).
    explicit PZDialog(PZSession* session = nullptr);
    ~PZDialog() override;

    // Where Plaza's pages are: GW_PLAZA_URL when set (a loopback Plaza), else Plaza's web host.
    static std::string pagesURL();

    void show();
    // Dismisses as cancelled, animated.
    void cancel();
    // Tell the delegate how the dialog ended and dismiss it. A dialog tells one ending for each time it
    // is shown: what its page reports after that (the load its dismissal stops) is not heard.
    void dismissWithSuccess(bool success, bool animated);
    void dismissWithError(const PZError& error, bool animated);
    // Loads `url` (with `get` as its query) in the web view; a POST sends `post` as multipart fields.
    void loadURL(const std::string& url, const std::string& method, const Value::Dictionary& get,
                 const Value::Dictionary& post);

    PZDialogDelegate* delegate() const { return mDelegate; }
    void setDelegate(PZDialogDelegate* delegate) { mDelegate = delegate; }  // not retained
    PZSession* session() const { return mSession.get(); }
    void setSession(PZSession* session) { mSession = Ref<PZSession>(session); }
    std::string title() const { return mTitleLabel->text(); }
    void setTitle(const std::string& title);
    WebView* webView() const { return mWebView.get(); }
    Button* closeButton() const { return mCloseButton.get(); }
    bool isShown() const { return mShown; }
    // The orientation the dialog is laid out for, and whether the keyboard is up.
    InterfaceOrientation orientation() const { return mOrientation; }
    bool isShowingKeyboard() const { return mShowingKeyboard; }
    // The dialog's frame for the status bar's orientation now, in the popup container's space.
    virtual Rect frameForOrientation() const;

    // Steps subclasses override.
    virtual void load() {}
    virtual void dialogWillAppear() {}
    virtual void dialogWillDisappear() {}
    // A "plazaconnect" address other than cancel: dismisses with success.
    virtual void dialogDidSucceed(const std::string& url);
    // The keyboard came or went (isShowingKeyboard() already says so). In landscape on a phone the
    // page grows by 20 points left and right and by 20 plus the title's height above and below, and
    // shrinks back when it goes; nothing elsewhere.
    virtual void keyboardWillShow();
    virtual void keyboardWillHide();

    bool webViewShouldStartLoad(WebView& webView, const URLRequest& request, WebNavigationType type) override;
    void webViewDidFinishLoad(WebView& webView) override;
    // Tells the page the screen's orientation: its body's "orientation" is 90 in landscape, absent
    // in portrait.
    void updatePageOrientation(WebView& webView);
    void webViewDidFailLoad(WebView& webView, const WebError& error) override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void layoutSubviews() override;
    std::string className() const override { return "PZDialog"; }

protected:
    static bool isLargeScreen();

private:
    // Ends the dialog (the delegate has heard how): faded out when animated, then taken away.
    void dismiss(bool animated);
    void cleanUp();
    void observe();
    void statusBarDidTurn();
    void keyboardDidChange(bool shown);

    PZDialogDelegate* mDelegate = nullptr;  // not retained
    Ref<PZSession> mSession;                // retained: a dialog's session lives while it shows
    std::string mLoadingURL;
    Ref<WebView> mWebView;
    Ref<ActivityIndicator> mSpinner;
    Ref<ImageView> mIconView;
    Ref<Label> mTitleLabel;
    Ref<Button> mCloseButton;
    bool mShown = false;
    bool mEnded = false;  // the delegate has heard how this showing ended
    InterfaceOrientation mOrientation = InterfaceOrientation::Portrait;
    bool mShowingKeyboard = false;
    bool mPageGrown = false;  // the page covers the frame and title while the keyboard is up
    std::vector<Observation> mObservers;
};

}  // namespace gw
