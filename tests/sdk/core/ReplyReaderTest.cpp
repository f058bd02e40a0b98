/*
 * Parses XML replies from strings and checks the objects, headers and notices that come out. The
 * fixture's name map turns an element name into a class name, the registrars turn that into a
 * class, and the class's data map says which setter receives which child element. Server notices
 * take another way, through a handler set for the whole process. That handler and the log sink
 * some tests install capture local state, so both have to be cleared before that state goes away.
 * The last test needs no XML and checks what a resource without overrides answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/kernel/xml/GWXmlDocument.h"

namespace gw {
namespace {

class TestScore : public GWResource {
public:
    std::string getResourceName() const override { return "high_score"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        // Built on the first call and then shared by all instances, so the setters must work on
        // the resource they are given and not on one captured here.
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("score", &TestScore::setScore);
            return m;
        }();
        return map;
    }
    void setScore(const std::string& s) { score = s; }
    std::string score;
};

class TestUser : public GWResource {
public:
    std::string getResourceName() const override { return "user"; }
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("name", &TestUser::setName);
            // The prefix in setOtherName would give this entry away if it were ever used in place
            // of the first.
            m->addField("name", &TestUser::setOtherName);  // a second description never wins
            // A single nested resource is built from the class named here, whatever the name map
            // says about its element.
            m->addNestedResourceField(
                "best", [](GWResource& r, const auto& v) { static_cast<TestUser&>(r).best = v.resource; },
                "TestScore");
            // No class is named, so each member is resolved by its own element name; one list may
            // therefore mix users and scores.
            m->addNestedResourceArrayField(
                "friends", [](GWResource& r, const auto& v) {
                    auto& u = static_cast<TestUser&>(r);
                    u.friends = v.list;
                    u.friendsSet = true;
                });
            return m;
        }();
        return map;
    }
    void setName(const std::string& s) { name = s; }
    void setOtherName(const std::string& s) { name = "wrong:" + s; }
    std::string name;
    Ref<GWResource> best;
    std::vector<Ref<Object>> friends;
    // Tells an empty list that was handed over apart from a setter that never ran; friends alone
    // looks the same in both cases.
    bool friendsSet = false;
};

// Has no resource name of its own, because notices are built from the class name given to the
// handler and not found by element name.
class TestNotice : public GWResource {
public:
    GWPointer<GWResourceDataMap> getDataMap() const override {
        static GWPointer<GWResourceDataMap> map = [] {
            GWPointer<GWResourceDataMap> m(new GWResourceDataMap);
            m->addField("text", [](GWResource& r, const auto& v) { static_cast<TestNotice&>(r).text = v.text; });
            return m;
        }();
        return map;
    }
    std::string text;
};

const ClassRegistrar<TestScore> kScore("TestScore");
const ClassRegistrar<TestUser> kUser("TestUser");
const ClassRegistrar<TestNotice> kNotice("TestNotice");

class ReplyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = GWPointer<GWResourceNameMap>(new GWResourceNameMap);
        map->addResource("user", "TestUser");
        map->addResource("high_score", "TestScore");
        map->addResource("server_notification", "TestUser");  // must not be used for notices
        // The lambda holds a pointer to this fixture, which is why TearDown has to clear the
        // handler.
        GWResource::setServerNotificationHandler(
            "TestNotice", [this](const Ref<GWResource>& n) { notices.push_back(dynamicRefCast<TestNotice>(n)); });
    }
    void TearDown() override { GWResource::setServerNotificationHandler({}, nullptr); }

    // The document is released on return, so the series must own everything the tests read from
    // it.
    Ref<GWPaginatedSeries> read(const std::string& xml) {
        auto doc = GWXmlDocument::xmlDocumentWithString(xml);
        return GWResource::resourcesFromXml(doc.get(), map.get());
    }
    // Gives null for an object of another class, which lets tests check the type and the value
    // through one call.
    static TestUser* user(const Ref<Object>& o) { return dynamic_cast<TestUser*>(o.get()); }

    GWPointer<GWResourceNameMap> map;
    std::vector<Ref<TestNotice>> notices;
};

TEST_F(ReplyReaderTest, PlainReplyWithHeaderMetaDataAndNotice) {
    // Mixes what a page may contain with elements no map knows: shoe_size, mystery and unknown are
    // skipped whole, so user 99 inside the last of them never surfaces.
    auto series = read(
        "<resources>"
        "<user><id>7</id><name>ann</name><shoe_size>9</shoe_size><name>bea</name>"
        "<best><id>70</id><score>1200</score></best>"
        "<friends><user><id>8</id></user><mystery/><high_score><id>3</id></high_score></friends></user>"
        "<pagination_header><current_page>1</current_page><total_pages>4</total_pages></pagination_header>"
        "<unknown><user><id>99</id></user></unknown>"
        "<server_notification><text>Welcome back</text></server_notification>"
        "<table_meta_data><high_score><id>1</id><score>5</score></high_score></table_meta_data>"
        "<user><id>9</id><id>10</id></user>"
        "</resources>");
    // Only the two users directly under the root count; header, notice and table data are taken
    // out of the list.
    ASSERT_EQ(series->count(), 2u);
    TestUser* ann = user(series->objectAtIndex(0));
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->resourceId(), "7");
    EXPECT_EQ(ann->name, "bea") << "a field given twice: the last one wins";
    ASSERT_TRUE(ann->best);
    EXPECT_EQ(ann->best->resourceId(), "70");
    EXPECT_EQ(dynamic_cast<TestScore*>(ann->best.get())->score, "1200");
    // Three members were sent; the unknown one is dropped and the others keep their order.
    ASSERT_EQ(ann->friends.size(), 2u);
    EXPECT_TRUE(user(ann->friends[0]));
    EXPECT_TRUE(dynamic_cast<TestScore*>(ann->friends[1].get()));
    EXPECT_EQ(user(series->objectAtIndex(1))->resourceId(), "9") << "the first id is the id";

    ASSERT_TRUE(series->header());
    EXPECT_EQ(series->header()->totalPages(), 4u);
    ASSERT_TRUE(series->tableMetaDataObjects());
    ASSERT_EQ(series->tableMetaDataObjects()->size(), 1u);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->text, "Welcome back");
    // The value for a series that came from no HTTP response, as here, where the text was read
    // directly.
    EXPECT_EQ(series->httpResponseStatusCode(), -1);
}

TEST_F(ReplyReaderTest, SectionedReply) {
    auto series = read(
        "<resource_sections>"
        "<table_meta_data><user><id>1</id></user></table_meta_data>"
        "<resource_section><name>Friends</name><identifier>friends</identifier>"
        "<resources><user><id>2</id></user>"
        "<pagination_header><current_page>1</current_page><total_pages>1</total_pages></pagination_header>"
        "</resources></resource_section>"
        "<resource_section><resources/></resource_section>"
        "</resource_sections>");
    // Each section is one object of the outer series and carries its own page. The pagination
    // header sits inside the first section's resources and so belongs to that page, not to the
    // outer series.
    ASSERT_EQ(series->count(), 2u);
    EXPECT_FALSE(series->header());
    ASSERT_TRUE(series->tableMetaDataObjects());
    EXPECT_EQ(series->tableMetaDataObjects()->size(), 1u);
    auto* first = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(0).get());
    auto* second = dynamic_cast<GWTableSectionDescription*>(series->objectAtIndex(1).get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->title(), "Friends");
    EXPECT_EQ(first->identifier(), "friends");
    ASSERT_EQ(first->page()->count(), 1u);
    // Page 1 of 1, hence the last.
    EXPECT_TRUE(first->page()->header()->isLastPageLoaded());
    // A missing name stays without a value and does not turn into an empty string; the section
    // still has a page, though an empty one.
    EXPECT_EQ(second->title(), std::nullopt);
    EXPECT_EQ(second->page()->count(), 0u);
    EXPECT_EQ(read("<resource_sections/>")->count(), 0u);
}

TEST_F(ReplyReaderTest, EmptyBrokenAndUnknownRepliesGiveWhatCouldBeRead) {
    const char* replies[] = {
        "", "not xml at all", "<resources/>", "<error>boom</error>", "<resources><user><id>5</id><name>x",
        "<resources><pagination_header><total_pages>-3</total_pages></pagination_header></resources>",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        auto series = read(reply);
        // A loose bound that fits every reply in the table; the call must return a series in each
        // case, even for text that is not XML.
        EXPECT_LE(series->count(), 1u);
        if (series->header()) {
            // The count is unsigned, so the -3 in the last reply has to read as 0 and not wrap
            // round to a huge number.
            EXPECT_EQ(series->header()->totalPages(), 0u);
        }
    }
    // A reply cut short leaves the cursor inside the open elements: nothing half-read is handed on as
    // if it were the whole page.
    EXPECT_EQ(read("<resources><user><id>5</id><name>x")->count(), 0u);
    // The result is used without a check: even a null document yields an empty series and not a
    // null one.
    EXPECT_EQ(GWResource::resourcesFromXml(nullptr, map.get())->count(), 0u);
    // Without a name map no element can be matched to a class. The temporary document lives until
    // the whole expression ends, so the raw pointer stays valid during the call.
    EXPECT_EQ(GWResource::resourcesFromXml(GWXmlDocument::xmlDocumentWithString("<resources><user/></resources>").get(),
                                           nullptr)
                  ->count(),
              0u);
}

TEST_F(ReplyReaderTest, NestedListOfUnknownMembersIsEmptyButSet) {
    auto series = read("<resources><user><friends><stranger/></friends></user></resources>");
    TestUser* u = user(series->objectAtIndex(0));
    ASSERT_TRUE(u);
    EXPECT_TRUE(u->friendsSet);
    EXPECT_TRUE(u->friends.empty());
}

TEST_F(ReplyReaderTest, DeepSelfNestingIsCutOffNotFollowedForever) {
    std::string xml = "<resources><user>";
    for (int i = 0; i < 500; ++i) xml += "<friends><user>";
    for (int i = 0; i < 500; ++i) xml += "</user></friends>";
    xml += "</user></resources>";
    // Keeps whatever the reader logs about this input out of the test output until the sink is put
    // back.
    setLogSink([](std::string_view) {});
    auto series = read(xml);
    setLogSink(nullptr);
    // The user at the top is still delivered; only the levels beyond the limit are lost.
    ASSERT_EQ(series->count(), 1u);
    int depth = 0;
    // Follows the first friend down and counts the steps. The outermost user is depth 0, and the
    // walk ends at the user whose list was left empty by the limit, far short of the 500 levels
    // sent.
    for (TestUser* u = user(series->objectAtIndex(0)); u && !u->friends.empty(); u = user(u->friends[0])) ++depth;
    EXPECT_EQ(depth, GWResource::kMaxNesting);
}

// Overrides nothing, so that every call below reaches the base class.
class Forgetful : public GWResource {};

TEST(ResourceOverridablesTest, MissingOverridesAreReportedAndAnswerEmpty) {
    std::vector<std::string> lines;
    // Copies each line, since the view is only good for the duration of the call.
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    auto r = make<Forgetful>();
    EXPECT_EQ(r->getResourceName(), "");
    EXPECT_TRUE(r->getDataMap()->fields().empty());
    EXPECT_EQ(r->getResourceDiscoveredNotification(), "");
    // The sink refers to the local vector, so it must be gone before the test returns.
    setLogSink(nullptr);
    // One line for each of the three calls, in their order; the text names the class of the
    // object, not the base class that answers.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Controller 'Forgetful' forgot to override 'getResourceName'");
}

}  // namespace
}  // namespace gw
