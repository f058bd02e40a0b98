// Typed fields of resources read from replies: numbers, flags, dates and text reach their setters
// converted as the platform's strings convert text (the leading number, a flag's first letter); a
// date that is not one gives no date and is logged; the reader carries on with the next field.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResourceFieldCodec.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "tests/sdk/core/ResourceFixtures.h"

namespace gw {
namespace {

using testing::FixturePlayer;

class ResourceFieldsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogSink([this](std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override { setLogSink(nullptr); }

    // The first player of a reply holding `fields` inside one player element.
    Ref<FixturePlayer> readPlayer(const std::string& fields) {
        auto doc = GWXmlDocument::xmlDocumentWithString("<resources><player>" + fields + "</player></resources>");
        auto series = GWResource::resourcesFromXml(doc.get(), map.get());
        if (series->count() != 1) return nullptr;
        return dynamicRefCast<FixturePlayer>(series->objectAtIndex(0));
    }

    GWPointer<GWResourceNameMap> map = testing::fixtureNameMap();
    std::vector<std::string> log;
};

TEST_F(ResourceFieldsTest, TypedFieldsAreConvertedFromTheirText) {
    auto p = readPlayer(
        "<id>7</id><name> Ann &amp; Bea </name><level>-12</level><coins>18446744073709551615</coins>"
        "<online>\n  TRUE\n</online><rating>4.25e1</rating><joined_at>2009-03-01T12:30:05Z</joined_at>"
        "<secret></secret>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->resourceId(), "7");
    EXPECT_EQ(p->name(), " Ann & Bea ") << "text is taken as it stands, spaces included";
    EXPECT_EQ(p->level(), -12);
    EXPECT_EQ(p->coins(), UINT64_MAX);
    EXPECT_TRUE(p->online()) << "indentation around a value is not part of it";
    EXPECT_EQ(p->rating(), 42.5);
    EXPECT_EQ(p->joined().secondsSince1970, 1235910605.0);
    EXPECT_EQ(p->secret, "");
    EXPECT_TRUE(log.empty());
}

// Every text gives a value: a number is the one the text begins with, a flag is told by its first
// letter, and a number beyond its field's range is the nearest one the field holds.
TEST_F(ResourceFieldsTest, TextIsReadAsThePlatformReadsIt) {
    struct Case {
        const char* field;
        const char* text;
        std::string expected;  // the field's value, written back
    };
    const Case cases[] = {
        {"level", "3.0", "3"},          {"level", "+5", "5"},          {"level", "12 points", "12"},
        {"level", "  -7x", "-7"},       {"level", "", "0"},            {"level", "abc", "0"},
        {"level", "0x10", "0"},         {"level", "- 4", "0"},         {"level", "2147483648", "2147483647"},
        {"level", "-99999999999", "-2147483648"},                      {"coins", "18446744073709551616", "18446744073709551615"},
        {"coins", "-1", "0"},           {"coins", "42.9", "42"},       {"online", "true", "true"},
        {"online", "Yes", "true"},      {"online", " t", "true"},      {"online", "2", "true"},
        {"online", "007", "true"},      {"online", "-1", "true"},      {"online", "false", "false"},
        {"online", "no", "false"},      {"online", "0", "false"},      {"online", "00", "false"},
        {"online", "", "false"},        {"online", "maybe", "false"},  {"online", "0.5", "false"},
        {"rating", "4.25e1", "42.5"},   {"rating", "2.5 stars", "2.5"},{"rating", "4,5", "4"},
        {"rating", ".5", "0.5"},        {"rating", "-1e", "-1"},       {"rating", "nan", "0"},
        {"rating", "inf", "0"},         {"rating", "", "0"},           {"rating", "1e999", "1.7976931348623157e+308"},
        {"rating", "-1e999", "-1.7976931348623157e+308"},              {"rating", "1e-999", "0"},
    };
    for (const Case& c : cases) {
        const std::string field = c.field;
        SCOPED_TRACE(field + " = \"" + c.text + "\"");
        // Another value first: the text replaces it, whatever it is.
        const std::string before = field == "online" ? "true" : "3";
        auto p = readPlayer("<" + field + ">" + before + "</" + field + "><" + field + ">" + c.text + "</" + field +
                            "><name>after</name>");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name(), "after");
        std::string value = field == "level"    ? GWResourceFieldCodec<int32_t>::toText(p->level())
                            : field == "coins"  ? GWResourceFieldCodec<uint64_t>::toText(p->coins())
                            : field == "online" ? GWResourceFieldCodec<bool>::toText(p->online())
                                                : GWResourceFieldCodec<double>::toText(p->rating());
        EXPECT_EQ(value, c.expected);
    }
    EXPECT_TRUE(log.empty());
}

// A date that is not one leaves the field without a date (the epoch), and says so in the log unless
// the text is empty.
TEST_F(ResourceFieldsTest, ATextThatIsNoDateGivesNone) {
    for (const char* text : {"yesterday", "2009-03-01", "2009-13-01T12:30:05Z", "2009-03-01T12:30:05Z junk", ""}) {
        SCOPED_TRACE(text);
        log.clear();
        auto p = readPlayer(std::string("<joined_at>2001-01-01T00:00:00Z</joined_at><joined_at>") + text +
                            "</joined_at><name>after</name>");
        ASSERT_TRUE(p);
        EXPECT_EQ(p->name(), "after");
        EXPECT_EQ(p->joined(), Date{});
        if (*text) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("for field \"joined_at\" of FixturePlayer is no date"), std::string::npos) << log[0];
        } else {
            EXPECT_TRUE(log.empty());
        }
    }
}

TEST_F(ResourceFieldsTest, LongUnreadableTextIsLoggedInPart) {
    ASSERT_TRUE(readPlayer("<joined_at>" + std::string(5000, '9') + "</joined_at>"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LT(log[0].size(), 200u);
}

// A name map entry whose class is not registered, or is registered but is no resource, gives
// nothing; the resources around it are still read.
TEST_F(ResourceFieldsTest, NameMapClassesThatAreNoResourcesAreSkipped) {
    class NotAResource : public Object {};
    ClassRegistry::registerClass("FixtureNotAResource", [] { return Ref<Object>(make<NotAResource>()); });
    map->addResource("ghost", "FixtureNoSuchClass");
    map->addResource("thing", "FixtureNotAResource");
    auto doc = GWXmlDocument::xmlDocumentWithString(
        "<resources><ghost><id>1</id></ghost><player><id>2</id></player><thing><id>3</id></thing></resources>");
    auto series = GWResource::resourcesFromXml(doc.get(), map.get());
    ASSERT_EQ(series->count(), 1u);
    EXPECT_EQ(dynamicRefCast<FixturePlayer>(series->objectAtIndex(0))->resourceId(), "2");
}

// The resource maps are plain kernel objects: they answer the base type record.
TEST_F(ResourceFieldsTest, MapsAnswerTheBaseTypeRecord) {
    GWPointer<GWResourceDataMap> fields(new GWResourceDataMap());
    EXPECT_EQ(map->GetRTTI(), &GWSmartObject::s_RTTI);
    EXPECT_EQ(fields->GetRTTI(), &GWSmartObject::s_RTTI);
}

// Every value a field can hold is written as text that reads back as the very same value.
TEST(ResourceFieldCodecTest, WrittenTextReadsBackAsTheSameValue) {
    for (int64_t v : {INT64_MIN, int64_t{-1}, int64_t{0}, INT64_MAX})
        EXPECT_EQ(GWResourceFieldCodec<int64_t>::fromText(GWResourceFieldCodec<int64_t>::toText(v)), v);
    for (uint32_t v : {0u, 1u, UINT32_MAX})
        EXPECT_EQ(GWResourceFieldCodec<uint32_t>::fromText(GWResourceFieldCodec<uint32_t>::toText(v)), v);
    for (double v : {0.0, -0.5, 0.1, 1.0 / 3.0, 1e-300, 1.7976931348623157e308})
        EXPECT_EQ(GWResourceFieldCodec<double>::fromText(GWResourceFieldCodec<double>::toText(v)), v);
    for (bool v : {true, false}) EXPECT_EQ(GWResourceFieldCodec<bool>::fromText(GWResourceFieldCodec<bool>::toText(v)), v);
    for (double s : {0.0, 1235910605.0, -86400.0, 4102444800.0}) {
        const Date d = Date::fromSecondsSince1970(s);
        EXPECT_EQ(GWResourceFieldCodec<Date>::fromText(GWResourceFieldCodec<Date>::toText(d)), d) << s;
    }
    EXPECT_EQ(GWResourceFieldCodec<Date>::toText(Date::fromSecondsSince1970(1235910605.0)), "2009-03-01T12:30:05Z");
}

}  // namespace
}  // namespace gw
