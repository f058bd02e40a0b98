// The JSON reader: what it makes of valid text, and the exact error trace of each kind of fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "promo/json/MQ_JSON.h"
#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"

namespace gw {
namespace {

std::vector<std::string> descriptions(const MQ_JsonBase& b) {
    std::vector<std::string> out;
    for (const MQJsonError& e : b.errorTrace()) out.push_back(std::to_string(e.code) + " " + e.description);
    return out;
}

TEST(JsonReader, ReadsEveryKindOfValue) {
    MQ_JsonParser p;
    auto v = p.objectWithString(
        R"( {"s":"a\"b\\c\/d\b\f\n\r\t","i":-12,"z":0,"d":2.5,"e":1E+2,"neg":-0.5e-1,)"
        R"("t":true,"f":false,"n":null,"a":[1,[],{}],"o":{"k":"v"},"k":1,"k":2} )");
    ASSERT_TRUE(v) << p.errorTraceDescription();
    EXPECT_EQ((*v)["s"], Value("a\"b\\c/d\b\f\n\r\t"));
    EXPECT_EQ((*v)["i"], Value::decimal(12, 0, true));
    EXPECT_EQ((*v)["z"], Value::decimal(0, 0));
    EXPECT_EQ((*v)["d"], Value::decimal(25, -1));
    EXPECT_EQ((*v)["e"], Value::decimal(1, 2));
    EXPECT_EQ((*v)["neg"], Value::decimal(5, -2, true));
    EXPECT_EQ((*v)["t"], Value(true));
    EXPECT_EQ((*v)["f"], Value(false));
    EXPECT_TRUE((*v)["n"].isNull());
    EXPECT_EQ((*v)["a"], Value::array({Value::decimal(1, 0), Value::array(), Value::dict()}));
    EXPECT_EQ((*v)["o"], Value::dict({{"k", "v"}}));
    EXPECT_EQ((*v)["k"], Value::decimal(2, 0)) << "a later duplicate key replaces the earlier value";
    EXPECT_TRUE(p.errorTrace().empty());
}

// Every number reads as the exact decimal it is written as, with all its digits, and is written back
// so, without an exponent: checked against a table of Python's decimal module (data/decimals.tsv).
TEST(JsonReader, NumbersAreExactDecimals) {
    std::ifstream table(GW_PROMO_DECIMALS);
    std::string line;
    int rows = 0;
    MQ_JsonParser p;
    MQ_JsonWriter w;
    while (std::getline(table, line)) {
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string text = line.substr(0, tab), exact = line.substr(tab + 1);
        SCOPED_TRACE(text);
        const std::optional<Value> v = p.fragmentWithString(text);
        ASSERT_TRUE(v && v->isDecimal()) << p.errorTraceDescription();
        EXPECT_EQ(v->decimalString(), exact);
        EXPECT_EQ(w.stringWithFragment(*v), exact);
        EXPECT_EQ(p.fragmentWithString(exact), *v) << "one number, one value";
        ++rows;
    }
    EXPECT_GT(rows, 400);
}

// A number's nearest double is the correctly rounded one, bit for bit as the standard library's full
// conversion makes it: short decimals, long ones, exponents at and beyond the powers of ten a double
// holds exactly, and the edges of the range.
TEST(JsonReader, NumbersGiveTheirNearestDouble) {
    std::vector<std::string> texts = {"0.1", "-0.0", "0e5", "-0e-5", "1e22", "1e23", "9007199254740993.0",
                                      "9007199254740992e1", "4.9e-324", "2.2250738585072014e-308",
                                      "1.7976931348623157e308", "123456789012345678901234567890.5",
                                      "0.000000000000000000000000000001", "12345678901234567890e-10"};
    std::mt19937_64 rng(20261213);
    for (int i = 0; i < 20000; ++i) {
        std::string digits = std::to_string(rng() >> (rng() % 64));
        const size_t point = rng() % (digits.size() + 1);
        std::string text = (rng() % 2 ? "-" : "") + digits.substr(0, point);
        if (point == 0) text += "0";
        if (point < digits.size()) text += "." + digits.substr(point);
        if (rng() % 2) text += "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
        texts.push_back(text);
    }
    MQ_JsonParser p;
    for (const std::string& text : texts) {
        const std::optional<Value> v = p.fragmentWithString(text);
        double expected = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(ec, std::errc()) << text;
        ASSERT_TRUE(v && v->isDecimal()) << text << " " << p.errorTraceDescription();
        EXPECT_EQ(std::bit_cast<uint64_t>(v->asDouble()), std::bit_cast<uint64_t>(std::abs(expected) == 0 ? 0.0 : expected))
            << text << " (a decimal zero has no sign)";
    }
}

// Significands of 1 to 19 digits at every power of ten a double reaches and a little beyond, and
// numbers halfway between two doubles (ties go to even): the nearest double as the full conversion
// finds it, and numbers whose first digit lies beyond a double's powers of ten refused.
TEST(JsonReader, NumbersOfEveryMagnitude) {
    std::mt19937_64 rng(20261214);
    std::vector<std::string> texts;
    for (int i = 0; i < 200000; ++i) {
        const uint64_t w = rng() >> (rng() % 64);
        const int q = static_cast<int>(rng() % 720) - 380;
        texts.push_back((rng() % 2 ? "-" : "") + std::to_string(w) + "e" + std::to_string(q));
    }
    for (int i = 0; i < 20000; ++i) {
        // (2m + 1) · 2^k: halfway between two doubles of a 53-bit significand m, as a whole number;
        // and (2m + 1) / 2^j written with j decimals.
        const uint64_t m = (rng() >> 11) | uint64_t{1} << 52;
        const unsigned __int128 half = static_cast<unsigned __int128>(2 * m + 1) << (rng() % 11);
        if (half < 10000000000000000000ull) texts.push_back(std::to_string(static_cast<uint64_t>(half)) + "e0");
        const int j = 1 + static_cast<int>(rng() % 2);
        unsigned __int128 scaled = 2 * m + 1;
        for (int k = 0; k < j; ++k) scaled *= 5;
        if (scaled < 10000000000000000000ull)
            texts.push_back(std::to_string(static_cast<uint64_t>(scaled)) + "e-" + std::to_string(j) + "");
    }
    MQ_JsonParser p;
    for (const std::string& text : texts) {
        const std::optional<Value> v = p.fragmentWithString(text);
        // The power of ten of the first digit: the digits' count less one, plus the exponent.
        const size_t e = text.find('e');
        const std::string digits = text.substr(text[0] == '-', e - (text[0] == '-'));
        const int leading = static_cast<int>(digits.size()) - 1 + std::stoi(text.substr(e + 1));
        if (digits != "0" && (leading < -324 || leading > 308)) {
            ASSERT_FALSE(v) << text;
            ASSERT_EQ(descriptions(p).back(), "2 Failed creating decimal instance") << text;
            continue;
        }
        ASSERT_TRUE(v && v->isDecimal()) << text << " " << p.errorTraceDescription();
        double expected = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
        if (ec == std::errc::result_out_of_range) {
            // Past the largest double, infinity; below half the least, zero.
            expected = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
            if (text[0] == '-') expected = -expected;
        }
        if (digits == "0") expected = 0;
        ASSERT_EQ(std::bit_cast<uint64_t>(v->asDouble()), std::bit_cast<uint64_t>(expected)) << text;
    }
}

// Numbers of 20 to 120 digits (half of them 20 to 26, around the 80 bits held inline), the point
// anywhere among them, zeros before and after them and an exponent now and then, keep every
// significant digit: read, they are the decimal their text names (worked out here on the digits as
// text), and written, that decimal without an exponent.
TEST(JsonReader, LongNumbersKeepEveryDigit) {
    std::mt19937_64 rng(20261215);
    MQ_JsonParser p;
    MQ_JsonWriter w;
    for (int i = 0; i < 20000; ++i) {
        std::string digits;
        const size_t length = rng() % 2 ? 20 + rng() % 7 : 20 + rng() % 101;  // half of them 20 to 26 digits
        for (size_t n = length; digits.size() < n;) digits += static_cast<char>('0' + rng() % 10);
        if (rng() % 4 == 0) digits.append(rng() % 30, '0');
        const bool negative = rng() % 2;
        const size_t point = rng() % 3 == 0 ? digits.size() : 1 + rng() % digits.size();
        std::string whole = digits.substr(0, point), fraction = digits.substr(point);
        if (rng() % 4 == 0) {
            whole = "0";
            fraction = std::string(rng() % 30, '0') + digits;
        }
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));  // no leading zero
        const int written = rng() % 3 == 0 ? static_cast<int>(rng() % 200) - 100 : 0;
        const std::string text = (negative ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction) +
                                 (written || rng() % 8 == 0 ? "e" + std::to_string(written) : "");
        // The exact value: significant digits and the power of ten of the last, then without exponent.
        std::string significand = whole + fraction;
        int exponent = written - static_cast<int>(fraction.size());
        significand.erase(0, std::min(significand.find_first_not_of('0'), significand.size()));
        while (!significand.empty() && significand.back() == '0') {
            significand.pop_back();
            ++exponent;
        }
        std::string exact;
        if (significand.empty()) {
            exact = "0";
        } else if (exponent >= 0) {
            exact = significand + std::string(static_cast<size_t>(exponent), '0');
        } else if (static_cast<int>(significand.size()) + exponent > 0) {
            exact = significand;
            exact.insert(exact.size() - static_cast<size_t>(-exponent), ".");
        } else {
            exact = "0." + std::string(static_cast<size_t>(-exponent) - significand.size(), '0') + significand;
        }
        if (negative && !significand.empty()) exact.insert(0, "-");
        SCOPED_TRACE(text);
        const std::optional<Value> v = p.fragmentWithString(text);
        ASSERT_TRUE(v && v->isDecimal()) << p.errorTraceDescription();
        ASSERT_EQ(v->decimalString(), exact);
        ASSERT_EQ(w.stringWithFragment(*v), exact);
        ASSERT_EQ(p.fragmentWithString(exact), *v) << "one number, one value";
        ASSERT_EQ(*v, Value::decimal(significand, exponent, negative)) << "one value, however it is made";
    }
}

