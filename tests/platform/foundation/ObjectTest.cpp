/*
 * Checks the reference counting behind Ref, class names without their namespace, and creation of
 * objects by registered name.
 */
#include <gtest/gtest.h>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Object.h"

namespace gw {
namespace {

// Counts its own deletion in the caller's integer. The null default lets it be made without
// arguments, as the registry does.
struct Tracked : Object {
    explicit Tracked(int* deaths = nullptr) : deaths(deaths) {}
    ~Tracked() override {
        if (deaths) ++*deaths;
    }
    int* deaths;
};

TEST(ObjectTest, LastReleaseDeletes) {
    int deaths = 0;
    {
        Ref<Tracked> a = make<Tracked>(&deaths);
        EXPECT_EQ(a->retainCount(), 1);
        Ref<Tracked> b = a;
        EXPECT_EQ(a->retainCount(), 2);
        // Moving hands the reference over, even to a Ref of the base class: the count stays 2 and
        // b is left empty.
        Ref<Object> c = std::move(b);
        EXPECT_EQ(a->retainCount(), 2);
        EXPECT_FALSE(b);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(ObjectTest, ClassNameHasNoNamespace) {
    Ref<Object> t = make<Tracked>();
    EXPECT_EQ(t->className(), "Tracked");
}

TEST(ObjectTest, RegistryCreatesByName) {
    static ClassRegistrar<Tracked> registrar("TrackedForTest");
    Ref<Object> made = ClassRegistry::create("TrackedForTest");
    ASSERT_TRUE(made);
    EXPECT_TRUE(dynamicRefCast<Tracked>(made));
    EXPECT_EQ(made->retainCount(), 1);
    EXPECT_FALSE(ClassRegistry::create("NoSuchClass"));
}

}  // namespace
}  // namespace gw
