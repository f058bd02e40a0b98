// The serializer interface: keys, scopes and lists, seen through a writer that records its calls.
#include <gtest/gtest.h>

#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/kernel/GWSdbmSerializerKey.h"

namespace gw {
namespace {

TEST(SerializerKeys, CompareAndPrint) {
    GWSdbmSerializerKey root("root");
    EXPECT_STREQ(root.getAsString(), "ef20c9c2");
    EXPECT_STREQ(GWSdbmSerializerKey("a").getAsString(), "61");  // no leading zeros
    EXPECT_STREQ(GWSdbmSerializerKey(nullptr).getAsString(), "0");
    EXPECT_TRUE(root.equals(&root));
    EXPECT_TRUE(GWSdbmSerializerKey("a").lessthan(&root));

    // Equal texts at different addresses make equal keys; keys of another kind never are.
    char copy[] = "name";
    GWISerializer::StringKey a("name"), b(copy), c("other");
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(&c));
    EXPECT_TRUE(a.lessthan(&c));
    EXPECT_FALSE(c.lessthan(&a));
    EXPECT_FALSE(a.equals(&root));
}

TEST(SerializerScopes, GuardsAndUnmatchedPops) {
    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
    EXPECT_FALSE(writer->isCurrentScopeASeries());
    {
        GWISerializer::Scope none(writer.get(), nullptr, true);
        EXPECT_TRUE(writer->getActiveScopes().empty());
        GWISerializer::Scope list(writer.get(), "list", true);
        EXPECT_TRUE(writer->isCurrentScopeASeries());
        ASSERT_EQ(writer->getActiveScopes().size(), 1u);
        EXPECT_STREQ(writer->getActiveScopes()[0].key->getAsString(), "list");
    }
    EXPECT_TRUE(writer->getActiveScopes().empty());
    writer->popScope();  // refused: nothing open
    EXPECT_TRUE(writer->getActiveScopes().empty());

    // A hash travels as its unsigned value; a 64-bit long as a long long.
    GWHashedString h("root");
    long l = -5;
    writer->io("h", h);
    writer->io("l", l);
    ASSERT_EQ(writer->getParameters().size(), 2u);
    EXPECT_EQ(writer->getParameters()[0]->getValueAsString(), "4011903426");
    EXPECT_EQ(writer->getParameters()[1]->getValueAsString(), "-5");
}

}  // namespace
}  // namespace gw
