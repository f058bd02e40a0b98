#pragma once
// The phone's on-screen keyboard, as far as the views see it: it is up while a text field edits, and
// the platform's notifications say when it is about to come and go and when it came and went (each
// will-notification just before its did-notification, the keyboard's own slide taking no time here),
// with its size in the user information
// ("width", "height": 320 × 216 in portrait, 480 × 162 in landscape). Moving the focus from one field
// to another keeps it up (the hide is only posted when no field took the focus by the next run-loop
// turn). What the player types on the window's keyboard goes to the field that edits. In a desktop
// window the keys come from a real keyboard and nothing of the screen is covered: with
// setCoversScreen(false) the notifications say so (a height of 0), and pages keep their whole frame.
// Main thread only.

#include "platform/foundation/Value.h"
#include "platform/media/KeyboardInput.h"

namespace gw {

class Keyboard {
public:
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";

    static bool isShown();
    // The user information of the notifications, for the status bar's orientation now.
    static Value userInfo();
    // Told by text entries when they take and give up the focus.
    static void entryBeganEditing();
    static void entryEndedEditing();
    // Types into the focused text field or text view: text is inserted, backspace deletes, return is a
    // field's return key and a new line in a text view.
    static void type(const KeyPress& press);
    // Whether the keyboard covers the screen's lower part as the phone's does (the default).
    static bool coversScreen();
    static void setCoversScreen(bool covers);
    // Forgets the state (tests); the keyboard covers the screen again.
    static void reset();
};

}  // namespace gw
