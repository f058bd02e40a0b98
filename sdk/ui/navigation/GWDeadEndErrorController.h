#pragma once
// The dead-end pages: "DeadEndError", a message where the dashboard cannot go on (with, on request, a
// button that switches the dashboard to its offline mode), and "EmptyDataSet", the message where a
// list has nothing to show (the table pages put its view under the table). Their layouts connect the
// label `messageLabel` and may connect the button `offlineButton` (action `offlinePressed`).
// A dead-end page whose view loads in a navigation controller with a modal page up gets a "Done"
// button that closes the dashboard; so does one that leaves no way back (the first page, or Back
// hidden) in a stack presented on its own.
// The page with the offline button, or whose message tells that the server cannot be reached
// (GWActionRequest::isUnreachableMessage), is the offline page: while it is shown it watches for the server
// (GWServerWatch) and goes by itself once the server answers again. (A dead end that only stood there
// stranded the player on it after the server came back, with nothing on it to go on with.) When the player leaves it with
// Back instead, its dashboard stack (GWNavigationController) remembers the page it covered, so that
// this page's failures for want of the server are not told again.
// In a stack that hides its bar (the account flow's, whose pages carry their own buttons) the page shows
// the bar while it is on top, so that its Back (and its "Done") can be pressed, and hides it again as
// it goes.

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "sdk/ui/loader/GWLayoutOwner.h"
#include "sdk/ui/navigation/GWServerWatch.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWDeadEndErrorController : public GWViewController, public GWLayoutDecodable {
public:
    // The page "DeadEndError" showing `message`, without or with the offline button; null when the
    // page cannot be made.
    static Ref<GWDeadEndErrorController> deadEndErrorWithMessage(const std::string& message);
    static Ref<GWDeadEndErrorController> deadEndErrorWithMessageAndOfflineButton(const std::string& message);
    // The page "MustBeOnlineError" showing `message` (it pops itself once the network is back).
    static Ref<GWDeadEndErrorController> mustBeOnlineErrorWithMessage(const std::string& message);

    // The text shown; kept until the view exists.
    void setMessage(const std::string& message);
    const std::string& message() const { return mMessage; }
    Label* messageView() const { return mMessageLabel.get(); }
    Button* offlineButton() const { return mOfflineButton.get(); }
    void setShowsOfflineButton(bool shows);
    // Whether this is the offline page (see above).
    bool isOfflinePage() const;

    // Closes the dashboard.
    void dismiss();
    // Switches the dashboard to its offline mode.
    void offlinePressed();

    bool connectOutlet(const std::string& name, Object* object) override;
    Control::Action actionNamed(const std::string& name) override;
    void awakeFromLayout() override;
    void loadView() override;
    void viewDidLoad() override;
    // Titles the page "Error" and shows the message.
    void viewWillAppear(bool animated) override;
    // The offline page watches for the server while shown.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~GWDeadEndErrorController() override;

private:
    void placeOfflineButton();
    void serverAnswered();

    std::string mMessage;
    Ref<Label> mMessageLabel;    // retained outlet
    Ref<Button> mOfflineButton;  // retained outlet
    bool mShowsOfflineButton = false;
    Ref<GWServerWatch> mServerWatch;  // the offline page's, while shown
    bool mServerAnswered = false;     // the page goes because the server answered
    bool mShowedHiddenBar = false;    // this page showed its stack's hidden bar; hidden again as it goes
};

}  // namespace gw
