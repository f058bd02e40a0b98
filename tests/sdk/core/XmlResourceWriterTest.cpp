// The resource writer: its exact text, its reading back by our reply reader, and its reading by an
// independent XML parser (expat), which must see the very texts the resources hold.

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWXmlResourceWriter.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "tests/sdk/core/ResourceFixtures.h"

namespace gw {
namespace {

using testing::FixturePlayer;
using testing::FixtureScore;

// Begins every written document with no line break after it, so expected texts are simply appended
// to it.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

Ref<FixtureScore> score(const char* id, int64_t value) {
    auto s = make<FixtureScore>();
    // A null id leaves the resource without one, which is written as an empty id element.
    if (id) s->setResourceId(std::string(id));
    s->setValue(value);
    return s;
}

// Fills every field, with a score in best and two different classes in friends, so one document
// covers each kind of field. The first friend keeps its defaults to show how unset values are
// written.
Ref<FixturePlayer> player() {
    auto p = make<FixturePlayer>();
    p->setResourceId(std::string("12"));
    p->setName("Ann");
    p->setLevel(-3);
    p->setCoins(40);
    p->setOnline(true);
    p->setRating(2.5);
    // This many seconds after 1970 is 2009-03-01T12:30:05Z, the text expected in joined_at.
    p->setJoined(Date::fromSecondsSince1970(1235910605.0));
    p->setSecret("never written");
    p->best = score("70", 1200);
    p->friends = {make<FixturePlayer>(), score("3", 5)};
    return p;
}

// (element path, text) of every element that holds text, as expat reports them.
std::vector<std::pair<std::string, std::string>> expatTexts(const std::string& xml, bool& wellFormed) {
    // The expat callbacks are plain function pointers and cannot capture, so what they share lives
    // here and reaches them through the user data pointer.
    struct State {
        std::vector<std::string> path;
        std::string text;
        std::vector<std::pair<std::string, std::string>> out;
    } state;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(
        parser,
        [](void* d, const XML_Char* name, const XML_Char**) {
            auto* s = static_cast<State*>(d);
            s->path.emplace_back(name);
            // Text is cleared at start tags as well as end tags, so only text since the last tag
            // is reported: <a>x<b>y</b></a> gives /a/b with y and drops x.
            s->text.clear();
        },
        [](void* d, const XML_Char*) {
            auto* s = static_cast<State*>(d);
            // The path is joined from the elements still open, so this must happen before pop_back
            // removes the one that is ending.
            std::string joined;
            for (const std::string& p : s->path) joined += "/" + p;
            if (!s->text.empty()) s->out.emplace_back(joined, s->text);
            s->text.clear();
            s->path.pop_back();
        });
    XML_SetCharacterDataHandler(parser, [](void* d, const XML_Char* text, int length) {
        // expat may deliver one run of text in several pieces, none of them zero-terminated, so
        // each is appended by its length.
        static_cast<State*>(d)->text.append(text, static_cast<size_t>(length));
    });
    // The final 1 says that no more input follows, so an element left open at the end counts as an
    // error.
    wellFormed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return state.out;
}

// Pins the whole text: the id first, then the fields in the order the data map adds them. best is
// named after its field, while entries of friends are named by their own getResourceName. The
// default player still writes its simple fields, an empty id and an empty friends list, but has no
// best element because that reference is null.
TEST(XmlResourceWriterTest, WritesTheFieldsWithGettersInMapOrderOnOneLine) {
    EXPECT_EQ(player()->toResourceArrayXml(),
              std::string(kDeclaration) +
                  "<resources><player><id>12</id><name>Ann</name><level>-3</level><coins>40</coins>"
                  "<online>true</online><rating>2.5</rating><joined_at>2009-03-01T12:30:05Z</joined_at>"
                  "<best><id>70</id><value>1200</value></best>"
                  "<friends><player><id></id><name></name><level>0</level><coins>0</coins><online>false</online>"
                  "<rating>0</rating><joined_at>1970-01-01T00:00:00Z</joined_at><friends></friends></player>"
                  "<score><id>3</id><value>5</value></score></friends>"
                  "</player></resources>");
}

TEST(XmlResourceWriterTest, EdgeShapes) {
    std::vector<std::string> log;
    // The sink refers to a local vector, so it has to be removed before this test returns.
    setLogSink([&](std::string_view l) { log.emplace_back(l); });
    // The class name appears in the log line checked below, so renaming it changes the expected
    // message.
    class Forgetful : public GWResource {};
    class Bare : public GWResource {
    public:
        std::string getResourceName() const override { return "bare"; }
    };
    auto nested = player();
    nested->best = nullptr;
    // The list has one entry, but a null one, so friends is still written and holds nothing.
    nested->friends = {nullptr};
    struct Case {
        const char* what;
        GWXmlResourceWriter::ResourceList resources;
        std::string xml;
    };
    const Case cases[] = {
        {"an empty list", {}, "<resources></resources>"},
        {"a resource without id", {score(nullptr, 1)}, "<resources><score><id></id><value>1</value></score></resources>"},
        {"a class without a data map writes only its id", {make<Bare>()}, "<resources><bare><id></id></bare></resources>"},
        {"a class without an element name is left out", {make<Forgetful>(), score("1", 1)},
         "<resources><score><id>1</id><value>1</value></score></resources>"},
        {"two resources in list order", {score("1", 1), score("2", 2)},
         "<resources><score><id>1</id><value>1</value></score><score><id>2</id><value>2</value></score></resources>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GWXmlResourceWriter::xmlStringFromResources(c.resources), kDeclaration + c.xml);
    }
    // No nested resource is written as none, and a list entry that is not a resource is left out.
    const std::string xml = nested->toResourceArrayXml();
    EXPECT_EQ(xml.find("<best>"), std::string::npos);
    EXPECT_NE(xml.find("<friends></friends>"), std::string::npos);
    setLogSink(nullptr);
    // Searches for the line instead of comparing the whole log, so other messages do not matter
    // here.
    EXPECT_NE(std::find(log.begin(), log.end(), "Controller 'Forgetful' forgot to override 'getResourceName'"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Controller 'Bare' forgot to override 'getDataMap'"), log.end());
}

// Markup characters, a carriage return, non-ASCII text and an entity-looking text come back exactly,
// both through our reader and through expat; XML has no form for other control characters, which
// are left out rather than making the whole file unreadable.
TEST(XmlResourceWriterTest, TextComesBackExactlyThroughOurReaderAndExpat) {
    // Each piece tests one risk: the closing tag could end the element early, "&amp;" must not
    // come back as a bare "&", an XML parser turns a raw carriage return into a line feed, and
    // "]]>" may not stand unescaped in text.
    const std::string hostile = "a<b>&c</name><x>&amp; \"q\" 'r'\r\n\tz \xC3\xA9\xE2\x82\xAC ]]>";
    auto p = player();
    // The control character is added to the input only, so the expected text is the same string
    // without it.
    p->setName(hostile + '\x01');
    p->best = nullptr;
    p->friends.clear();
    const std::string xml = p->toResourceArrayXml();

    bool wellFormed = false;
    auto texts = expatTexts(xml, wellFormed);
    ASSERT_TRUE(wellFormed) << xml;
    ASSERT_GE(texts.size(), 2u);
    // The id is written first and takes index 0, which puts the name at index 1.
    EXPECT_EQ(texts[1], std::make_pair(std::string("/resources/player/name"), hostile));

    auto map = testing::fixtureNameMap();
    auto series = GWResource::resourcesFromXml(GWXmlDocument::xmlDocumentWithString(xml).get(), map.get());
    ASSERT_EQ(series->count(), 1u);
    auto back = dynamicRefCast<FixturePlayer>(series->objectAtIndex(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), hostile);
}

// A reply read, written, read again and written again: the two texts are the same and the second
// reading holds every written field of the first.
TEST(XmlResourceWriterTest, RoundTripThroughTheReader) {
    auto map = testing::fixtureNameMap();
    // The reply holds things the writer will not reproduce: the header, the secret, the unknown
    // element and the stranger among the friends. It also lacks level and gives online as 1, so it
    // cannot be compared with the written text; only the two written texts can.
    const std::string reply =
        "<resources><pagination_header><total_pages>2</total_pages></pagination_header>"
        "<player><id>5</id><secret>s</secret><name>Bea</name><coins>9</coins><online>1</online>"
        "<rating>-0.125</rating><joined_at>2020-02-29T23:59:59Z</joined_at><unknown><player/></unknown>"
        "<best><id>8</id><value>-7</value></best>"
        "<friends><player><id>6</id><name>Cy</name></player><stranger/><score><id>9</id></score></friends></player>"
        "<score><id>4</id><value>12</value></score></resources>";
    auto first = GWResource::resourcesFromXml(GWXmlDocument::xmlDocumentWithString(reply).get(), map.get());
    // The player and the score count; the header and the player inside the unknown element do not.
    ASSERT_EQ(first->count(), 2u);
    const std::string written = GWResource::resourcesToXml(first->objects());
    auto second = GWResource::resourcesFromXml(GWXmlDocument::xmlDocumentWithString(written).get(), map.get());
    ASSERT_EQ(second->count(), 2u);
    // Values missing from the reply, such as level, were written as defaults the first time, so
    // they must come back and be written the same again.
    EXPECT_EQ(GWResource::resourcesToXml(second->objects()), written);

    auto p = dynamicRefCast<FixturePlayer>(second->objectAtIndex(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->resourceId(), "5");
    EXPECT_EQ(p->name(), "Bea");
    EXPECT_EQ(p->coins(), 9u);
    EXPECT_TRUE(p->online());
    EXPECT_EQ(p->rating(), -0.125);
    // One second before 2020-03-01 in UTC, so the leap day has to be counted to reach this number.
    EXPECT_EQ(p->joined().secondsSince1970, 1583020799.0);
    EXPECT_EQ(p->secret, "") << "a field without getter is read but never written";
    auto best = dynamicRefCast<FixtureScore>(p->best);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->resourceId(), "8");
    EXPECT_EQ(best->value(), -7);
    // The stranger has no entry in the name map and leaves no gap, so Cy and the score are at 0
    // and 1.
    ASSERT_EQ(p->friends.size(), 2u);
    EXPECT_EQ(dynamicRefCast<FixturePlayer>(p->friends[0])->name(), "Cy");
    EXPECT_EQ(dynamicRefCast<FixtureScore>(p->friends[1])->resourceId(), "9");
    EXPECT_EQ(dynamicRefCast<FixtureScore>(second->objectAtIndex(1))->value(), 12);
}

// A resource that holds itself is written down to the nesting limit and no further.
TEST(XmlResourceWriterTest, SelfContainingResourceStopsAtTheNestingLimit) {
    setLogSink([](std::string_view) {});
    auto p = player();
    // The player now holds a reference to itself, so each level of writing meets the same player
    // again.
    p->friends = {p};
    const std::string xml = p->toResourceArrayXml();
    p->friends.clear();  // breaks the cycle so the player can go
    setLogSink(nullptr);
    size_t players = 0;
    for (size_t at = xml.find("<player>"); at != std::string::npos; at = xml.find("<player>", at + 1)) ++players;
    // The outermost player is at depth 0 and is not nested itself, so depths 0 to kMaxNesting give
    // one start tag each.
    EXPECT_EQ(players, static_cast<size_t>(GWResource::kMaxNesting) + 1);
    bool wellFormed = false;
    // Only the verdict matters here: stopping at the limit must still close every element already
    // opened.
    expatTexts(xml, wellFormed);
    EXPECT_TRUE(wellFormed);
}

TEST(ResourceOverridablesTest, MissingServiceIsReportedAndAnswersNone) {
    class Forgetful : public GWResource {};
    std::vector<std::string> log;
    setLogSink([&](std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(make<Forgetful>()->getService(), "");
    setLogSink(nullptr);
    // Compares the whole log, so a second message would fail the test as well.
    EXPECT_EQ(log, std::vector<std::string>{"Controller 'Forgetful' forgot to override 'getService'"});
}

}  // namespace
}  // namespace gw
