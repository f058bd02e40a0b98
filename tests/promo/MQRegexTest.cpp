// The regular-expression wrapper beside ICU used directly (UTF-16 text, a fresh matcher, findNext):
// every match and group of a table of patterns and texts must agree, in UTF-8 offsets. Then the
// cache, the errors and misuse.

#include <gtest/gtest.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "promo/regex/MQRegex.h"

namespace gw {
namespace {

// All matches with all their groups, as ICU finds them walking the whole string; offsets in UTF-8.
std::vector<std::vector<MQRange>> icuMatches(const std::string& pattern, const std::string& text, uint32_t flags) {
    std::u16string p, t;
    // ICU counts UTF-16 units and MQRegex counts bytes. For "aé€" the entries are 0, 1, 3 and
    // finally 6.
    std::vector<size_t> utf8At;  // UTF-16 offset -> UTF-8 offset
    auto toUtf16 = [](const std::string& s, std::u16string& out, std::vector<size_t>* map) {
        size_t i = 0;
        while (i < s.size()) {
            UChar32 c;
            const size_t start = i;
            int32_t at = static_cast<int32_t>(i);
            U8_NEXT(s.data(), at, static_cast<int32_t>(s.size()), c);
            i = static_cast<size_t>(at);
            const size_t before = out.size();
            if (c < 0x10000) {
                out.push_back(static_cast<char16_t>(c));
            } else {
                // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 that surrogate pairs
                // leave out. For U+1F600, c >> 10 is 0x7D, giving 0xD83D, and the low ten bits are
                // 0x200, giving 0xDE00.
                out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
            }
            // Both halves of a surrogate pair map to the first byte of their character, so the map
            // has one entry for each UTF-16 unit.
            if (map)
                for (size_t k = before; k < out.size(); ++k) map->push_back(start);
        }
        // One entry past the last unit, because a match that ends with the text has its end offset
        // there.
        if (map) map->push_back(s.size());
    };
    toUtf16(pattern, p, nullptr);
    toUtf16(text, t, &utf8At);
    // ICU functions do nothing once the status holds an error, so a single check at the end covers
    // all the calls, and a failed open ends the loop as well.
    UErrorCode status = U_ZERO_ERROR;
    URegularExpression* re = uregex_open(reinterpret_cast<const UChar*>(p.data()), static_cast<int32_t>(p.size()),
                                         flags, nullptr, &status);
    // ICU keeps a pointer to this text instead of copying it; t must stay alive and unchanged
    // until the expression is closed.
    uregex_setText(re, reinterpret_cast<const UChar*>(t.data()), static_cast<int32_t>(t.size()), &status);
    const int groups = uregex_groupCount(re, &status);
    std::vector<std::vector<MQRange>> all;
    while (uregex_findNext(re, &status)) {
        std::vector<MQRange> m;
        for (int g = 0; g <= groups; ++g) {
            const int32_t s = uregex_start(re, g, &status), e = uregex_end(re, g, &status);
            // A group that took no part in the match starts at -1. The length is taken between
            // mapped offsets, as a length in UTF-16 units would be wrong: é is one unit but two
            // bytes.
            m.push_back(s < 0 ? MQRange::notFound() : MQRange{utf8At[size_t(s)], utf8At[size_t(e)] - utf8At[size_t(s)]});
        }
        all.push_back(m);
    }
    uregex_close(re);
    EXPECT_TRUE(U_SUCCESS(status));
    return all;
}

struct Case {
    const char* pattern;
    const char* text;
    uint32_t flags;
};

class MQRegexVersusIcu : public testing::TestWithParam<Case> {};

TEST_P(MQRegexVersusIcu, SameMatchesAndGroups) {
    const std::string pattern = GetParam().pattern, text = GetParam().text;
    const uint32_t flags = GetParam().flags;
    const auto expected = icuMatches(pattern, text, flags);
    // A pattern that does not compile gives -1, which would make the group loop below pass without
    // checking anything.
    const int groups = MQRegex::captureCountForRegex(pattern, flags);
    ASSERT_GE(groups, 0);
    // Walk the string as a scanner does: each search starts where the last match ended.
    size_t at = 0;
    size_t n = 0;
    for (;;) {
        const MQRange scan{at, text.size() - at};
        const MQRange whole = MQRegex::rangeOfRegex(pattern, text, flags, scan, 0);
        if (!whole.found()) break;
        // Stops the test on a surplus match before expected[n] is read out of bounds.
        ASSERT_LT(n, expected.size());
        for (int g = 0; g <= groups; ++g)
            EXPECT_EQ(MQRegex::rangeOfRegex(pattern, text, flags, scan, g), expected[n][size_t(g)])
                << "match " << n << " group " << g;
        ++n;
        if (whole.length == 0) {
            // An empty match at the very end is the last one; stepping on from it would put the
            // start beyond the text and make text.size() - at wrap around. For x* on "axxb" the
            // walk finds {0,0}, {1,2}, {3,0} and {4,0}, then leaves here with n = 4.
            if (whole.end() >= text.size()) break;
            // Past the empty match, by one character.
            at = whole.end() + 1;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
        } else {
            at = whole.end();
        }
    }
    // The loop sees only what MQRegex finds, so matches that it misses at the end show up in this
    // count alone.
    EXPECT_EQ(n, expected.size());
}

// The texts mix characters of one to four bytes, so a mix-up between units and bytes shifts the
// ranges. (a)?b first matches without its group, which must then be reported as not found, and the
// digit pattern expects no match on either side.
INSTANTIATE_TEST_SUITE_P(
    Table, MQRegexVersusIcu,
    testing::Values(Case{"a+", "caaandaa", 0}, Case{"(\\w+)@(\\w+)\\.com", "x bob@ex.com, é@ü.com", 0},
                    Case{"(é+)|(€)", "aé€ééb€", 0}, Case{"x*", "axxb", 0}, Case{"(?i)straße", "STRASSE Straße", 0},
                    Case{"^\\w+$", "one\ntwo\nthree", UREGEX_MULTILINE}, Case{"(a)?b", "b ab", 0},
                    Case{"\\p{L}+", "日本語 text 😀 ok", 0}, Case{"(?<!\\\\)\"", "a\\\"b\"c", 0},
                    Case{"\\d", "no digits here", 0}));

TEST(MQRegex, SubstringsAndMatchTests) {
    EXPECT_EQ(MQRegex::stringByMatching("(\\d+)-(\\d+)", "call 555-1234 now", 0, MQRange::wholeString(), 2), "1234");
    EXPECT_EQ(MQRegex::stringByMatching("z", "abc"), std::nullopt);
    EXPECT_TRUE(MQRegex::stringIsMatchedByRegex("hello", "l+"));
    EXPECT_FALSE(MQRegex::stringIsMatchedByRegex("hello", "^l"));
    // A match that runs past the end of the range does not count.
    EXPECT_FALSE(MQRegex::rangeOfRegex("abc", "xxabc", MQRange{0, 4}).found());
    // The result counts from the start of the string, not from the start of the range. Range {1,
    // 4} reaches byte 5, so abc at 2 to 5 just fits, whereas {0, 4} cuts off the c.
    EXPECT_EQ(MQRegex::rangeOfRegex("abc", "xxabc", MQRange{1, 4}), (MQRange{2, 3}));
    // The non-capturing group is left out of the count: (a), (c(d)) and (d) make 3.
    EXPECT_EQ(MQRegex::captureCountForRegex("(a)(?:b)(c(d))"), 3);
}

TEST(MQRegex, RepeatedSearchUsesTheCachedMatch) {
    const std::string text = "alpha beta gamma";
    // Fills the cache. The counter read next is compared by difference, so the searches of earlier
    // tests don't matter.
    MQRegex::rangeOfRegex("(\\w+) (\\w+)", text);
    const uint64_t before = MQRegex::searchesPerformed();
    EXPECT_EQ(MQRegex::rangeOfRegex("(\\w+) (\\w+)", text), (MQRange{0, 10}));
    // Another group of the same match is read from the cached result without a new search.
    EXPECT_EQ(MQRegex::rangeOfRegex("(\\w+) (\\w+)", text, 0, MQRange::wholeString(), 2), (MQRange{6, 4}));
    EXPECT_EQ(MQRegex::searchesPerformed(), before);
    // The same text in another buffer is the same text; a changed text is searched again.
    std::string copy = text;
    EXPECT_EQ(MQRegex::rangeOfRegex("(\\w+) (\\w+)", copy), (MQRange{0, 10}));
    EXPECT_EQ(MQRegex::searchesPerformed(), before);
    // Changed in place, so address and length stay the same and only the content tells the texts
    // apart. The first match is now "lpha beta", 9 bytes from offset 1.
    copy[0] = ' ';
    EXPECT_EQ(MQRegex::rangeOfRegex("(\\w+) (\\w+)", copy), (MQRange{1, 9}));
    EXPECT_EQ(MQRegex::searchesPerformed(), before + 1);
    // With the cache cleared even an unchanged text costs one more search.
    MQRegex::clearStringCache();
    EXPECT_EQ(MQRegex::rangeOfRegex("(\\w+) (\\w+)", copy), (MQRange{1, 9}));
    EXPECT_EQ(MQRegex::searchesPerformed(), before + 2);
}

TEST(MQRegex, ManyPatternsShareTheSlots) {
    // More patterns than slots: each must still answer correctly after evictions.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 60; ++i) {
            // Each pattern has its own key and number, for instance k5=35, so a compiled pattern
            // or a match taken from the wrong slot gives no answer or a wrong one. The later
            // rounds come back to patterns that were pushed out before.
            const std::string pattern = "k" + std::to_string(i) + "=(\\d+)";
            const std::string text = "x k" + std::to_string(i) + "=" + std::to_string(i * 7) + " y";
            ASSERT_EQ(MQRegex::stringByMatching(pattern, text, 0, MQRange::wholeString(), 1), std::to_string(i * 7));
        }
}

TEST(MQRegex, BadPatternIsReported) {
    MQRegexError error;
    EXPECT_FALSE(MQRegex::rangeOfRegex("a(b", "ab", 0, MQRange::wholeString(), 0, &error).found());
    EXPECT_EQ(error.code, U_REGEX_MISMATCHED_PAREN);
    EXPECT_EQ(error.errorName(), "U_REGEX_MISMATCHED_PAREN");
    EXPECT_EQ(error.description(), "There was an error compiling the regular expression.");
    // Offset 3 is the end of "a(b", where the closing parenthesis is found to be lacking. The mark
    // therefore stands after the whole pattern: the context before it is a(b and the context after
    // it is empty.
    EXPECT_EQ(error.failureReason(), "The error U_REGEX_MISMATCHED_PAREN occured at line 1, column 3: a(b<<HERE>>");
    EXPECT_EQ(error.userInfo.get("MQICURegexRegex").asString(), "a(b");
    EXPECT_EQ(error.userInfo.get("MQICURegexLine").asInt(), 1);
    EXPECT_EQ(error.userInfo.get("MQICURegexOffset").asInt(), 3);
    EXPECT_EQ(error.userInfo.get("MQICURegexPreContext").asString(), "a(b");
    EXPECT_EQ(error.userInfo.get("MQICURegexPostContext").asString(), "");
    EXPECT_EQ(error.userInfo.get("MQICURegexRegexOptions").asInt(), 0);
    EXPECT_FALSE(MQRegex::rangeOfRegex("[z-a]", "ab").found()) << "without an error out-parameter: just not found";
    // -1 keeps a pattern that fails to compile apart from a valid one without groups, which has 0.
    EXPECT_EQ(MQRegex::captureCountForRegex("*"), -1);
}

// Misuse is a fault of the calling program: it stops with its reason.
TEST(MQRegexDeathTest, MisuseStopsTheProgram) {
    // A default string_view has a null data pointer, unlike a view of an empty string.
    EXPECT_DEATH(MQRegex::rangeOfRegex(std::string_view(), "abc"), "The regular expression argument is NULL\\.");
    // The range would end at 2 + 5 = 7 in a text of 3 bytes. A length of kToEnd is no way round
    // the check either: the start of 9 in the next case already lies outside.
    EXPECT_DEATH(MQRegex::rangeOfRegex("a", "abc", 0, MQRange{2, 5}), "The search range exceeds the strings bounds\\.");
    EXPECT_DEATH(MQRegex::rangeOfRegex("a", "abc", 0, MQRange{9, MQRange::kToEnd}), "exceeds the strings bounds");
    // With one group, only 0 for the whole match and 1 are valid.
    EXPECT_DEATH(MQRegex::rangeOfRegex("(a)", "abc", 0, MQRange::wholeString(), 2), "The capture argument is not valid\\.");
    EXPECT_DEATH(MQRegex::rangeOfRegex("(a)", "abc", 0, MQRange::wholeString(), -1), "The capture argument is not valid");
}

TEST(MQRegex, RunawayMatchEndsWithAnError) {
    // Catastrophic backtracking on a long text: ICU's work limit ends it.
    const std::string text(40, 'a');
    MQRegexError error;
    // There is no b in the text, so the nested repeats try every way of splitting up the 40
    // letters, a number that grows exponentially. Unlike a pattern that fails to compile, the
    // failure appears during the search and is described by its ICU error number.
    EXPECT_FALSE(MQRegex::rangeOfRegex("(a+)+b", text, 0, MQRange::wholeString(), 0, &error).found());
    EXPECT_EQ(error.code, U_REGEX_TIME_OUT);
    EXPECT_EQ(error.description(), "ICU regular expression error #" + std::to_string(U_REGEX_TIME_OUT) +
                                       ", U_REGEX_TIME_OUT");
}

TEST(MQRegex, ThreadsShareTheCacheSafely) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            // All threads share one pattern but each has its own texts, so they compete for the
            // same compiled expression while it is given new text again and again.
            for (int i = 0; i < 300; ++i) {
                const std::string text = "id" + std::to_string(t) + ":" + std::to_string(i);
                const auto got = MQRegex::stringByMatching(":(\\d+)", text, 0, MQRange::wholeString(), 1);
                if (got != std::to_string(i)) ++wrong;
            }
        });
    // Joining first makes the final count complete and keeps wrong alive for as long as the
    // threads use it.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace gw
