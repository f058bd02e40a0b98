#pragma once
// What the social pages share: registering their classes with the controller loader, the alerts
// they put up, the buttons they place on the navigation bar and the error page they push. Main
// thread only.

#include <functional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "sdk/services/GWUser.h"

namespace gw {

// The friend picker's answer, as the inbox takes it. A page that goes while its picker is up is told
// nothing afterwards.
class GWFriendPickerAnswer {
public:
    virtual ~GWFriendPickerAnswer();
    virtual void pickerFinishedWithSelectedUser(GWUser* user) = 0;
    virtual void pickerCancelled() = 0;
};

class GWSocialPages {
public:
    // Opens the dashboard's friend picker over `page` with `prompt`; the picker answers `answer` (not
    // retained; it outlives the picker). Answers false when no picker is installed.
    using FriendPickerLauncher = std::function<bool(ViewController* page, GWFriendPickerAnswer* answer, const std::string& prompt)>;
    // The dashboard shell installs its friend picker here (empty: none).
    static void installFriendPicker(FriendPickerLauncher launcher);
    static bool launchFriendPicker(ViewController* page, GWFriendPickerAnswer* answer, const std::string& prompt);

    // Makes the social pages part of the dashboard shell: the shell's friend picker installed. The
    // product calls it once, after GWDashboardPresentation::install() and before the SDK starts (their
    // classes: registerDashboardSocialClasses); later calls change nothing.
    static void install();

    // A label of the pages' look (clear background, system font of `size`, bold or not) added to
    // `parent` (null: none) at `frame`; `lines` 0 wraps without limit.
    static Ref<Label> addLabel(View* parent, const Rect& frame, double size, bool bold, Color color = Color::black(),
                               int lines = 1);
    // A platform alert with one button and no delegate.
    static void showAlert(const std::string& title, const std::string& message, const std::string& button);

    // A button for the navigation bar: titled, or showing the bundle image `imageName` when the title
    // is empty; `action` runs on a tap.
    // A standard bar button of kind `item` (Add, Edit, Done, Compose, Cancel, ...) that runs `action`.
    static Ref<Button> systemBarButton(BarButtonSystemItem item, std::function<void()> action);
    static Ref<Button> barButton(const std::string& title, const std::string& imageName, std::function<void()> action);

    // Whether `nav` shows an error page ("DeadEndError") on top, or is about to (a failed request's).
    static bool isShowingErrorScreen(NavigationController* nav);
    // Pushes the error page "DeadEndError" with `message` on `nav` (nothing without one), animated.
    static void pushErrorPage(NavigationController* nav, const std::string& message);
    // Tells the dashboard that the local player started (`added`) or stopped following `user`
    // ("GWNSNotificationAddFriend" / "GWNSNotificationRemoveFriend", the user as the object).
    static void postFriendChange(bool added, GWUser* user);
    // Whether `page` stands in a framed navigation stack (the dashboard shell's), which places the
    // page's bottom view and banner itself.
    static bool isInFramedNavigation(const ViewController* page);
    // Hides or shows the navigation bar over `page`, animated (a framed stack slides it; any other
    // stack moves it at once).
    static void setNavigationBarHidden(ViewController* page, bool hidden);
    // The keyboard came (`shown`) or went: a framed stack shrinks its frame by `height` and lifts the
    // bottom view above the keyboard; any other stack is left alone.
    static void adjustForKeyboard(ViewController* page, bool shown, double height);
    // Puts `bottom` along the bottom of `container` (flexible width, fixed to the bottom edge) and
    // shortens `table` to end above it. Pages with a message box use it while their navigation
    // controller does not place bottom views itself; with no `bottom` (a framed stack places it) the
    // table fills `container`.
    static void placeBottomView(View* container, View* table, View* bottom);
    // Loads page `name` with `parameters` (each through its setter) and pushes it on `nav`, animated;
    // nothing when the page does not exist (another area of the dashboard may not be built in).
    static Ref<ViewController> pushPageWithParameters(NavigationController* nav, const std::string& name, const Value& parameters);
    // Loads page `name` and pushes it on `page`'s navigation controller, animated; answers it.
    static Ref<ViewController> pushPage(ViewController* page, const std::string& name);
};

}  // namespace gw