// Whole numbers keep every digit at and past the 64-bit range, and convert to integers clamped to it.
TEST(JsonReader, WholeNumbersAtAndPastTheIntegerRange) {
    MQ_JsonParser p;
    std::mt19937_64 rng(13);
    for (int i = 0; i < 2000; ++i) {
        const int64_t n = static_cast<int64_t>(rng()) >> (rng() % 64);
        const std::optional<Value> v = p.fragmentWithString(std::to_string(n));
        ASSERT_TRUE(v && v->isDecimal());
        EXPECT_EQ(v->asInt(), n);
        EXPECT_EQ(v->decimalString(), std::to_string(n));
    }
    const std::pair<const char*, int64_t> wide[] = {
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", INT64_MAX},
        {"-9223372036854775809", INT64_MIN},
        {"123456789012345678901234567890", INT64_MAX},
        {"-123456789012345678901234567890.9", INT64_MIN},
        {"12345.999999999999999999999", 12345},
        {"-0.99999999999999999999999", 0},
        {"1e19", INT64_MAX},
        {"-1.5e3", -1500},
    };
    for (const auto& [text, n] : wide) {
        const std::optional<Value> v = p.fragmentWithString(text);
        ASSERT_TRUE(v && v->isDecimal()) << text;
        EXPECT_EQ(v->asInt(), n) << text;
    }
}

