// The keyboard: typing on the window reaches the editing field, and the will- and did- show and hide
// notifications follow the focus, staying up while it moves from field to field.

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

class KeyboardTest : public test::UITest {};

TEST_F(KeyboardTest, NotificationsFollowTheFocusAndCarryTheKeyboardsSize) {
    std::vector<std::string> heard;
    auto& center = NotificationCenter::defaultCenter();
    auto token = center.addObserver("", nullptr, [&](const Notification& n) {
        if (n.name.find("UIKeyboard") == 0)
            heard.push_back(n.name + " " + std::to_string(int(n.userInfo["height"].asDouble())));
    });
    buildGameScreen();
    auto a = make<TextField>(Rect(10, 10, 100, 30)), b = make<TextField>(Rect(10, 50, 100, 30));
    controller->view()->addSubview(a);
    controller->view()->addSubview(b);
    ASSERT_TRUE(a->becomeFirstResponder());
    ASSERT_TRUE(b->becomeFirstResponder());  // the focus moves: the keyboard stays
    loop().runUntilIdle();
    b->resignFirstResponder();
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"UIKeyboardWillShowNotification 162", "UIKeyboardDidShowNotification 162",
                                               "UIKeyboardWillHideNotification 162", "UIKeyboardDidHideNotification 162"}));
    EXPECT_FALSE(Keyboard::isShown());

    // In a desktop window the keys come from the computer's keyboard: nothing is covered.
    heard.clear();
    Keyboard::setCoversScreen(false);
    ASSERT_TRUE(a->becomeFirstResponder());
    a->resignFirstResponder();
    loop().runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"UIKeyboardWillShowNotification 0", "UIKeyboardDidShowNotification 0",
                                               "UIKeyboardWillHideNotification 0", "UIKeyboardDidHideNotification 0"}));
    Keyboard::reset();
    EXPECT_TRUE(Keyboard::coversScreen());
    center.remove(token);
}

TEST_F(KeyboardTest, TypingGoesToTheEditingField) {
    auto field = make<TextField>(Rect(0, 0, 100, 30));
    int returns = 0;
    field->addTarget(nullptr, [&](Control&) { ++returns; }, EditingDidEndOnExit);
    KeyboardInput keys;
    keys.setReceiver([](const KeyPress& p) { Keyboard::type(p); });
    keys.text("lost");  // nobody edits: nothing happens
    buildGameScreen();
    controller->view()->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    keys.text("zombie");
    keys.text("é");
    keys.backspace();
    keys.text("s");
    EXPECT_EQ(field->text(), "zombies");
    keys.returnKey();
    EXPECT_FALSE(field->isEditing());

    // In a text view the return key starts a new line, and the content grows with the text.
    auto text = make<TextView>(Rect(0, 40, 200, 60));
    controller->view()->addSubview(text);
    ASSERT_TRUE(text->becomeFirstResponder());
    double oneLine = text->contentSize().height;
    keys.text("brains");
    keys.returnKey();
    keys.text("more brains");
    EXPECT_EQ(text->text(), "brains\nmore brains");
    EXPECT_GT(text->contentSize().height, oneLine);
}

}  // namespace
}  // namespace gw
