/*
 * Checks how an XML reply becomes a tree of values, and that malformed, too deep or too costly
 * replies are refused. One parse() call does the work, and rootName(), rootObject() and
 * parseError() then describe that call. A refusal sets the error and leaves a null root and an
 * empty name. A null root alone does not mean failure, because an empty element gives one too, so
 * callers have to look at the result of parse() or at the error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "sdk/accounts/plaza/PZXMLHandler.h"

namespace gw {
namespace {

// The root element's name is kept apart from its value, and numbers in the reply stay texts: a uid
// element holding 1234 gives the name "uid" and the string "1234".
struct Case {
    const char* name;
    const char* xml;
    const char* rootName;
    Value root;
};

TEST(PZXMLHandler, RepliesBecomeValues) {
    // In a list, a child holding text becomes a dictionary under its own name, a child with
    // children gives its dictionary without that name, and an empty child keeps its place as null.
    // Outside a list, children share one dictionary, so equal names collide.
    const Case cases[] = {
        {"text", "<uid>1234</uid>", "uid", "1234"},
        {"whitespace kept around text", "<a>  x \n</a>", "a", "  x \n"},
        {"empty element is null", "<a/>", "a", Value()},
        {"blank text dropped", "<a>  \n\t </a>", "a", Value()},
        {"children by name",
         "<auth_getSession_response>\n  <uid>42</uid>\n  <session_key>k</session_key>\n  <expires>0</expires>\n"
         "</auth_getSession_response>",
         "auth_getSession_response", Value::dict({{"uid", "42"}, {"session_key", "k"}, {"expires", "0"}})},
        {"later sibling wins", "<r><a>1</a><a>2</a></r>", "r", Value::dict({{"a", "2"}})},
        {"list of texts", "<r list=\"true\"><a>1</a><a>2</a></r>", "r",
         Value::array({Value::dict({{"a", "1"}}), Value::dict({{"a", "2"}})})},
        {"list of records", "<r list=\"true\"><s><n>x</n></s><s/></r>", "r",
         Value::array({Value::dict({{"n", "x"}}), Value()})},
        {"list attribute must be true", "<r list=\"yes\"><a>1</a></r>", "r", Value::dict({{"a", "1"}})},
        {"empty list", "<r list=\"true\"></r>", "r", Value(Value::Array{})},
        {"mixed content keeps the children", "<r>text<a>1</a>tail</r>", "r", Value::dict({{"a", "1"}})},
        {"other attributes ignored", "<r id=\"7\"><a x=\"y\">1</a></r>", "r", Value::dict({{"a", "1"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PZXMLHandler handler;
        ASSERT_TRUE(handler.parse(c.xml)) << handler.parseError().value_or("");
        EXPECT_EQ(handler.rootName(), c.rootName);
        EXPECT_EQ(handler.rootObject(), c.root);
        EXPECT_FALSE(handler.parseError());
    }
}

TEST(PZXMLHandler, BadRepliesAreErrorsNotCrashes) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    // Well formed and one level past the limit, so only the depth check can refuse it. The text in
    // deep is never closed and would fail even without a limit.
    std::string deepClosed;
    for (size_t i = 0; i < PZXMLHandler::kMaxDepth + 1; ++i) deepClosed += "<a>";
    for (size_t i = 0; i < PZXMLHandler::kMaxDepth + 1; ++i) deepClosed += "</a>";
    // The explicit length 8 keeps the zero byte inside its document. The entity y would grow to
    // only 32 characters, so that reply must be refused without being large.
    const std::string bad[] = {
        "",
        "   ",
        "not xml at all",
        "<a><b></a>",
        "<a>unterminated",
        "<html><body>502 Bad Gateway</body>",
        std::string("<a>\0</a>", 8),
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>",
        deep,
        deepClosed,
    };
    for (const auto& xml : bad) {
        SCOPED_TRACE(xml.substr(0, 40));
        PZXMLHandler handler;
        EXPECT_FALSE(handler.parse(xml));
        EXPECT_TRUE(handler.parseError());
        // No partly built tree may be left behind for a caller to take as data.
        EXPECT_TRUE(handler.rootObject().isNull());
        EXPECT_EQ(handler.rootName(), "");
    }
}

// A reply whose values would take more than six times its bytes is refused, saying so; an element of
// many children under names in no order is read in time in proportion to them (set one by one into
// their order, 200,000 would move some ten billion entries).
TEST(PZXMLHandler, ValuesAreBoundedByTheReplyAndManyChildrenCostTheirNumber) {
    auto repeated = [](const std::string& head, const std::string& unit) {
        std::string s = head;
        while (s.size() < 400000) s += unit;
        return s;
    };
    // All three are well formed and shallow, so only the bound on values can refuse them. An empty
    // element costs 4 bytes of text, which makes about 100,000 children in the first reply.
    for (const std::string& bloated : {repeated("<r>", "<a/>") + "</r>", repeated("<r list='true'>", "<a>1</a>") + "</r>",
                                       repeated("<r>", "x<a/>") + "</r>"}) {
        PZXMLHandler handler;
        EXPECT_FALSE(handler.parse(bloated));
        EXPECT_EQ(handler.parseError().value_or(""), "the reply's values need more than 6 times its bytes");
        EXPECT_TRUE(handler.rootObject().isNull());
    }

    std::vector<int> ids(200000);
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
    // The fixed seed keeps the order the same from run to run, so a slow or failing run can be
    // repeated.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
    std::string many = "<r>";
    for (int id : ids) many += "<k" + std::to_string(id) + ">value " + std::to_string(id) + "</k" + std::to_string(id) + ">";
    // This repeats a name already used, so the count must stay at 200,000 and the later value must
    // win, even when the children are not set one by one.
    many += "<k7>again</k7></r>";
    PZXMLHandler handler;
    ASSERT_TRUE(handler.parse(many)) << handler.parseError().value_or("");
    EXPECT_EQ(handler.rootObject().size(), ids.size());
    EXPECT_EQ(handler.rootObject().get("k123456"), Value("value 123456"));
    EXPECT_EQ(handler.rootObject().get("k7"), Value("again"));
}

// The failed first call leaves an error behind; if the second did not clear it, a good reply would
// still look refused.
TEST(PZXMLHandler, ReusedHandlerStartsAfresh) {
    PZXMLHandler handler;
    EXPECT_FALSE(handler.parse("<a>"));
    ASSERT_TRUE(handler.parse("<b>1</b>"));
    EXPECT_EQ(handler.rootName(), "b");
    EXPECT_FALSE(handler.parseError());
}

}  // namespace
}  // namespace gw