TEST(JsonReader, FragmentsOnlyWhereAllowed) {
    MQ_JsonParser p;
    auto v = p.fragmentWithString("  42  ");
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, Value::decimal(42, 0));
    EXPECT_FALSE(p.objectWithString("  42  "));
    EXPECT_EQ(descriptions(p), std::vector<std::string>{"4 Valid fragment, but not JSON"});
    EXPECT_EQ(p.fragmentWithString("\"x\""), Value("x"));
    EXPECT_EQ(p.fragmentWithString("null"), Value());
}

TEST(JsonReader, StringsKeepUnicode) {
    MQ_JsonParser p;
    EXPECT_EQ(p.fragmentWithString(R"("\uD834\uDD1E")"), Value("\xF0\x9D\x84\x9E")) << "U+1D11E from its pair";
    EXPECT_EQ(p.fragmentWithString(R"("\u00e9\u20AC")"), Value("\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(p.fragmentWithString(R"("a\u0000b")"), Value(std::string("a\0b", 3)));
    EXPECT_EQ(p.fragmentWithString("\"\xE2\x82\xAC raw\""), Value("\xE2\x82\xAC raw"));
}

TEST(JsonReader, AcceptsMissingCommasAndExtraWhiteSpace) {
    MQ_JsonParser p;
    const Value one = Value::decimal(1, 0), two = Value::decimal(2, 0);
    EXPECT_EQ(p.objectWithString("[1 2]"), Value::array({one, two}));
    EXPECT_EQ(p.objectWithString(R"({"a":1 "b":2})"), Value::dict({{"a", one}, {"b", two}}));
    EXPECT_EQ(p.objectWithString("\v\f[\v1\f]\r\n"), Value::array({one}));
}

struct Fault {
    const char* text;
    std::vector<std::string> trace;
};

class JsonReaderFault : public testing::TestWithParam<Fault> {};

TEST_P(JsonReaderFault, LeavesItsTrace) {
    MQ_JsonParser p;
    EXPECT_FALSE(p.fragmentWithString(GetParam().text));
    EXPECT_EQ(descriptions(p), GetParam().trace);
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonReaderFault,
    testing::Values(
        Fault{"", {"11 Unexpected end of string"}},
        Fault{"   ", {"11 Unexpected end of string"}},
        Fault{"+1", {"2 Leading + disallowed in number"}},
        Fault{"01", {"2 Leading 0 disallowed in number"}},
        Fault{"-", {"2 No digits after initial minus"}},
        Fault{"-x", {"2 No digits after initial minus"}},
        Fault{"1.", {"2 No digits after decimal point"}},
        Fault{"1.e5", {"2 No digits after decimal point"}},
        Fault{"1e", {"2 No digits after exponent"}},
        Fault{"1e+", {"2 No digits after exponent"}},
        Fault{"1e999", {"2 Failed creating decimal instance"}},
        Fault{"[1,]", {"9 Trailing comma disallowed in array"}},
        Fault{"{\"a\":1 , }", {"9 Trailing comma disallowed in object"}},
        Fault{"nul", {"3 Expected 'null'"}},
        Fault{"tru", {"3 Expected 'true'"}},
        Fault{"falsy", {"3 Expected 'false'"}},
        Fault{"fals", {"3 Expected 'false'"}},
        Fault{"[nulL]", {"3 Expected 'null'", "3 Expected value while parsing array"}},
        Fault{"[truE]", {"3 Expected 'true'", "3 Expected value while parsing array"}},
        Fault{"@", {"3 Unrecognised leading character"}},
        Fault{"{1:2}", {"3 Object key string expected"}},
        // A bracket where an object inside a container wants its key is no nested array.
        Fault{"[{[1,2,3]}]", {"3 Object key string expected", "3 Expected value while parsing array"}},
        Fault{"{\"a\":1,\"b\":{[2]}}", {"3 Object key string expected", "3 Object value expected for key: b"}},
        // A key that fails as a string fails as a key.
        Fault{"{\"a\\qb\":1}", {"8 Illegal escape sequence '0x71'", "3 Object key string expected"}},
        Fault{"[{\"\\uD834\":1}]",
              {"6 Missing low character in surrogate pair", "6 Broken unicode character", "3 Object key string expected",
               "3 Expected value while parsing array"}},
        Fault{"{\"a", {"5 Unescaped control character '0x0'", "3 Object key string expected"}},
        Fault{"{\"a\" 1}", {"3 Expected ':' separating key and value"}},
        Fault{"{\"a\":}", {"3 Unrecognised leading character", "3 Object value expected for key: a"}},
        Fault{"[1,@]", {"3 Unrecognised leading character", "3 Expected value while parsing array"}},
        Fault{"[[[1,]]]",
              {"9 Trailing comma disallowed in array", "3 Expected value while parsing array",
               "3 Expected value while parsing array"}},
        // Each level names where it stood: the key of the member being read, after siblings that were read.
        Fault{"{\"k\":[{\"a\":[1],\"b\":@}], \"z\":1}",
              {"3 Unrecognised leading character", "3 Object value expected for key: b",
               "3 Expected value while parsing array", "3 Object value expected for key: k"}},
        Fault{"[{\"k\":[2]},{\"m\":{}} 3,]",
              {"9 Trailing comma disallowed in array"}},
        Fault{"\"a\tb\"", {"5 Unescaped control character '0x9'"}},
        Fault{"\"abc", {"5 Unescaped control character '0x0'"}},
        Fault{"\"a\\qb\"", {"8 Illegal escape sequence '0x71'"}},
        Fault{"\"a\\", {"11 Unexpected EOF while parsing string"}},
        Fault{"\"\\u12x4\"",
              {"6 Missing hex digit in quad", "6 Missing hex quad", "6 Broken unicode character"}},
        Fault{"\"\\uDD1E\"", {"6 Invalid high character in surrogate pair", "6 Broken unicode character"}},
        Fault{"\"\\uD834x\"", {"6 Missing low character in surrogate pair", "6 Broken unicode character"}},
        Fault{"\"\\uD834\\u0041\"", {"6 Invalid low surrogate char", "6 Broken unicode character"}},
        Fault{"\"\xC3\x28\"", {"13 Invalid UTF-8 in string"}},
        Fault{"\"\xED\xA0\x80\"", {"13 Invalid UTF-8 in string"}},
        Fault{"\"\xC0\xAF\"", {"13 Invalid UTF-8 in string"}},
        Fault{"[1] x", {"10 Garbage after JSON"}},
        Fault{"{} {}", {"10 Garbage after JSON"}},
        Fault{"[", {"11 End of input while parsing array"}},
        Fault{"[1", {"11 End of input while parsing array"}},
        Fault{"{\"a\":1", {"11 End of input while parsing object"}}));

TEST(JsonReader, EmbeddedNulIsNotTheEnd) {
    MQ_JsonParser p;
    EXPECT_FALSE(p.fragmentWithString(std::string_view("[1]\0[2]", 7)));
    EXPECT_EQ(descriptions(p), std::vector<std::string>{"10 Garbage after JSON"});
}

TEST(JsonReader, NoInput) {
    MQ_JsonParser p;
    EXPECT_FALSE(p.fragmentWithString(std::nullopt));
    EXPECT_EQ(descriptions(p), std::vector<std::string>{"12 Input was 'nil'"});
}

TEST(JsonReader, DepthLimit) {
    auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    MQ_JsonParser p;
    EXPECT_TRUE(p.objectWithString(nested(512)));
    EXPECT_FALSE(p.objectWithString(nested(513)));
    EXPECT_EQ(p.errorTrace().front(), (MQJsonError{7, "Nested too deep", {}}));
    EXPECT_EQ(p.errorTrace().size(), 513u) << "each enclosing array adds its context";

    // "Unlimited" still stops before the stack does, on arrays and objects alike.
    p.setMaxDepth(0);
    EXPECT_TRUE(p.objectWithString(nested(1000)));
    EXPECT_FALSE(p.objectWithString(nested(1100)));
    std::string objects;
    for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
    EXPECT_FALSE(p.objectWithString(objects));
    EXPECT_EQ(p.errorTrace().front().code, MQJsonError::TooDeep);
    EXPECT_FALSE(p.objectWithString(std::string(1000000, '[')));
    EXPECT_EQ(p.errorTrace().front().code, MQJsonError::TooDeep);
}

// A document at the deepest nesting there is, arrays and objects in turn, is read, written back as
// it was and freed; one level more is refused.
TEST(JsonReader, DocumentAtTheHardDepthLimit) {
    auto nested = [](uint32_t depth) {
        std::string open, close;
        for (uint32_t level = 0; level < depth; ++level) {
            open += level % 2 ? "{\"k\":" : "[";
            close.insert(0, level % 2 ? "}" : "]");
        }
        return open + "\"bottom\"" + close;
    };
    MQ_JSON json;
    json.setMaxDepth(0);
    const std::string deepest = nested(MQ_JsonBase::kHardMaxDepth);
    std::optional<Value> read = json.objectWithString(deepest);
    ASSERT_TRUE(read) << json.errorTraceDescription();
    EXPECT_EQ(json.stringWithObject(*read), deepest);
    EXPECT_FALSE(json.objectWithString(nested(MQ_JsonBase::kHardMaxDepth + 1)));
    EXPECT_EQ(json.errorTrace().front().code, MQJsonError::TooDeep);
}

// A thread's first read has room for the open containers of a few levels; a document that nests
// deeper makes it as deep as the limit in the middle of the read, and a limit raised later makes it
// deeper again. Arrays and objects in turn, so that every kept frame is an open object's as well.
TEST(JsonReader, NestsDeeperThanTheFirstRoomOnAFreshThread) {
    auto nested = [](uint32_t depth) {
        std::string open, close;
        for (uint32_t level = 0; level < depth; ++level) {
            open += level % 2 ? "{\"k" + std::to_string(level) + "\":" : "[" + std::to_string(level) + ",";
            close.insert(0, level % 2 ? "}" : "]");
        }
        return open + "\"bottom\"" + close;
    };
    std::thread([&nested] {
        MQ_JSON json;
        json.setMaxDepth(12);
        for (uint32_t depth : {3u, 9u, 12u, 5u}) {
            const std::string text = nested(depth);
            std::optional<Value> read = json.objectWithString(text);
            ASSERT_TRUE(read) << depth << ": " << json.errorTraceDescription();
            EXPECT_EQ(json.stringWithObject(*read), text);
        }
        EXPECT_FALSE(json.objectWithString(nested(13)));
        EXPECT_EQ(json.errorTrace().front().code, MQJsonError::TooDeep);
        EXPECT_EQ(json.errorTrace().size(), 13u);
        json.setMaxDepth(0);
        for (uint32_t depth : {13u, MQ_JsonBase::kHardMaxDepth, 2u}) {
            const std::string text = nested(depth);
            std::optional<Value> read = json.objectWithString(text);
            ASSERT_TRUE(read) << depth << ": " << json.errorTraceDescription();
            EXPECT_EQ(json.stringWithObject(*read), text);
        }
        EXPECT_FALSE(json.objectWithString(nested(MQ_JsonBase::kHardMaxDepth + 1)));
        EXPECT_EQ(json.errorTrace().front().code, MQJsonError::TooDeep);
    }).join();
}

// The memory a value holds beyond its own 16 bytes, with everything in it.
size_t heldBytesOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::String: return Value::heldBytes(Value::Kind::String, v.stringView().size());
        case Value::Kind::Decimal: {
            std::string digits = v.decimalString();
            std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
            return Value::heldBytes(Value::Kind::Decimal, digits.size());
        }
        case Value::Kind::Array: {
            size_t held = Value::heldBytes(Value::Kind::Array, v.size());
            for (const Value& item : v.arrayRef()) held += heldBytesOf(item);
            return held;
        }
        case Value::Kind::Dictionary: {
            size_t held = Value::heldBytes(Value::Kind::Dictionary, v.size());
            for (const auto& [key, item] : v.dictRef()) held += Value::heldBytes(Value::Kind::String, key.size()) + heldBytesOf(item);
            return held;
        }
        default: return 0;
    }
}

