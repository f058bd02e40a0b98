/*
 * Tracks whether the keyboard is up and sends key presses to the entry that has the focus. Entries
 * report gaining and losing the focus; showing is announced at once, while hiding waits for the
 * run loop. One static state is shared by all of it, and its ticket number ties each pending hide
 * to the focus change that asked for it.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace gw {
namespace {

struct State {
    bool shown = false;
    long editing = 0;   // entries editing now (0 or 1)
    long hideTicket = 0;  // the pending hide's number; a newer focus makes it stale
    bool coversScreen = true;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool Keyboard::isShown() { return state().shown; }

Value Keyboard::userInfo() {
    bool landscape = isLandscape(Application::shared().statusBarOrientation());
    // Only the height drops to 0 when nothing is covered; the width still follows the orientation.
    const double height = !state().coversScreen ? 0.0 : landscape ? 162.0 : 216.0;
    return Value::dict({{"width", landscape ? 480.0 : 320.0}, {"height", height}});
}

bool Keyboard::coversScreen() { return state().coversScreen; }

void Keyboard::setCoversScreen(bool covers) { state().coversScreen = covers; }

void Keyboard::entryBeganEditing() {
    State& s = state();
    s.editing = 1;
    // Makes a hide still waiting in the run loop stale, even when the keyboard is already up and
    // nothing is posted.
    ++s.hideTicket;
    if (s.shown) return;
    // Set before posting, so observers asking isShown() get the new state and a nested call does
    // not post again.
    s.shown = true;
    NotificationCenter::defaultCenter().post(kWillShowNotification, nullptr, userInfo());
    NotificationCenter::defaultCenter().post(kDidShowNotification, nullptr, userInfo());
}

void Keyboard::entryEndedEditing() {
    State& s = state();
    s.editing = 0;
    long ticket = ++s.hideTicket;
    RunLoop::main().performAfterDelay(0, [ticket] {
        State& now = state();
        // If an entry ends with ticket 2 and another begins, the counter is 3 when this runs, so
        // the keyboard stays up. After two ends in a row only the later one can hide it.
        if (now.hideTicket != ticket || now.editing || !now.shown) return;
        now.shown = false;
        NotificationCenter::defaultCenter().post(kWillHideNotification, nullptr, userInfo());
        NotificationCenter::defaultCenter().post(kDidHideNotification, nullptr, userInfo());
    });
}

void Keyboard::type(const KeyPress& press) {
    if (auto* view = dynamic_cast<TextView*>(Responder::firstResponder())) {
        switch (press.kind) {
            case KeyPress::Kind::Text: view->insertText(press.text); break;
            case KeyPress::Kind::Backspace: view->deleteBackward(); break;
            case KeyPress::Kind::Return: view->insertText("\n"); break;
        }
        return;
    }
    auto* field = dynamic_cast<TextField*>(Responder::firstResponder());
    if (!field) return;
    switch (press.kind) {
        case KeyPress::Kind::Text: field->insertText(press.text); break;
        case KeyPress::Kind::Backspace: field->deleteBackward(); break;
        case KeyPress::Kind::Return: field->returnKey(); break;
    }
}

// Replaces the whole state without posting any notification.
void Keyboard::reset() { state() = State{}; }

}  // namespace gw
