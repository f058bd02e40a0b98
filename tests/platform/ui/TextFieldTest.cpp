/*
 * Drives two text fields and a text view through taps, typed text and key events, then checks the
 * text, caret, selection, clipboard and delegate calls that result. Both fields report to one log,
 * whose flags also let a test refuse digits or the end of editing. A field has to gain the focus
 * before typing or keys have an effect, so the tests begin by tapping it or making it first
 * responder. The clipboard is shared between widgets, so a test puts a known string there before
 * relying on it.
 */
#include <gtest/gtest.h>

#include "platform/media/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

// Calls are logged with the field's placeholder, so one log can tell two fields apart and show the
// order of events between them.
struct FieldLog : TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowDigits = true, allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override { return true; }
    void textFieldDidBeginEditing(TextField& f) override { calls.push_back("begin " + f.placeholder()); }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(TextField& f) override { calls.push_back("end " + f.placeholder()); }
    bool textFieldShouldChangeCharacters(TextField&, size_t, size_t, const std::string& r) override {
        // Judges the whole replacement at once: a single digit refuses all of it. A replacement
        // without digits passes, and so does an empty one.
        return allowDigits || r.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("return");
        return true;
    }
};

class TextFieldTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
        // This field covers y from 50 to 81 and the next from 100 to 131, so a tap in the middle
        // of one cannot hit the other.
        name = make<TextField>(Rect(100, 50, 200, 31));
        name->setPlaceholder("name");
        name->setDelegate(&log);
        mail = make<TextField>(Rect(100, 100, 200, 31));
        mail->setPlaceholder("mail");
        mail->setDelegate(&log);
        controller->view()->addSubview(name);
        controller->view()->addSubview(mail);
    }
    FieldLog log;
    Ref<TextField> name, mail;
};

TEST_F(TextFieldTest, ATapFocusesAndTypingGoesToTheFocusedField) {
    ASSERT_TRUE(driver.typeText(name.get(), "Ann é"));
    EXPECT_EQ(name->text(), "Ann é");
    EXPECT_TRUE(name->isEditing());
    name->deleteBackward();  // a whole two-byte character
    EXPECT_EQ(name->text(), "Ann ");
    ASSERT_TRUE(driver.typeText(mail.get(), "a@b"));
    // Moving the focus ends the old field before the new one begins, and each is reported once
    // however many characters are typed.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin name", "end name", "begin mail"}));
    EXPECT_EQ(name->text(), "Ann ");
    mail->insertText("\x01\xC3");  // control characters and broken bytes are dropped
    EXPECT_EQ(mail->text(), "a@b");
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(log.calls.back(), "end mail");
    // The first return ended the editing, so now there is no field to take the key.
    EXPECT_FALSE(driver.pressReturn());
    name->insertText("x");  // not editing: ignored
    EXPECT_EQ(name->text(), "Ann ");
}

TEST_F(TextFieldTest, TheDelegateAndTheLengthLimitCanRefuse) {
    log.allowDigits = false;
    name->setMaxLength(5);
    driver.typeText(name.get(), "ab1cdefg");
    // Typing arrives character by character: the 1 is refused alone, abcde fills the limit of 5,
    // and f and g no longer fit. Sent as one string, the digit would have refused it all.
    EXPECT_EQ(name->text(), "abcde");
    log.allowEnd = false;  // the field keeps the focus
    driver.tap(mail.get());
    EXPECT_TRUE(name->isEditing());
    EXPECT_FALSE(mail->isEditing());
    // Taken off the screen, it stops editing anyway.
    name->removeFromSuperview();
    // The delegate still refuses to end editing here, but a view that has left the screen cannot
    // keep the focus. The delegate is told of the end all the same.
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_EQ(log.calls.back(), "end name");
}

