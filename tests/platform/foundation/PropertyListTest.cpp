/*
 * Tests the XML property list reader and writer, mostly by writing a value, reading it back and
 * comparing. everyKind supplies one dictionary with the awkward cases of each value type, shared
 * by the round-trip and file tests. readOk and readBad wrap the reader for input that must pass or
 * must fail, and wrap adds the outer document with a fixed line layout. Expected line numbers in
 * the error tests depend on that layout.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// A failed read is recorded but does not stop the test: the caller gets an empty Value, and the
// parser's message is printed with the text.
Value readOk(const std::string& text) {
    PropertyListError error;
    auto v = PropertyList::read(text, &error);
    EXPECT_TRUE(v.has_value()) << error.describe() << "\n" << text;
    return v.value_or(Value());
}

// Expects failure with a message that is not empty, and hands the error back so the caller can
// check its text and line. Wrongly accepted input is printed with what it was read as.
PropertyListError readBad(const std::string& text) {
    PropertyListError error;
    auto v = PropertyList::read(text, &error);
    EXPECT_FALSE(v.has_value()) << "accepted: " << text << " as " << v.value_or(Value()).dump();
    EXPECT_FALSE(error.message.empty());
    return error;
}

Value everyKind() {
    Value::Bytes bytes;
    // The cast keeps the low 8 bits, so i = 37 gives 259 - 256 = 3. As 7 and 256 share no factor,
    // the first 256 entries already cover every byte value.
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<uint8_t>(i * 7));
    // The NaN entry is compared with EXPECT_EQ in the tests, so they need Value's equality to
    // count NaN as equal to NaN.
    return Value::dict({
        {"null", nullptr},
        {"true", true},
        {"false", false},
        {"int", 42},
        {"negative", -7},
        {"int64 max", std::numeric_limits<int64_t>::max()},
        {"int64 min", std::numeric_limits<int64_t>::min()},
        {"double", 3.25},
        {"tiny", 1e-300},
        {"huge", -1.7976931348623157e308},
        {"third", 1.0 / 3.0},
        {"whole double", 2.0},
        {"negative zero", -0.0},
        {"infinity", std::numeric_limits<double>::infinity()},
        {"nan", std::nan("")},
        {"string", "plain"},
        {"empty string", ""},
        {"markup", "<a href=\"x\">&amp;</a> ]]> 'q'"},
        {"whitespace", "  lead\ttab\nnewline\r\ncrlf trail  "},
        {"unicode", "Zombies \xE2\x9C\x93 caf\xC3\xA9 \xF0\x9F\xA7\x9F"},
        {"data", bytes},
        {"empty data", Value::Bytes{}},
        {"short data", Value::Bytes{0xde, 0xad}},
        {"date", Date{1709294400}},
        {"fractional date", Date{1709294400.125}},
        {"old date", Date{-1e9}},
        {"array", Value::array({1, "two", 3.0, Value::array(), Value::dict()})},
        {"empty array", Value::array()},
        {"empty dict", Value::dict()},
        {"nested", Value::dict({{"inner", Value::dict({{"deeper", Value::array({nullptr, true})}})}})},
        {"", "empty key"},
        {"key <&>", "escaped key"},
    });
}

TEST(PropertyListTest, RoundTripsEveryKind) {
    Value v = everyKind();
    std::string text = PropertyList::write(v);
    Value back = readOk(text);
    // Comparing the text of a second write as well catches a difference that value equality might
    // overlook.
    EXPECT_EQ(back, v) << text;
    // Writing is deterministic.
    EXPECT_EQ(PropertyList::write(back), text);
}

TEST(PropertyListTest, RoundTripsEachKindAsTheRoot) {
    const Value all = everyKind();
    // The named copy keeps the dictionary alive for the whole loop, as key and value are
    // references into it.
    for (const auto& [key, value] : all.dictRef()) {
        EXPECT_EQ(readOk(PropertyList::write(value)), value) << key;
    }
}

TEST(PropertyListTest, WritesThePlatformFormat) {
    // The keys are given as b, a and expected as a, b, so output order does not follow the order
    // of construction.
    std::string text = PropertyList::write(Value::dict({{"b", Value::array({1})}, {"a", "x"}}));
    // The match is exact to the byte: one tab per level, with the root element itself not indented
    // and a newline at the end.
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<string>x</string>\n"
              "\t<key>b</key>\n"
              "\t<array>\n"
              "\t\t<integer>1</integer>\n"
              "\t</array>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(PropertyListTest, ReadsAPlatformWrittenFile) {
    // The declaration follows the opening parenthesis directly, because XML allows nothing before
    // it, not even a newline.
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleIdentifier</key>
	<string>com.example.brainloaf</string>
	<key>Count</key>
	<integer> 0x1F </integer>
	<key>Ratio</key>
	<real>+1.5E2</real>
	<key>Enabled</key>
	<true/>
	<key>Icon</key>
	<data>
	SGVs
	bG8=
	</data>
	<key>When</key>
	<date>2010-06-01T08:30:00Z</date>
	<key>Entity</key>
	<string>a&lt;b&#x26;c&#169;</string>
	<key>Empty</key>
	<string/>
</dict>
</plist>
)";
    Value v = readOk(text);
    EXPECT_EQ(v["CFBundleIdentifier"].asString(), "com.example.brainloaf");
    // Spaces around the number are ignored and hexadecimal is accepted: 0x1F is 16 + 15 = 31.
    EXPECT_EQ(v["Count"], Value(31));
    // A leading plus sign and an exponent are accepted: 1.5 times 100 is 150.
    EXPECT_EQ(v["Ratio"], Value(150.0));
    EXPECT_EQ(v["Enabled"], Value(true));
    // The Base64 text is split over two indented lines, so whitespace inside it must be skipped.
    EXPECT_EQ(v["Icon"], Value::data("Hello", 5));
    EXPECT_EQ(v["When"].asDate().iso8601(), "2010-06-01T08:30:00Z");
    // Covers a named entity, a hexadecimal reference and a decimal one. Character 169 comes back
    // as the two UTF-8 bytes C2 A9.
    EXPECT_EQ(v["Entity"].asString(), "a<b&c\xC2\xA9");
    EXPECT_EQ(v["Empty"], Value(""));
}

TEST(PropertyListTest, AcceptsABareRootAndTheLastOfEqualKeys) {
    EXPECT_EQ(readOk("<array><integer>1</integer></array>"), Value::array({1}));
    EXPECT_EQ(readOk(wrap("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>")),
              Value::dict({{"k", 2}}));
    EXPECT_EQ(readOk(wrap("<real>nan</real>")), Value(std::nan("")));
    EXPECT_EQ(readOk(wrap("<real>-infinity</real>")), Value(-std::numeric_limits<double>::infinity()));
    // The smallest 64-bit integer has a magnitude one above the largest, so reading the digits as
    // a positive int64_t and then negating would overflow.
    EXPECT_EQ(readOk(wrap("<integer>-9223372036854775808</integer>")), Value(std::numeric_limits<int64_t>::min()));
    // The three bytes in front are the UTF-8 byte order mark, which must not count as text before
    // the root.
    EXPECT_EQ(readOk("\xEF\xBB\xBF<string>bom</string>"), Value("bom"));
}

TEST(PropertyListTest, RejectsMalformedInputWithALine) {
    struct Case {
        std::string text;
        // Part of the expected message. An empty fragment is found in any string, so those cases
        // check only the line and that a message exists.
        std::string fragment;
        // 0 stands for an error tied to no line, as for empty or binary input.
        int line;
    };
    std::vector<Case> cases = {
        {"", "empty", 0},
        {"   \n ", "empty", 0},
        {"bplist00\x01\x02", "binary", 0},
        {"not xml at all", "", 1},
        {wrap("<dict>"), "", 4},
        {wrap("<dict><key>a</key></dict>"), "has no value", 3},
        {wrap("<dict><integer>1</integer></dict>"), "without a <key>", 3},
        {wrap("<dict><key>a</key><key>b</key></dict>"), "has no value", 3},
        {wrap("<dict>stray<key>a</key><true/></dict>"), "text inside <dict>", 3},
        {wrap("<array><key>a</key></array>"), "<key> outside", 3},
        {wrap("<foo/>"), "unknown element <foo>", 3},
        {wrap("<integer>12x</integer>"), "bad <integer>", 3},
        {wrap("<integer></integer>"), "bad <integer>", 3},
        {wrap("<integer>9223372036854775808</integer>"), "bad <integer>", 3},
        {wrap("<integer>-9223372036854775809</integer>"), "bad <integer>", 3},
        {wrap("<real>1.5.5</real>"), "bad <real>", 3},
        {wrap("<real>--1</real>"), "bad <real>", 3},
        {wrap("<date>2024-02-30T00:00:00Z</date>"), "bad <date>", 3},
        {wrap("<data>****</data>"), "Base64", 3},
        {wrap("<data>QQ=Q</data>"), "Base64", 3},
        {wrap("<data>Q</data>"), "Base64", 3},
        {wrap("<string>a<true/></string>"), "inside <string>", 3},
        {wrap("<true>yes</true>"), "text inside <true>", 3},
        {wrap(""), "holds no value", 4},
        {wrap("<true/><false/>"), "more than one value", 3},
        {wrap("<plist/>"), "<plist> inside <plist>", 3},
        {"<key>a</key>", "<key> outside", 1},
        {wrap("<string>\x01</string>"), "", 3},
        {wrap("<string>\xff\xfe</string>"), "", 3},
        {wrap("<string>&undefined;</string>"), "", 3},
        {"<!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]><plist><string>&b;</string></plist>",
         "entity declarations", 1},
        {wrap("<string>unterminated"), "", 4},
        {wrap("<string>x</string>") + "<trailing/>", "", 5},
    };
    for (const auto& c : cases) {
        PropertyListError error = readBad(c.text);
        EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message << " for " << c.text;
        EXPECT_EQ(error.line, c.line) << error.describe() << " for " << c.text;
    }
}

TEST(PropertyListTest, RejectsNestingDeeperThanTheLimit) {
    std::string ok, tooDeep;
    // Opens and then closes one array fewer than the limit, which must still be accepted.
    for (int i = 0; i < PropertyList::kMaxDepth - 1; ++i) ok += "<array>";
    for (int i = 0; i < PropertyList::kMaxDepth - 1; ++i) ok += "</array>";
    EXPECT_TRUE(PropertyList::read(wrap(ok)).has_value());
    // These tags are never closed, so the message must be about nesting and not about a missing
    // end tag: the limit has to act while reading, before deep input can exhaust the stack.
    for (int i = 0; i < 100000; ++i) tooDeep += "<array>";
    PropertyListError error = readBad(wrap(tooDeep));
    EXPECT_NE(error.message.find("nesting"), std::string::npos);
}

TEST(PropertyListTest, WriterReplacesWhatXmlCannotCarry) {
    // The literals are split because a hex escape takes every hex digit that follows: "\x01b"
    // would be one character, not two.
    Value v("a\x01" "b\xff" "c\xed\xa0\x80" "d\xc0\xaf" "e\r");
    Value back = readOk(PropertyList::write(v));
    // EF BF BD is the replacement character U+FFFD. The control character and the stray ff become
    // one each, while the encoded surrogate gives three and the overlong pair two, one for each
    // byte. The carriage return must come back unchanged, though XML turns a bare one into a
    // newline.
    EXPECT_EQ(back.asString(), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                               "d\xEF\xBF\xBD\xEF\xBF\xBD" "e\r");
}

TEST(PropertyListTest, FilesRoundTripAndReportErrors) {
    test::TempDir dir;
    auto path = dir.path() / "sub" / "x.plist";
    std::string error;
    ASSERT_TRUE(PropertyList::writeFile(path, everyKind(), 0600, &error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    PropertyListError perr;
    auto v = PropertyList::readFile(path, &perr);
    ASSERT_TRUE(v.has_value()) << perr.describe();
    EXPECT_EQ(*v, everyKind());

    // A file that cannot be opened has no line to report, so the line is 0 and the message names
    // the file instead.
    EXPECT_FALSE(PropertyList::readFile(dir.path() / "missing.plist", &perr).has_value());
    EXPECT_EQ(perr.line, 0);
    EXPECT_NE(perr.message.find("missing.plist"), std::string::npos);

    std::string text = PropertyList::write(everyKind());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
    EXPECT_FALSE(PropertyList::readFile(path, &perr).has_value());
    EXPECT_GT(perr.line, 1);
}

}  // namespace
}  // namespace gw