// Documents of a megabyte shaped to take the most memory a byte: those whose values take at most 8
// bytes of memory a byte of text (empty containers cost their slot alone) are read; those whose values
// would take more are refused, with the containers around the one that crossed the bound adding their
// context. Below the allowance, the same shapes are read.
TEST(JsonReader, ValuesTakeAtMostEightBytesOfMemoryAByteOfText) {
    auto repeated = [](const std::string& open, const std::string& item, const std::string& separator, size_t bytes) {
        std::string s = open;
        std::string close;
        for (char bracket : open) close.insert(close.begin(), bracket == '{' ? '}' : ']');
        while (s.size() + item.size() + separator.size() + close.size() < bytes) s += (s.size() > open.size() ? separator : "") + item;
        return s + close;
    };
    const std::string nest = std::string(500, '[') + "0" + std::string(500, ']');
    struct Shape {
        std::string name, open, item, separator;
        bool read;
    };
    const Shape shapes[] = {
        {"empty arrays", "[", "[]", ",", true},
        {"empty arrays without commas", "[", "[]", "", true},
        {"empty objects under one key", "{", "\"\":{}", ",", false},  // the sort of its keys counts
        {"zeros", "[", "0", ",", true},
        {"zeros in an array", "[[", "0", " ", true},
        {"strings of 15 bytes", "[", "\"abcdefghijklmno\"", ",", true},
        {"numbers of 40 digits", "[", "1234567890123456789012345678901234567890", ",", true},
        {"objects of one member", "[", "{\"k\":{\"a\":1}}", ",", true},
        {"arrays of one zero", "[", "[0]", ",", false},
        {"nests of arrays 500 deep", "[", nest, ",", false},
        {"nests of objects", "[", "{\"\":{\"\":{\"\":1}}}", "", false},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (size_t bytes : {size_t{1} << 20, MQ_JsonParser::kAllowedBytes / 16}) {
            const std::string text = repeated(shape.open, shape.item, shape.separator, bytes);
            MQ_JsonParser p;
            const std::optional<Value> v = p.objectWithString(text);
            if (!shape.read && bytes > MQ_JsonParser::kAllowedBytes) {
                ASSERT_FALSE(v);
                EXPECT_EQ(p.errorTrace().front(), (MQJsonError{14, "Document takes more than 8 bytes of memory a byte of text", {}}));
                if (p.errorTrace().size() > 1) {
                    EXPECT_EQ(p.errorTrace().back().description, "Expected value while parsing array");
                }
                continue;
            }
            ASSERT_TRUE(v) << bytes << ": " << p.errorTraceDescription();
            EXPECT_LE(heldBytesOf(*v), 8 * text.size() + MQ_JsonParser::kAllowedBytes) << bytes;
        }
    }
    // The bound is the reader's to set: lifted, a megabyte of nests is read; halved, a megabyte of
    // zeros is refused, with the bound it went past.
    {
        MQ_JsonParser p;
        p.setMostBytesPerByte(0);
        EXPECT_TRUE(p.objectWithString(repeated("[", nest, ",", size_t{1} << 20))) << p.errorTraceDescription();
        p.setMostBytesPerByte(4);
        EXPECT_FALSE(p.objectWithString(repeated("[", "0", ",", size_t{1} << 20)));
        EXPECT_EQ(p.errorTrace().front().description, "Document takes more than 4 bytes of memory a byte of text");
    }
    // An object of a megabyte of distinct short keys, in shuffled order, is read.
    std::vector<std::string> members;
    for (size_t i = 0, bytes = 0; bytes < (size_t{1} << 20); ++i, bytes += members.back().size() + 1)
        members.push_back("\"k" + std::to_string(i) + "\":" + std::to_string(i));
    std::shuffle(members.begin(), members.end(), std::mt19937(3));
    std::string object = "{";
    for (const std::string& member : members) object += (object.size() > 1 ? "," : "") + member;
    MQ_JsonParser p;
    const std::optional<Value> v = p.objectWithString(object + "}");
    ASSERT_TRUE(v) << p.errorTraceDescription();
    EXPECT_EQ(v->size(), members.size());
}

