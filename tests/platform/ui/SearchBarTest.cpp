// The search bar as the player uses it: typing, the Search key and the editing it reports to its
// delegate.

#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/SearchBar.h"
#include "tests/platform/ui/UITest.h"

namespace gw {
namespace {

struct SearchLog : SearchBarDelegate {
    std::vector<std::string> calls;
    bool allowBegin = true;
    bool resignOnSearch = false;
    bool searchBarShouldBeginEditing(SearchBar&) override { return allowBegin; }
    void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
    void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("end"); }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("text " + text); }
    void searchBarSearchButtonClicked(SearchBar& bar) override {
        calls.push_back("search " + bar.text());
        if (resignOnSearch) bar.searchField()->resignFirstResponder();
    }
};

class SearchBarTest : public test::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        buildGameScreen();
        bar = make<SearchBar>(Rect(0, 0, 480, 0));
        bar->setFrame(Rect(0, 0, 480, bar->sizeThatFits({480, 0}).height));
        bar->setDelegate(&log);
        controller->view()->addSubview(bar);
        bar->layoutSubviews();
    }
    SearchLog log;
    Ref<SearchBar> bar;
};

TEST_F(SearchBarTest, TypingAndTheSearchKeyReachTheDelegateAndTheKeyboardStaysUntilItGoes) {
    EXPECT_EQ(bar->frame().height(), SearchBar::kHeight);
    TextField* field = bar->searchField();
    EXPECT_EQ(field->returnKeyType(), ReturnKeyType::Search);

    // With nothing typed the Search key does nothing.
    ASSERT_TRUE(driver.tap(field));
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(log.calls, std::vector<std::string>{"begin"});

    ASSERT_TRUE(driver.typeText(field, "An"));
    field->deleteBackward();
    EXPECT_EQ(bar->text(), "A");
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin", "text A", "text An", "text A", "search A"}));
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(Keyboard::isShown());

    // A delegate that takes the keyboard away on Search ends the editing.
    log.resignOnSearch = true;
    EXPECT_TRUE(driver.pressReturn());
    EXPECT_EQ(log.calls.back(), "end");
    EXPECT_FALSE(field->isEditing());

    // Text set as code sets it is not told; a delegate that refuses keeps the field from editing.
    bar->setText("Bob");
    log.allowBegin = false;
    log.calls.clear();
    driver.tap(field);
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(bar->text(), "Bob");
}

}  // namespace
}  // namespace gw
