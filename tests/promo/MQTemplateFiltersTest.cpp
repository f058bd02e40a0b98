// The standard and promotion filters called directly, and the HTML escaping beneath "escape".

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "promo/template/MQTemplateFilters.h"
#include "promo/template/MQTemplateStandardFilters.h"
#include "promo/util/MQStringUtil.h"

namespace gw {
namespace {

// One row of the table. An empty optional in value means the filter is handed nothing, and in
// expected that it gives no answer; both differ from Value(), the null inside one row's array.
struct FilterCase {
    const char* filter;
    std::vector<std::string> args;
    std::optional<Value> value;
    std::optional<Value> expected;
};

class StandardFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(StandardFilter, Answers) {
    // The expected date texts are in UTC; in another time zone the same instant would print
    // another hour.
    setenv("TZ", "UTC", 1);
    MQTemplateStandardFilters standard;
    MQTemplateFilters promo;
    const FilterCase& c = GetParam();
    // Going through string_view compares characters, not pointers. The cast gives both branches a
    // common type, so one reference can name either filter set.
    MQTemplateFilter& f = std::string_view(c.filter) == "escape" || std::string_view(c.filter) == "json_encode"
                              ? static_cast<MQTemplateFilter&>(promo)
                              : standard;
    EXPECT_EQ(f.filterInvoked(c.filter, c.args, c.value), c.expected);
}

const Date kDate = Date::fromSecondsSince1970(1718454645.0);  // 2024-06-15 12:30:45 UTC

// A literal is split where the next letter is a hex digit, as in "\x9F" "e", or the escape would
// swallow it. Input a filter cannot use comes back unchanged, such as date_format on plain text or
// without a pattern. The emoji U+1F600 has no named entity, so it becomes its decimal number,
// 128512.
INSTANTIATE_TEST_SUITE_P(
    Table, StandardFilter,
    testing::Values(
        FilterCase{"uppercase", {}, Value("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9"), Value("STRASSE \xC3\x89T\xC3\x89")},
        FilterCase{"lowercase", {}, Value("\xC3\x89T\xC3\x89 ABC"), Value("\xC3\xA9t\xC3\xA9 abc")},
        FilterCase{"capitalized", {}, Value("hello wORLD of \xC3\xA9t\xC3\xA9"), Value("Hello World Of \xC3\x89t\xC3\xA9")},
        FilterCase{"uppercase", {}, Value(42), Value("42")},
        FilterCase{"uppercase", {}, std::nullopt, std::nullopt},
        FilterCase{"date_format", {"yyyy"}, Value(kDate), Value("2024")},
        FilterCase{"date_format", {"yyyy-MM-dd HH:mm:ss EEE"}, Value(kDate), Value("2024-06-15 12:30:45 Sat")},
        FilterCase{"date_format", {"yyyy"}, Value("not a date"), Value("not a date")},
        FilterCase{"date_format", {}, Value(kDate), Value(kDate)},
        FilterCase{"color_format", {"hex"}, Value("red"), Value("red")},
        FilterCase{"escape", {}, Value("a<b>&'\"\xE2\x80\x94\xF0\x9F\x98\x80"),
                   Value("a&lt;b&gt;&amp;&apos;&quot;&mdash;&#128512;")},
        FilterCase{"escape", {}, std::nullopt, std::nullopt},
        FilterCase{"json_encode", {}, Value::array({"a/b", Value(), 1.5}), Value("[\"a/b\",null,1.5]")},
        FilterCase{"json_encode", {}, std::nullopt, Value("null")},
        FilterCase{"json_encode", {}, Value(kDate), std::nullopt}));

TEST(StandardFilterLocale, DatesAreWrittenInTheUsersLocale) {
    setenv("TZ", "UTC", 1);
    const char* before = std::getenv("LC_ALL");
    // Copied because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = before ? before : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const auto text = MQTemplateStandardFilters().filterInvoked("date_format", {"EEEE, d. MMMM"}, Value(kDate));
    // A variable that was not set before is removed again, since an empty LC_ALL is not the same
    // as none.
    if (before) {
        setenv("LC_ALL", saved.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
    EXPECT_EQ(text, Value("Samstag, 15. Juni"));
}

TEST(MQStringUtil, HtmlEscaping) {
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString(""), "");
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString("plain ascii 123"), "plain ascii 123");
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString("\xC3\xA9"), "&#233;");
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString("\xE2\x82\xAC"), "&euro;");
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString("\xC5\x92\xCB\x86\xE2\x80\xB0\xE2\x80\xBA"),
              "&OElig;&circ;&permil;&rsaquo;");
    // E2 82 is the euro sign's sequence without its last byte, AC, so it gives two replacements;
    // FF gives one. Each is U+FFFD, decimal 65533.
    EXPECT_EQ(MQStringUtil::stringByHtmlEscapingString("a\xFF" "b\xE2\x82"), "a&#65533;b&#65533;&#65533;")
        << "bytes that are not UTF-8 become replacement characters, one per byte";
}

}  // namespace
}  // namespace gw