TEST(JsonReader, ErrorTraceIsClearedBySuccess) {
    MQ_JsonParser p;
    EXPECT_FALSE(p.fragmentWithString("["));
    EXPECT_FALSE(p.errorTrace().empty());
    EXPECT_TRUE(p.fragmentWithString("[]"));
    EXPECT_TRUE(p.errorTrace().empty());
}

// Each thread keeps the reader's scratch stacks from one read to the next and lets them go when it ends;
// the main thread keeps its own to the end of the process. Documents read on threads that end, one
// after another and several at once, come out as the main thread reads them.
TEST(JsonReader, ReadsAlikeOnThreadsThatEnd) {
    std::string text = "{\"items\":[";
    for (int i = 0; i < 300; ++i) text += (i ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"tags\":[\"a\",[1,2,[3]]]}";
    text += "]}";
    MQ_JsonParser onMain;
    const std::optional<Value> expected = onMain.objectWithString(text);
    ASSERT_TRUE(expected);
    for (int round = 0; round < 3; ++round) {
        std::vector<std::optional<Value>> read(4);
        std::vector<std::thread> readers;
        for (std::optional<Value>& out : read)
            readers.emplace_back([&text, &out] {
                MQ_JsonParser parser;
                out = parser.objectWithString(text);
                out = parser.objectWithString(text);
            });
        for (std::thread& reader : readers) reader.join();
        for (const std::optional<Value>& v : read) EXPECT_EQ(v, expected);
    }
    EXPECT_EQ(onMain.objectWithString(text), expected);
}

// Each error holds the one before it as its underlying error, so the outermost one chains to them
// all; every change of a trace (each error, each clearing, a trace taken over) is announced to its
// observers under the key "errorTrace".
TEST(JsonReader, ErrorsChainAndTheTraceIsObserved) {
    MQ_JsonParser p;
    std::vector<size_t> seen;  // the trace's size at each announcement
    const size_t token = p.addObserver([&seen](const MQ_JsonBase& object, std::string_view key) {
        EXPECT_EQ(key, "errorTrace");
        seen.push_back(object.errorTrace().size());
    });
    EXPECT_FALSE(p.fragmentWithString("{\"k\":[{\"a\":@}]}"));
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 2, 3, 4}));
    const std::vector<MQJsonError>& trace = p.errorTrace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_FALSE(trace[0].underlying);
    for (size_t i = 1; i < trace.size(); ++i) {
        ASSERT_TRUE(trace[i].underlying) << i;
        EXPECT_EQ(*trace[i].underlying, trace[i - 1]) << i;
    }
    EXPECT_EQ(trace.back().underlying->underlying->underlying->description, "Unrecognised leading character");
    EXPECT_NE(trace[1], (MQJsonError{3, "Object value expected for key: a", {}})) << "it has an underlying error";

    seen.clear();
    EXPECT_TRUE(p.fragmentWithString("1"));
    EXPECT_EQ(seen, std::vector<size_t>{0}) << "the clearing is a change";
    p.removeObserver(token);
    EXPECT_FALSE(p.fragmentWithString("["));
    EXPECT_EQ(seen.size(), 1u);

    MQ_JsonWriter w;
    int writes = 0;
    w.addObserver([&writes](const MQ_JsonBase&, std::string_view) { ++writes; });
    EXPECT_FALSE(w.stringWithObject(Value::dict({{"d", Value(Value::Bytes{1})}})));
    EXPECT_EQ(writes, 3) << "cleared, then one error a level";
    ASSERT_EQ(w.errorTrace().size(), 2u);
    EXPECT_EQ(*w.errorTrace()[1].underlying, w.errorTrace()[0]);
}

