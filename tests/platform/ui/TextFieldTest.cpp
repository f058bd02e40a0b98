#include <gtest/gtest.h>

#include "platform/ui/TextField.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

struct FieldLog : TextFieldDelegate {
    std::vector<std::string> calls;
    bool allowDigits = true, allowEnd = true;
    bool textFieldShouldBeginEditing(TextField&) override { return true; }
    void textFieldDidBeginEditing(TextField& f) override { calls.push_back("begin " + f.placeholder()); }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidEndEditing(TextField& f) override { calls.push_back("end " + f.placeholder()); }
    bool textFieldShouldChangeCharacters(TextField&, size_t, size_t, const std::string& r) override {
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
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin name", "end name", "begin mail"}));
    EXPECT_EQ(name->text(), "Ann ");
    mail->insertText("\x01\xC3");  // control characters and broken bytes are dropped
    EXPECT_EQ(mail->text(), "a@b");
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(log.calls.back(), "end mail");
    EXPECT_FALSE(driver.pressReturn());
    name->insertText("x");  // not editing: ignored
    EXPECT_EQ(name->text(), "Ann ");
}

TEST_F(TextFieldTest, TheDelegateAndTheLengthLimitCanRefuse) {
    log.allowDigits = false;
    name->setMaxLength(5);
    driver.typeText(name.get(), "ab1cdefg");
    EXPECT_EQ(name->text(), "abcde");
    log.allowEnd = false;  // the field keeps the focus
    driver.tap(mail.get());
    EXPECT_TRUE(name->isEditing());
    EXPECT_FALSE(mail->isEditing());
    // Taken off the screen, it stops editing anyway.
    name->removeFromSuperview();
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_EQ(log.calls.back(), "end name");
}

TEST_F(TextFieldTest, SecureFieldsShowDots) {
    name->setSecureTextEntry(true);
    name->setText("pässword");
    EXPECT_EQ(name->displayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    EXPECT_EQ(driver.findByText("pässword"), nullptr);
}

}  // namespace
}  // namespace gw
