/*
 * Tests reading and writing properties by name at run time, where an object may lack the name. A
 * dotted name is walked step by step, and each step before the last must yield an object. Values
 * travel in std::any, and a failed lookup answers false or an empty value.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "sdk/core/ObjectWeakLinking.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// A class with a property that may hold no object, and a read-only one.
class Holder : public Object {
public:
    Ref<Object> child;
    // Lets a test tell a refused write from one that reached the setter.
    int setterCalls = 0;
    int size = 3;
};

const bool kDeclared = [] {
    ObjectWeakLinking::declareProperty<Holder>(
        "child", [](Holder& h) { return std::any(h.child); },
        [](Holder& h, const std::any& v) {
            ++h.setterCalls;
            // The pointer form of any_cast gives null on another type instead of throwing, so such
            // a value leaves child unchanged. The type must match exactly, which is why the tests
            // wrap a Holder as Ref<Object>.
            if (auto* r = std::any_cast<Ref<Object>>(&v)) h.child = *r;
        });
    // A null setter makes the property read-only, and trySet on it answers false.
    ObjectWeakLinking::declareProperty<Holder>("size", [](Holder& h) { return std::any(h.size); }, nullptr);
    return true;
}();

class WeakLinkingTest : public test::PlatformTest {};

TEST_F(WeakLinkingTest, NewerNameElseOlderNameOnAButton) {
    auto button = make<Button>();
    Font big = Font::boldSystem(30);
    ObjectWeakLinking::trySetElseSet(*button, "titleLabel.font", "font", std::any(big));
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 30);

    std::any value;
    EXPECT_TRUE(ObjectWeakLinking::tryGet(*button, "titleLabel.font", value));
    EXPECT_EQ(std::any_cast<Font>(value).pointSize(), 30);
    EXPECT_FALSE(ObjectWeakLinking::trySet(*button, "font", std::any(big))) << "a button has no font of its own";
    // The button lacks the first name, so the second supplies the value; when both are unknown, as
    // in the next check, the result is empty.
    EXPECT_EQ(std::any_cast<Font>(ObjectWeakLinking::tryGetElseGet(*button, "font", "titleLabel.font")).pointSize(),
              30);
    EXPECT_FALSE(ObjectWeakLinking::tryGetElseGet(*button, "font", "shadow").has_value());
}

TEST_F(WeakLinkingTest, MissingPropertiesAndEmptyStepsAnswerNo) {
    ASSERT_TRUE(kDeclared);
    auto holder = make<Holder>();
    // Filled beforehand to show that a failed tryGet leaves the output as it was.
    std::any out = std::string("untouched");
    EXPECT_FALSE(ObjectWeakLinking::tryGet(*holder, "nothing.child", out));
    EXPECT_EQ(std::any_cast<std::string>(out), "untouched");

    // a.b where a yields no object: no setter runs anywhere.
    auto inner = make<Holder>();
    EXPECT_FALSE(ObjectWeakLinking::trySet(*holder, "child.child", std::any(Ref<Object>(inner))));
    EXPECT_EQ(holder->setterCalls, 0);

    EXPECT_TRUE(ObjectWeakLinking::trySet(*holder, "child", std::any(Ref<Object>(inner))));
    EXPECT_TRUE(ObjectWeakLinking::trySet(*holder, "child.child", std::any(Ref<Object>(make<Holder>()))));
    EXPECT_EQ(inner->setterCalls, 1);
    // Walks from holder to inner to the Holder stored in inner, whose size is still the default 3.
    EXPECT_TRUE(ObjectWeakLinking::tryGet(*holder, "child.child.size", out));
    EXPECT_EQ(std::any_cast<int>(out), 3);

    EXPECT_FALSE(ObjectWeakLinking::trySet(*holder, "size", std::any(4))) << "read-only";
    EXPECT_FALSE(ObjectWeakLinking::tryGet(*holder, "size.child", out)) << "an int is not an object";
    EXPECT_FALSE(ObjectWeakLinking::tryGet(*holder, "", out));
    // The trailing dot leaves an empty last step, which names no property.
    EXPECT_FALSE(ObjectWeakLinking::trySet(*holder, "child.", std::any()));
}

}  // namespace
}  // namespace gw