TEST(JsonFacade, CopiesTheInnerTraceAndReportsTheOutermostError) {
    MQ_JSON json;
    int changes = 0;
    json.addObserver([&changes](const MQ_JsonBase&, std::string_view) { ++changes; });
    MQJsonError error;
    EXPECT_FALSE(json.objectWithString("[1,@]", &error));
    EXPECT_EQ(changes, 1) << "the trace taken over is one change";
    EXPECT_EQ(error.code, 3u);
    EXPECT_EQ(error.description, "Expected value while parsing array");
    ASSERT_TRUE(error.underlying);
    EXPECT_EQ(*error.underlying, (MQJsonError{3, "Unrecognised leading character", {}}));
    EXPECT_EQ(json.errorTrace().size(), 2u);
    EXPECT_EQ(json.fragmentWithString("7"), Value::decimal(7, 0));
    EXPECT_EQ(json.errorTrace().size(), 2u) << "a success leaves the trace as it was";
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(json.objectWithString("7", &error));
    EXPECT_EQ(error.code, MQJsonError::NotACollection);

    json.setMaxDepth(1);
    EXPECT_EQ(json.maxDepth(), 1u);
    EXPECT_FALSE(json.objectWithString("[[]]"));
    EXPECT_FALSE(json.stringWithObject(Value::array({Value::array()}), &error));
    EXPECT_EQ(error.code, MQJsonError::TooDeep);
    EXPECT_EQ(json.stringWithFragment(Value("x")), "\"x\"");
    EXPECT_FALSE(json.stringWithObject(Value("x")));
}

}  // namespace
}  // namespace gw
