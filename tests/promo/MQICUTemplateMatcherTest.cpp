// The template matcher: how tags are cut into name, arguments, filter and filter arguments.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "promo/template/MQICUTemplateMatcher.h"
#include "promo/template/MQTemplateEngine.h"

namespace gw {
namespace {

using Strings = std::vector<std::string>;

// An empty match means no tag was found; the tests assert on it before they dereference it.
struct Found {
    std::string text;
    std::optional<MQTemplateMatch> match;
};

// Runs the matcher alone on one text. Delimiters must be set on the engine before this call,
// because the matcher is told of the engine's settings here, once, after the template is in place.
// Calling engineSettingsChanged before processTemplate would notify it while the engine still had
// its earlier template.
Found firstTag(const std::string& text, MQTemplateEngine& engine) {
    MQICUTemplateMatcher matcher(engine);
    engine.processTemplate(text, Value::dict());  // sets the engine's template (no matcher: nothing rendered)
    matcher.engineSettingsChanged();
    return {text, matcher.firstMarkerWithinRange(MQRange{0, text.size()})};
}

TEST(MQICUTemplateMatcher, ArgumentsFromString) {
    EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString("a \"b c\" 'd e' f"), (Strings{"a", "b c", "d e", "f"}));
    EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString("  "), Strings{});
    // The raw string keeps the backslashes literal, so the input really holds two escaped quotes
    // inside one quoted argument. The argument comes back as say \"hi\" with both backslashes.
    EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString(R"("say \"hi\"" x)"), (Strings{R"(say \"hi\")", "x"}))
        << "an escaped quote does not close, and its backslash stays";
    // Whatever follows an empty quoted string is dropped with it: in the first text y is lost, and
    // in the last one the non-empty "y" right after the empty pair is lost too.
    for (const char* text : {"set x \"\" y", "set x '' y", "set x \"\"", "set x ''\"y\""}) {
        EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString(text), (Strings{"set", "x"})) << "an empty quoted string ends the list: " << text;
    }
    EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString("\"\" a"), Strings{});
    // Multi-byte characters must come through whole, both bare and inside quotes: é takes two
    // bytes and € three.
    EXPECT_EQ(MQICUTemplateMatcher::argumentsFromString("\xC3\xA9t\xC3\xA9 \"\xE2\x82\xAC \xE2\x82\xAC\""),
              (Strings{"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC \xE2\x82\xAC"}));
}

// The range is start and length over the whole tag, delimiters included. A filter of nullopt means
// the tag has none.
struct TagCase {
    const char* text;
    MQRange range;
    bool isMarker;
    const char* name;
    Strings args;
    std::optional<std::string> filter;
    Strings filterArgs;
};

class MatcherTags : public testing::TestWithParam<TagCase> {};

TEST_P(MatcherTags, CutsTheTag) {
    MQTemplateEngine engine;
    const TagCase& c = GetParam();
    Found f = firstTag(c.text, engine);
    ASSERT_TRUE(f.match);
    EXPECT_EQ(f.match->range, c.range);
    EXPECT_EQ(f.match->isMarker, c.isMarker);
    EXPECT_EQ(f.match->name, c.name);
    EXPECT_EQ(f.match->args, c.args);
    EXPECT_EQ(f.match->filter, c.filter);
    EXPECT_EQ(f.match->filterArgs, c.filterArgs);
}

// The range of the first case starts at 1, after the x, and its length is 2 + 10 + 2 = 14. The two
// date_format cases show that the colon after a filter name is optional: they differ in length by
// that one byte and give the same arguments. In the case with the stray ]] the closing pair before
// any opening is passed over, and the earlier of the two tags is returned.
INSTANTIATE_TEST_SUITE_P(
    Table, MatcherTags,
    testing::Values(
        TagCase{"x[%for x in y%]", {1, 14}, true, "for", {"x", "in", "y"}, std::nullopt, {}},
        TagCase{"[%    for   x in    y   %]z", {0, 26}, true, "for", {"x", "in", "y"}, std::nullopt, {}},
        TagCase{"[[ name ]]", {0, 10}, false, "name", {}, std::nullopt, {}},
        TagCase{"[[name|uppercase]]", {0, 18}, false, "name", {}, "uppercase", {}},
        TagCase{"[[ when | date_format: \"yyyy MM\" ]]", {0, 35}, false, "when", {}, "date_format", {"yyyy MM"}},
        TagCase{"[[ when | date_format \"yyyy MM\" ]]", {0, 34}, false, "when", {}, "date_format", {"yyyy MM"}},
        TagCase{"a ]] [[ v ]] [% m %]", {5, 7}, false, "v", {}, std::nullopt, {}},
        TagCase{"[% cycle 'a b' c %]", {0, 19}, true, "cycle", {"a b", "c"}, std::nullopt, {}}));

TEST(MQICUTemplateMatcher, TagsDoNotSpanLinesAndNeedTheirEnd) {
    MQTemplateEngine engine;
    EXPECT_FALSE(firstTag("[% if\n x %]", engine).match);
    EXPECT_FALSE(firstTag("[[ open", engine).match);
}

// These delimiters are themselves regular-expression syntax: \Q and \E open and close a quoted
// stretch, and )* would close a group and repeat it. They match as plain text only if the matcher
// escapes them in a way that an embedded \E cannot end early.
TEST(MQICUTemplateMatcher, AnyDelimitersWork) {
    MQTemplateEngine engine;
    engine.markerStartDelimiter = "\\E(";
    engine.markerEndDelimiter = ")*";
    engine.filterDelimiter = "\\Q";
    Found f = firstTag("..\\E( name a \\Q f b )*..", engine);
    ASSERT_TRUE(f.match);
    EXPECT_TRUE(f.match->isMarker);
    EXPECT_EQ(f.match->name, "name");
    EXPECT_EQ(f.match->args, Strings{"a"});
    EXPECT_EQ(f.match->filter, "f");
    EXPECT_EQ(f.match->filterArgs, Strings{"b"});
}

}  // namespace
}  // namespace gw
