// The JSON writer: exact texts of both modes and the trace of values it cannot write.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "promo/json/MQ_JsonWriter.h"

namespace gw {
namespace {

// Checks the JSON writer's output byte for byte, and the errors it leaves behind when it refuses a
// value. A table pairs values with their compact and indented texts, and one writer produces both
// in turn. The refusal and depth tests reuse a writer across several calls, so they also rely on
// each call starting with an empty error trace.
struct Written {
    Value value;
    std::string compact;
    std::string indented;
};

class JsonWriterText : public testing::TestWithParam<Written> {};

// Compact comes first because the mode stays set on the writer: after setHumanReadable(true) the
// same call gives the indented text.
TEST_P(JsonWriterText, WritesExactly) {
    MQ_JsonWriter w;
    EXPECT_EQ(w.stringWithFragment(GetParam().value), GetParam().compact);
    w.setHumanReadable(true);
    EXPECT_EQ(w.stringWithFragment(GetParam().value), GetParam().indented);
}

// The row given as b, a expects a before b, so keys come out sorted, and empty containers stay
// closed up even when indented. Value::decimal takes digits, a power of ten and a sign: 15 with 2
// gives 1500, and 20 with -1 gives 2, without the trailing zero. A negative zero loses its sign in
// both number forms. The literal with \x01 is split before the c, which would otherwise be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonWriterText,
    testing::Values(
        Written{Value::dict(), "{}", "{}"},
        Written{Value::array(), "[]", "[]"},
        Written{Value::dict({{"k", Value::array({1})}}), "{\"k\":[1]}", "{\n  \"k\" : [\n    1\n  ]\n}"},
        Written{Value::array({1, "a", Value(), true}), "[1,\"a\",null,true]", "[\n  1,\n  \"a\",\n  null,\n  true\n]"},
        Written{Value::dict({{"b", 1}, {"a", Value::dict()}}), "{\"a\":{},\"b\":1}",
                "{\n  \"a\" : {},\n  \"b\" : 1\n}"},
        Written{Value(false), "false", "false"},
        Written{Value(0), "0", "0"},
        Written{Value(int64_t{-9223372036854775807 - 1}), "-9223372036854775808", "-9223372036854775808"},
        Written{Value(2.5), "2.5", "2.5"},
        Written{Value(0.1), "0.1", "0.1"},
        // Every number as an exact decimal, without an exponent.
        Written{Value(1e300), "1" + std::string(300, '0'), "1" + std::string(300, '0')},
        Written{Value(1e22), "10000000000000000000000", "10000000000000000000000"},
        Written{Value(100.0), "100", "100"},
        Written{Value(-0.0), "0", "0"},
        Written{Value(1.5e-7), "0.00000015", "0.00000015"},
        Written{Value::decimal(15, 2), "1500", "1500"},
        Written{Value::decimal(20, -1), "2", "2"},
        Written{Value::decimal(5, -7, true), "-0.0000005", "-0.0000005"},
        Written{Value::decimal(0, 5, true), "0", "0"},
        Written{Value::decimal(UINT64_MAX, -20), "0.18446744073709551615", "0.18446744073709551615"},
        Written{Value::decimal("00123456789012345678901234567890", -5), "1234567890123456789012345.6789",
                "1234567890123456789012345.6789"},
        Written{Value::decimal("9000000000000000000000", -21, true), "-9", "-9"},
        Written{Value(), "null", "null"},
        Written{Value("plain / \xE2\x82\xAC"), "\"plain / \xE2\x82\xAC\"", "\"plain / \xE2\x82\xAC\""},
        Written{Value("a\nb\x01" "c\"d\\e\b\f\r\t\x1f"), "\"a\\nb\\u0001c\\\"d\\\\e\\b\\f\\r\\t\\u001f\"",
                "\"a\\nb\\u0001c\\\"d\\\\e\\b\\f\\r\\t\\u001f\""},
        Written{Value(std::string("a\0b", 3)), "\"a\\u0000b\"", "\"a\\u0000b\""}));

// Joins code and text as "1 some text", so that one comparison covers both and the order of the
// trace.
std::vector<std::string> writerDescriptions(const MQ_JsonBase& b) {
    std::vector<std::string> out;
    for (const MQJsonError& e : b.errorTrace()) out.push_back(std::to_string(e.code) + " " + e.description);
    return out;
}

TEST(JsonWriter, RefusesWhatJsonCannotHold) {
    MQ_JsonWriter w;
    EXPECT_FALSE(w.stringWithObject(Value::dict({{"when", Value(Date{0})}})));
    // The innermost failure comes first, followed by the container that held it, named by its key.
    EXPECT_EQ(writerDescriptions(w), (std::vector<std::string>{"1 JSON serialisation not supported for date",
                                                          "1 Unsupported value for key when in object"}));
    EXPECT_FALSE(w.stringWithFragment(Value::data("x", 1)));
    // Exactly one entry, so the two from the call before are gone.
    EXPECT_EQ(writerDescriptions(w), std::vector<std::string>{"1 JSON serialisation not supported for data"});
    EXPECT_FALSE(w.stringWithFragment(Value(std::numeric_limits<double>::infinity())));
    EXPECT_FALSE(w.stringWithFragment(Value(std::nan(""))));
    // C3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the string is not
    // valid UTF-8.
    EXPECT_FALSE(w.stringWithFragment(Value("\xC3\x28")));
    EXPECT_EQ(w.errorTrace().back().code, MQJsonError::NotWritable);
    // stringWithObject wants an array or a dictionary at the top; a bare string passes only
    // through stringWithFragment.
    EXPECT_FALSE(w.stringWithObject(Value("x")));
    EXPECT_EQ(writerDescriptions(w), std::vector<std::string>{"4 Not valid type for JSON"});
    EXPECT_TRUE(w.stringWithObject(Value::array()));
    EXPECT_TRUE(w.errorTrace().empty());
}

TEST(JsonWriter, DepthLimit) {
    // Builds n arrays one inside the other: nested(1) is [] and nested(3) is [[[]]].
    auto nested = [](int n) {
        Value v = Value::array();
        for (int i = 1; i < n; ++i) v = Value::array({v});
        return v;
    };
    MQ_JsonWriter w;
    EXPECT_TRUE(w.stringWithObject(nested(512)));
    // The default limit is inclusive: 512 levels are written and 513 are not.
    EXPECT_FALSE(w.stringWithObject(nested(513)));
    EXPECT_EQ(w.errorTrace().front(), (MQJsonError{7, "Nested too deep", {}}));
    // Zero does not mean endless nesting: 1100 levels still end in TooDeep.
    w.setMaxDepth(0);
    EXPECT_FALSE(w.stringWithObject(nested(1100)));
    EXPECT_EQ(w.errorTrace().front().code, MQJsonError::TooDeep);
}

}  // namespace
}  // namespace gw
