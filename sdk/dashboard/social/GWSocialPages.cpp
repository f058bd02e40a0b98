/*
 * Gives the social pages a common set of static helpers for labels, buttons, alerts, bar and
 * keyboard handling, and for loading and pushing pages. The friend picker takes the longest path:
 * install stores a launcher, launchFriendPicker calls it for a page, and the shell's picker then
 * reports to one shared forwarder, which hands the answer to that page and forgets it. The
 * launcher and the forwarder are the state kept here. Several helpers first test for a framed
 * navigation stack, since it handles its bar and the keyboard in its own way.
 */
#include "sdk/dashboard/social/GWSocialPages.h"

#include <utility>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "sdk/core/GWImageLoader.h"
#include "sdk/dashboard/shell/GWFramedNavigationController.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/ui/loader/GWControllerLoader.h"
#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

namespace {

// The launcher is created empty on first use, so it can be installed from any point in start-up;
// launchFriendPicker takes an empty one to mean that there is no picker.
GWSocialPages::FriendPickerLauncher& friendPicker() {
    static GWSocialPages::FriendPickerLauncher launcher;
    return launcher;
}

}  // namespace

void GWSocialPages::installFriendPicker(FriendPickerLauncher launcher) { friendPicker() = std::move(launcher); }

namespace {

// Hands the shell picker's answer to the page that asked. One picker is up at a time, so one
// forwarder serves them all; a page that goes takes itself out of it.
class PickerForwarder : public GWFriendPickerDelegate {
public:
    // Not owned, and null while no page is waiting. The destructor of GWFriendPickerAnswer clears
    // it, so it does not point at a page that is gone.
    GWFriendPickerAnswer* answer = nullptr;
    void pickerFinishedWithSelectedUser(GWUser* user) override {
        // Cleared before the page is called, so a page that opens another picker from its answer
        // keeps the new registration, and a second report from the same picker reaches nobody.
        GWFriendPickerAnswer* to = std::exchange(answer, nullptr);
        if (to) to->pickerFinishedWithSelectedUser(user);
    }
    void pickerCancelled() override {
        GWFriendPickerAnswer* to = std::exchange(answer, nullptr);
        if (to) to->pickerCancelled();
    }
};

PickerForwarder& pickerForwarder() {
    static PickerForwarder forwarder;
    return forwarder;
}

}  // namespace

GWFriendPickerAnswer::~GWFriendPickerAnswer() {
    // The comparison matters: a page that goes away must not cancel the answer another page is
    // waiting for.
    if (pickerForwarder().answer == this) pickerForwarder().answer = nullptr;
}

void GWSocialPages::install() {
    installFriendPicker([](ViewController*, GWFriendPickerAnswer* answer, const std::string& prompt) {
        // Being offline also makes the launch answer false, before the forwarder is touched, so an
        // earlier page's registration stays as it was.
        if (!Gameweave::isOnline()) return false;
        // Set before the picker is launched, so the page is already in place whenever the picker
        // reports. A later launch replaces the page that was waiting.
        pickerForwarder().answer = answer;
        GWFriendPickerController::launchPickerWithDelegate(&pickerForwarder(), prompt);
        return true;
    });
}

bool GWSocialPages::isInFramedNavigation(const ViewController* page) {
    // A page outside any stack has a null navigation controller; the cast of null gives null, and
    // the answer is false.
    return page && dynamic_cast<GWFramedNavigationController*>(page->navigationController()) != nullptr;
}

void GWSocialPages::setNavigationBarHidden(ViewController* page, bool hidden) {
    NavigationController* nav = page ? page->navigationController() : nullptr;
    // The framed type has to be tried first: it is a navigation controller as well, and the plain
    // branch would call the version that takes no animation flag.
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(nav)) framed->setNavigationBarHidden(hidden, true);
    else if (nav) nav->setNavigationBarHidden(hidden);
}

void GWSocialPages::adjustForKeyboard(ViewController* page, bool shown, double height) {
    if (auto* framed = dynamic_cast<GWFramedNavigationController*>(page ? page->navigationController() : nullptr))
        framed->adjustForKeyboard(shown, height);
}

bool GWSocialPages::launchFriendPicker(ViewController* page, GWFriendPickerAnswer* answer, const std::string& prompt) {
    // Calling an empty std::function throws, so a missing picker is logged and reported as false
    // instead.
    if (!friendPicker()) {
        logLine("GWSocialPages: no friend picker is installed");
        return false;
    }
    return friendPicker()(page, answer, prompt);
}