TEST_F(TextFieldTest, SecureFieldsShowDots) {
    name->setSecureTextEntry(true);
    name->setText("pässword");
    // Eight dots of three bytes each, one per character: the text has eight characters but nine
    // bytes, as ä takes two.
    EXPECT_EQ(name->displayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(driver.findByText("pässword"), nullptr);
}

// The editing keys a desktop player expects, as the window sends them.
KeyEvent key(uint32_t keysym, unsigned modifiers = 0) {
    KeyEvent e;
    e.keysym = keysym;
    e.modifiers = modifiers;
    return e;
}
// The letter's own code serves as the keysym, so ctrl('v') and ctrl('V') are different events that
// have to do the same thing.
KeyEvent ctrl(char letter) { return key(uint32_t(letter), KeyEvent::kControl); }

TEST_F(TextFieldTest, EditingKeysMoveTheCaretSelectAndUseTheClipboard) {
    Pasteboard::setString("");
    ASSERT_TRUE(driver.typeText(name.get(), "brains"));
    name->keyDown(key(KeyEvent::kHome));
    name->insertText("more ");
    EXPECT_EQ(name->text(), "more brains");
    // Home put the caret at 0 and the five inserted characters moved it along, so it stands before
    // "brains".
    EXPECT_EQ(name->caret(), 5u);
    name->keyDown(key(KeyEvent::kEnd));
    name->keyDown(key(KeyEvent::kLeft, KeyEvent::kShift));
    name->keyDown(key(KeyEvent::kLeft, KeyEvent::kShift));
    // End puts the caret at 11, and two steps left with Shift stretch the selection over the last
    // two letters, "ns".
    EXPECT_EQ(name->selectionLength(), 2u);
    name->keyDown(ctrl('c'));
    EXPECT_EQ(Pasteboard::string(), "ns");
    name->insertText("é");  // typing replaces the selection
    EXPECT_EQ(name->text(), "more braié");
    // Steps over the whole é, so the caret lands between i and é: backspace then takes the i and
    // delete takes the é.
    name->keyDown(key(KeyEvent::kLeft));
    name->keyDown(key(KeyEvent::kBackSpace));  // the character before the caret, not the last one
    EXPECT_EQ(name->text(), "more braé");
    name->keyDown(key(KeyEvent::kDelete));  // a whole two-byte character after the caret
    EXPECT_EQ(name->text(), "more bra");

    name->keyDown(ctrl('a'));
    // The selection is counted in bytes, like the size of the string.
    EXPECT_EQ(name->selectionLength(), name->text().size());
    name->keyDown(ctrl('x'));
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(Pasteboard::string(), "more bra");
    name->keyDown(ctrl('v'));
    name->keyDown(ctrl('V'));  // with Caps Lock
    // The first paste leaves the caret behind its text, so the second is added after it.
    EXPECT_EQ(name->text(), "more bramore bra");

    // Pasted text is typed text: line feeds and control characters stay out, the delegate decides.
    Pasteboard::setString("line\none\x07 2");
    name->keyDown(ctrl('a'));
    name->keyDown(ctrl('v'));
    EXPECT_EQ(name->text(), "lineone 2");
    log.allowDigits = false;
    name->keyDown(ctrl('a'));
    name->keyDown(ctrl('v'));
    // The 2 in the pasted text is enough for the delegate to refuse, and the selected text is not
    // removed either.
    EXPECT_EQ(name->text(), "lineone 2") << "refused as a whole";

    // A secure field lets nothing out.
    mail->setSecureTextEntry(true);
    ASSERT_TRUE(driver.typeText(mail.get(), "secret"));
    mail->keyDown(ctrl('a'));
    mail->keyDown(ctrl('c'));
    mail->keyDown(ctrl('x'));
    // The clipboard still holds the raw string set earlier, line feed and control character
    // included: neither copy nor cut wrote to it, and the cut removed nothing.
    EXPECT_EQ(Pasteboard::string(), "line\none\x07 2");
    EXPECT_EQ(mail->text(), "secret");
    // Keys do nothing to a field that is not being edited.
    const size_t caret = name->caret(), selected = name->selectionLength();
    name->keyDown(key(KeyEvent::kHome));
    name->keyDown(ctrl('x'));
    EXPECT_EQ(name->caret(), caret);
    EXPECT_EQ(name->selectionLength(), selected);
    EXPECT_EQ(name->text(), "lineone 2");
}

TEST_F(TextFieldTest, ATextViewSelectsAllCopiesCutsAndPastes) {
    auto text = make<TextView>(Rect(0, 150, 200, 60));
    controller->view()->addSubview(text);
    ASSERT_TRUE(text->becomeFirstResponder());
    // Unlike the single-line field, a text view keeps the line feed.
    text->insertText("brains\nmore");
    Pasteboard::setString("kept");
    text->keyDown(ctrl('c'));  // nothing selected: nothing copied
    EXPECT_EQ(Pasteboard::string(), "kept");
    text->keyDown(ctrl('a'));
    EXPECT_TRUE(text->isAllSelected());
    text->keyDown(ctrl('c'));
    EXPECT_EQ(Pasteboard::string(), "brains\nmore");
    text->insertText("new");
    // Typing replaces everything while all is selected. The caret then stands after "new", which
    // is why the paste below is added at the end.
    EXPECT_EQ(text->text(), "new");
    text->keyDown(ctrl('v'));
    EXPECT_EQ(text->text(), "newbrains\nmore");
    text->keyDown(ctrl('a'));
    text->keyDown(ctrl('x'));
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(Pasteboard::string(), "newbrains\nmore");
}

}  // namespace
}  // namespace gw