Ref<Label> GWSocialPages::addLabel(View* parent, const Rect& frame, double size, bool bold, Color color, int lines) {
    auto label = make<Label>(frame);
    label->setFont(bold ? Font::boldSystem(size) : Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(lines);
    if (parent) parent->addSubview(label);
    return label;
}

void GWSocialPages::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    make<AlertView>(title, message, nullptr, button, std::vector<std::string>{})->show();
}

Ref<Button> GWSocialPages::systemBarButton(BarButtonSystemItem item, std::function<void()> action) {
    auto button = make<BarButton>(item);
    // The button is its own target, so no page is named here. Whatever the action captures has to
    // stay valid for as long as the button can be tapped.
    button->addTarget(button.get(), [action = std::move(action)](Control&) { action(); }, TouchUpInside);
    return button;
}

Ref<Button> GWSocialPages::barButton(const std::string& title, const std::string& imageName, std::function<void()> action) {
    auto button = make<Button>(Rect(0, 0, 60, 30));
    // The title decides: when there is one, the image name is ignored. Either way the button
    // starts at 60 by 30.
    if (title.empty()) {
        button->setImage(GWImageLoader::loadImage(imageName));
    } else {
        button->setTitle(title);
        button->titleLabel()->setFont(Font::boldSystem(12));
    }
    button->addTarget(button.get(), [action = std::move(action)](Control&) { action(); }, TouchUpInside);
    return button;
}

bool GWSocialPages::isShowingErrorScreen(NavigationController* nav) {
    // The facade's answer also counts the error page a failed request is about to push, so that a
    // page that failed with that request does not tell the player a second, different story.
    return GameweaveHooks::isShowingErrorScreenInNavController(nav) ||
           (nav && dynamic_cast<GWDeadEndErrorController*>(nav->topViewController()));
}

void GWSocialPages::pushErrorPage(NavigationController* nav, const std::string& message) {
    if (!nav) return;
    Ref<ViewController> page = GWControllerLoader::load("DeadEndError", nullptr);
    // The loader answers a plain view controller, so the cast is needed to reach setMessage. The
    // message is set before the push, so the page has it by the time it comes on screen.
    if (auto* error = dynamic_cast<GWDeadEndErrorController*>(page.get())) error->setMessage(message);
    nav->pushViewController(page, true);
}

void GWSocialPages::postFriendChange(bool added, GWUser* user) {
    if (!user) return;
    if (added) {
        GameweaveNotifications::postAddFriend(*user);
    } else {
        GameweaveNotifications::postRemoveFriend(*user);
    }
}

// The height of `bottom` is kept while its width and position are replaced. In a container 320
// wide and 416 high, a bottom view 40 high leaves the table 376 and starts at y 376. If it is
// taller than the container, the table shrinks to 0 instead of getting a negative height.
void GWSocialPages::placeBottomView(View* container, View* table, View* bottom) {
    if (!container || !table) return;
    Rect c = container->bounds();
    const double h = bottom ? bottom->frame().height() : 0;
    table->setFrame(Rect(0, 0, c.width(), std::max(0.0, c.height() - h)));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (!bottom) return;
    bottom->setFrame(Rect(0, c.height() - h, c.width(), h));
    bottom->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    // Checked so that calling this again for a new size moves the view without adding it a second
    // time.
    if (bottom->superview() != container) container->addSubview(Ref<View>(bottom));
}

Ref<ViewController> GWSocialPages::pushPageWithParameters(NavigationController* nav, const std::string& name,
                                                          const Value& parameters) {
    if (!nav) return nullptr;
    Ref<ViewController> page = GWControllerLoader::loadWithParamsDictionary(name, parameters, nullptr);
    // A page that could not be loaded is not pushed, and the caller gets null. A null stack gives
    // the same answer without loading anything.
    if (page) nav->pushViewController(page, true);
    return page;
}

Ref<ViewController> GWSocialPages::pushPage(ViewController* page, const std::string& name) {
    Ref<ViewController> pushed = GWControllerLoader::load(name, nullptr);
    // Here `page` must not be null. The loaded page is returned even when `page` stands in no
    // stack, so a non-null answer does not prove that it was pushed.
    if (pushed && page->navigationController()) page->navigationController()->pushViewController(pushed, true);
    return pushed;
}

}  // namespace gw
