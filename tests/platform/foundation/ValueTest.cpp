/*
 * Exercises Value, a holder of null, booleans, numbers, decimals, strings, bytes, dates, arrays
 * and dictionaries, and then Date's ISO 8601 text. The early tests fix how a Value is built, read
 * and converted, with decimals checked against texts assembled separately by string operations.
 * The later ones turn on storage: copies share it until one is changed, short strings and empty
 * containers need no block, and deep trees are released iteratively. Several lengths and digit
 * strings are picked to straddle the inline limits, so moving a limit means picking them again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {
namespace {

TEST(ValueTest, KindsAndTypedAccessors) {
    EXPECT_TRUE(Value().isNull());
    EXPECT_TRUE(Value(nullptr).isNull());
    EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNull());
    EXPECT_EQ(Value(true).kind(), Value::Kind::Bool);
    EXPECT_EQ(Value(42).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(uint8_t(7)).asInt(), 7);
    EXPECT_EQ(Value(int64_t(-5)).asInt(), -5);
    EXPECT_EQ(Value(2.5).kind(), Value::Kind::Double);
    // 2.5 is exact in binary, so widening the float to double changes nothing and plain equality
    // holds.
    EXPECT_EQ(Value(2.5f).asDouble(), 2.5);
    EXPECT_EQ(Value("text").kind(), Value::Kind::String);
    EXPECT_EQ(Value(std::string_view("sv")).asString(), "sv");
    EXPECT_EQ(Value(Value::Bytes{1, 2}).kind(), Value::Kind::Data);
    EXPECT_EQ(Value(Date{5}).kind(), Value::Kind::Date);
    EXPECT_EQ(Value::array({1, 2}).kind(), Value::Kind::Array);
    EXPECT_EQ(Value::dict({{"a", 1}}).kind(), Value::Kind::Dictionary);
}

// A pointer must not turn into a bool Value by accident.
static_assert(!std::is_constructible_v<Value, int*>);
static_assert(!std::is_constructible_v<Value, const Value*>);
// Character pointers are the exception, because they are read as text.
static_assert(std::is_constructible_v<Value, char*>);

// An accessor asked for a kind it cannot convert answers the caller's default, or zero, false or
// empty when none is given. Text is not parsed as a number: "12" reads as 0.
TEST(ValueTest, MismatchAnswersTheDefault) {
    Value s("12");
    EXPECT_EQ(s.asInt(), 0);
    EXPECT_EQ(s.asInt(-1), -1);
    EXPECT_FALSE(s.asBool());
    EXPECT_TRUE(s.asBool(true));
    EXPECT_EQ(s.asDouble(3.5), 3.5);
    EXPECT_EQ(Value(1).asString("none"), "none");
    // These four take no default here, so a mismatch shows as something empty rather than as a
    // failure.
    EXPECT_TRUE(Value(1).stringView().empty());
    EXPECT_TRUE(Value(1).dataRef().empty());
    EXPECT_TRUE(Value(1).arrayRef().empty());
    EXPECT_TRUE(Value(1).dictRef().empty());
    EXPECT_EQ(Value("x").asDate(Date{9}).secondsSince1970, 9);
    // Looking inside a non-container gives null, as does an index past either end, so lookups can
    // be chained without checking each step.
    EXPECT_TRUE(Value(1)["key"].isNull());
    EXPECT_TRUE(Value(1).at(0).isNull());
    EXPECT_TRUE(Value::array({1})[5].isNull());
    EXPECT_TRUE(Value::array({1})[-1].isNull());
    // A string has no items, so its size is 0 and not its length of 1.
    EXPECT_EQ(Value("s").size(), 0u);
}

TEST(ValueTest, NumbersConvertAmongThemselves) {
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_EQ(Value(true).asDouble(), 1.0);
    EXPECT_TRUE(Value(3).asBool());
    EXPECT_FALSE(Value(0.0).asBool());
    // Conversion drops the fraction toward zero; rounding down would give -3.
    EXPECT_EQ(Value(-2.9).asInt(), -2);
    // Casting an out-of-range double to an integer is undefined in C++, so the conversion has to
    // clamp to the limits instead.
    EXPECT_EQ(Value(1e300).asInt(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value(-1e300).asInt(), std::numeric_limits<int64_t>::min());
    // NaN is still a number by kind, so the default of 5 does not apply and the answer is 0.
    EXPECT_EQ(Value(std::nan("")).asInt(5), 0);
    EXPECT_EQ(Value(int64_t(1) << 40).asDouble(), 1099511627776.0);
}

// A decimal keeps its exact value in one form whatever its digits (a significand past 64 bits in a
// block), reads as its nearest double and as its whole part clamped to the integer range.
TEST(ValueTest, DecimalsAreExactAndConvert) {
    // Thirty digits need 97 bits, too many for an inline significand. The last digit is a zero,
    // which is why the expected fractions below end in 9.
    const std::string wide = "123456789012345678901234567890";
    struct Case {
        Value value;
        std::string text;
        int64_t whole;
        double nearest;
    };
    // Each value is its digits times ten to the exponent, negated by the flag. For "000" + wide +
    // "000" at -33, the leading zeros vanish and the four trailing ones raise the exponent to -29,
    // which leaves 29 digits after the point. At -500 the same 29 digits end at place 499, so 470
    // zeros come first.
    const Case cases[] = {
        {Value::decimal(15, 2), "1500", 1500, 1500.0},
        {Value::decimal(1500, 0), "1500", 1500, 1500.0},
        {Value::decimal(25, -1, true), "-2.5", -2, -2.5},
        {Value::decimal(7, -4), "0.0007", 0, 0.0007},
        {Value::decimal(0, 9, true), "0", 0, 0.0},
        {Value::decimal(1, 22), "10000000000000000000000", INT64_MAX, 1e22},
        {Value::decimal(UINT64_MAX, 0, true), "-18446744073709551615", INT64_MIN, -18446744073709551615.0},
        {Value::decimal("000" + wide + "000", -33), "0.12345678901234567890123456789", 0, 0.12345678901234568},
        {Value::decimal(wide, -20), "1234567890.1234567890123456789", 1234567890, 1234567890.1234567},
        {Value::decimal(wide, 400), wide + std::string(400, '0'), INT64_MAX, std::numeric_limits<double>::infinity()},
        {Value::decimal(wide, -500), "0." + std::string(470, '0') + "12345678901234567890123456789", 0, 0.0},
        {Value::decimal(std::string(1000, '3'), -999), "3." + std::string(999, '3'), 3, 10.0 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(c.value.isDecimal() && c.value.isNumber());
        EXPECT_EQ(c.value.decimalString(), c.text);
        EXPECT_EQ(c.value.dump(), c.text);
        EXPECT_EQ(c.value.asInt(), c.whole);
        EXPECT_EQ(c.value.asDouble(), c.nearest);
        // Truth follows the exact decimal, not its conversions: wide at exponent -500 reads as the
        // double 0.0 and the integer 0, yet it is true.
        EXPECT_EQ(c.value.asBool(), c.text != "0");
        const Value copy = c.value;
        EXPECT_EQ(copy, c.value);
    }
    // Two extra zeros are cancelled by the exponent of -2, so both sides reduce to the same digits
    // and exponent before they are compared.
    EXPECT_EQ(Value::decimal(wide, 0), Value::decimal(wide + "00", -2)) << "equal numbers, equal values";
    EXPECT_EQ(Value::decimal("18446744073709551615", 0), Value::decimal(UINT64_MAX, 0));
    EXPECT_NE(Value::decimal(wide, 0), Value::decimal(wide, 1));
    EXPECT_NE(Value::decimal(wide, 0), Value::decimal(wide, 0, true));
    EXPECT_NE(Value::decimal(2, 0), Value(2)) << "numbers of different kinds stay unequal";
    // A double's shortest digits.
    EXPECT_EQ(Value::decimal(0.1), Value::decimal(1, -1));
    EXPECT_EQ(Value::decimal(-1e22), Value::decimal(1, 22, true));
    // This is the smallest positive double. Its shortest form has a single digit, 5, at decimal
    // place 324, so 323 zeros stand before it.
    EXPECT_EQ(Value::decimal(5e-324).decimalString(), "0." + std::string(323, '0') + "5");
    // Zero has one form, so the sign of a negative zero is dropped.
    EXPECT_EQ(Value::decimal(-0.0), Value::decimal(0, 0));
}

// An inline significand at each edge of a digit count, with its point at every place around its
// digits, is written as the same digits placed by hand.
// Significands of up to 80 bits (24 digits, and 25 up to 2^80 - 1) are held inline, longer ones in a
// block: either side of the edge, a decimal made from its digits, from a wide significand or from two
// runs of digits is one value, written and converted alike.
TEST(ValueTest, DecimalsEitherSideOfTheInlineEdge) {
    using Wide = Value::WideSignificand;
    const std::string edge = "1208925819614629174706175";  // 2^80 - 1
    EXPECT_EQ(Value::kMostInlineSignificand, (Wide{1} << 80) - 1);
    // The list brackets two edges, 2^64 and 2^80, with a value on each side. The powers of ten are
    // long as written but shrink to a significand of 1 once their zeros are moved into the
    // exponent.
    const std::string cases[] = {"18446744073709551615", "18446744073709551616", "99999999999999999999",
                                 "123456789012345678901234", edge, "1208925819614629174706176", "9999999999999999999999999",
                                 "10000000000000000000000000", "100000000000000000000"};
    for (const std::string& digits : cases) {
        SCOPED_TRACE(digits);
        Wide wide = 0;
        // Adds one digit at a time, so "18" goes from 1 to 1 * 10 + 8. The largest case needs 84
        // bits, so the type must be wider than the inline limit.
        for (char c : digits) wide = wide * 10 + static_cast<unsigned>(c - '0');
        // These put the point after the digits, among them, in front of them with zeros between,
        // and beyond them with zeros appended.
        for (int exponent : {0, -3, -30, 7}) {
            for (bool negative : {false, true}) {
                const Value fromText = Value::decimal(digits, exponent, negative);
                EXPECT_EQ(fromText, Value::decimalWide(wide, exponent, negative));
                // The digits are split after the seventh; the two runs must read as one number,
                // with the exponent counted from the end of the second.
                EXPECT_EQ(fromText, Value::decimal(std::string_view(digits).substr(0, 7), std::string_view(digits).substr(7),
                                                   exponent, negative));
                // Leading zeros add nothing, and the two appended ones are offset by lowering the
                // exponent by 2.
                EXPECT_EQ(fromText, Value::decimal("000" + digits + "00", exponent - 2, negative));
                EXPECT_EQ(fromText.asDouble(), std::stod((negative ? "-" : "") + digits + "e" + std::to_string(exponent)));
                EXPECT_TRUE(fromText.asBool());
                const std::string written = fromText.decimalString();
                std::string expected = digits;
                int power = exponent;  // of the last digit kept
                // Only zeros behind the point may go, hence the stop at power 0. 10^20 with
                // exponent -3 loses three zeros and keeps the other seventeen, which belong to the
                // whole number.
                while (expected.back() == '0' && power < 0) {
                    expected.pop_back();
                    ++power;
                }
                if (power >= 0) {
                    expected += std::string(static_cast<size_t>(power), '0');
                } else if (static_cast<int>(expected.size()) + power > 0) {
                    // With 20 digits and a power of -3 the point goes in after the 17th digit.
                    expected.insert(expected.size() - static_cast<size_t>(-power), ".");
                } else {
                    // With 20 digits and a power of -30, ten zeros fill the gap between the point
                    // and the first digit.
                    expected = "0." + std::string(static_cast<size_t>(-power) - expected.size(), '0') + expected;
                }
                EXPECT_EQ(written, (negative ? "-" : "") + expected);
            }
        }
    }
    // 2^64 is beyond the signed range in both directions, so the answer is the nearer limit and
    // not the low 64 bits, which would be 0.
    EXPECT_EQ(Value::decimal("18446744073709551616", 0).asInt(), INT64_MAX);
    EXPECT_EQ(Value::decimal("18446744073709551616", 0, true).asInt(), INT64_MIN);
    EXPECT_NE(Value::decimal(edge, 0), Value::decimal(edge, 1));
    EXPECT_NE(Value::decimal(edge, 0), Value::decimal(edge, 0, true));
}

// The expected text is made from std::to_string by inserting and trimming characters, so it shares
// no digit-writing code with Value.
TEST(ValueTest, InlineDecimalsWriteEveryDigit) {
    std::vector<uint64_t> significands = {0, 7, UINT64_MAX};
    for (uint64_t power = 10;; power *= 10) {
        // The first three sit where the digit count changes, such as 99, 100 and 101; the fourth
        // adds a number with mixed digits, 157 for a power of 100.
        significands.insert(significands.end(), {power - 1, power, power + 1, power * 3 / 2 + 7});
        // Leaves after 10^19 has been used, since another multiplication by ten would overflow 64
        // bits.
        if (power > UINT64_MAX / 10) break;
    }
    for (uint64_t significand : significands) {
        // A 64-bit significand has at most 20 digits, so -25 also covers zeros between the point
        // and the longest of them.
        for (int32_t exponent = -25; exponent <= 12; ++exponent) {
            std::string text = std::to_string(significand);
            // Zero stays "0" at whatever exponent, so nothing is added.
            if (significand == 0) {
            } else if (exponent >= 0) {
                text += std::string(static_cast<size_t>(exponent), '0');
            } else {
                const auto fraction = static_cast<size_t>(-exponent);
                // Pads so that one digit remains before the point: 7 with exponent -3 becomes
                // "0007", then "0.007".
                if (text.size() <= fraction) text.insert(0, fraction - text.size() + 1, '0');
                text.insert(text.size() - fraction, ".");
                // The point is already in place and stops the trimming, so zeros of the whole part
                // survive. 100 with exponent -2 goes from "1.00" to "1.", and the next step
                // removes the bare point.
                text.erase(text.find_last_not_of('0') + 1);
                if (text.back() == '.') text.pop_back();
            }
            for (bool negative : {false, true}) {
                const Value value = Value::decimal(significand, exponent, negative);
                const std::string expected = (negative && significand != 0 ? "-" : "") + text;
                ASSERT_EQ(value.decimalString(), expected) << significand << "e" << exponent;
                ASSERT_EQ(value.dump(), expected);
            }
        }
    }
}

// Two Values are equal only if their kinds match and their contents match all the way down, so 1,
// 1.0, true and "1" all differ.
TEST(ValueTest, EqualityIsDeepAndKindStrict) {
    EXPECT_EQ(Value(), Value(nullptr));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    // Bare doubles would compare unequal here; Value treats NaN as equal to NaN, so a copy holding
    // one still equals its source.
    EXPECT_EQ(Value(std::nan("")), Value(std::nan("")));
    // The order in which entries are given does not matter for a dictionary, while for an array it
    // does.
    EXPECT_EQ(Value::dict({{"a", Value::array({1, "x"})}, {"b", 2}}),
              Value::dict({{"b", 2}, {"a", Value::array({1, "x"})}}));
    EXPECT_NE(Value::dict({{"a", Value::array({1, "x"})}}), Value::dict({{"a", Value::array({1, "y"})}}));
    EXPECT_NE(Value::array({1, 2}), Value::array({2, 1}));
    EXPECT_EQ(Value(Value::Bytes{1, 2, 3}), Value::data("\x01\x02\x03", 3));
    EXPECT_NE(Value(Date{1}), Value(Date{1.5}));
}

TEST(ValueTest, CopiesShareStorageUntilChanged) {
    Value a = Value::dict({{"k", "v"}});
    Value b = a;
    // Comparing addresses, not contents, shows that the copy did not duplicate the dictionary.
    EXPECT_EQ(&a.dictRef(), &b.dictRef());  // one storage
    // The first change gives b a dictionary of its own; without that step a would see the new
    // entries too.
    b.set("k", "changed");
    b.set("new", 1);
    EXPECT_EQ(a["k"].asString(), "v");
    EXPECT_FALSE(a.contains("new"));
    EXPECT_EQ(b["k"].asString(), "changed");
    EXPECT_EQ(b.size(), 2u);
    EXPECT_TRUE(b.remove("new"));
    EXPECT_FALSE(b.remove("new"));

    Value list = Value::array({1});
    Value copy = list;
    copy.append(2);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].asInt(), 2);
}

// Strings up to 14 bytes are kept in the Value, longer ones in a shared block: either side of the
// boundary, and with NULs inside, a string keeps its bytes through copies, moves and comparisons.
TEST(ValueTest, StringsKeepTheirBytesEitherSideOfTheInlineLimit) {
    for (size_t length : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 12u, 13u, 14u, 15u, 16u, 1000u}) {
        std::string text(length, 'x');
        // Puts a NUL at index 1 and a non-ASCII byte at index 2, so code that stopped at a
        // terminator would keep just the first byte.
        for (size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>(i % 3 == 1 ? '\0' : i % 5 == 2 ? '\xE9' : 'a' + i % 26);
        Value v(text);
        ASSERT_TRUE(v.isString()) << length;
        EXPECT_EQ(v.stringView(), text) << length;
        Value copy = v;
        Value moved = std::move(v);
        EXPECT_TRUE(v.isNull()) << length;  // a moved-from Value is null
        EXPECT_EQ(copy.stringView(), text) << length;
        EXPECT_EQ(moved, copy) << length;
        // A long text is shared by copy and moved, so letting go of one must leave the other's
        // bytes in place.
        copy = Value("other");
        EXPECT_EQ(moved.asString(), text) << length;
        // Changing only the last byte makes the comparison run to the end; an empty string has no
        // last byte to change.
        if (length > 0) {
            std::string changed = text;
            changed.back() = '!';
            EXPECT_NE(Value(changed), moved) << length;
        }
    }
}

// Assigning a Value from inside what it holds keeps the assigned part alive.
TEST(ValueTest, AssigningAPartOfItselfKeepsThePart) {
    // Forty characters are past the inline limit, so the text sits in a block that could be
    // released too early.
    const std::string longText(40, 'z');
    Value v = Value::array({Value::dict({{"k", longText}}), 2});
    // The source lives inside the array being replaced. The assignment has to secure it before
    // releasing the old contents, or it would read freed storage.
    v = v[0];
    EXPECT_EQ(v["k"].asString(), longText);
    // The same hazard with a move: the string is taken out of the dictionary that the assignment
    // then drops.
    v = std::move(v.mutableDict()["k"]);
    EXPECT_EQ(v.asString(), longText);
    Value self = Value::array({longText});
    const Value& alias = self;
    self = alias;
    EXPECT_EQ(self[0].asString(), longText);
}

// A tree is freed in one loop, not by recursion: one nested far deeper than any document the readers
// accept goes without exhausting the stack, with every kind of block in it, and a part that another
// Value shares stays whole.
TEST(ValueTest, DeepTreesAreFreedWithoutRecursion) {
    const std::string longText(40, 'q');
    constexpr int kLevels = 200000, kKeptLevel = 150000;
    Value kept;
    {
        Value tree = Value::array();
        for (int level = 1; level <= kLevels; ++level) {
            // Odd levels are dictionaries and even levels are arrays, each wrapping the tree so
            // far, so level 1 holds the initial empty array.
            if (level % 2)
                tree = Value::dict({{"inner", std::move(tree)}, {longText, longText}, {"level", level}});
            else
                tree = Value::array({std::move(tree), Value::data("xy", 2), Value::array(), Value::dict(),
                                     Value::decimal(std::string(30, '7'), -level)});
            // Shares the tree at this level before 50000 more are wrapped around it. When tree
            // goes out of scope those outer levels are freed, and the release must stop at the
            // part kept still holds.
            if (level == kKeptLevel) kept = tree;
        }
    }
    // Walks down by pointer in a loop, since a recursive check would itself run out of stack. The
    // pointers stay valid because kept is not changed meanwhile.
    const Value* at = &kept;
    for (int level = kKeptLevel; level > 0; --level) {
        if (level % 2) {
            ASSERT_EQ((*at)["level"].asInt(), level);
            ASSERT_EQ((*at)[longText].asString(), longText);
            at = &(*at)["inner"];
        } else {
            ASSERT_EQ(at->size(), 5u) << level;
            // Thirty sevens exceed the inline significand, so each even level also carries a
            // decimal with a block of its own.
            ASSERT_EQ((*at)[4], Value::decimal(std::string(30, '7'), -level));
            ASSERT_EQ((*at)[1].dataRef().size(), 2u);
            at = &(*at)[0];
        }
    }
    EXPECT_EQ(*at, Value::array());
}

// Writing to a Value of the wrong kind replaces what it held, so the 5 and the "x" are lost and no
// error is reported.
TEST(ValueTest, SetTurnsAnotherKindIntoAContainer) {
    Value v(5);
    v.set("a", 1);
    EXPECT_TRUE(v.isDictionary());
    Value w("x");
    w.append(1);
    EXPECT_EQ(w, Value::array({1}));
    Value m;
    m.mutableDict()["x"] = Value(true);
    EXPECT_TRUE(m["x"].asBool());
}

// An empty array or dictionary is held without a block, however it was made: it is the container of
// its kind every way it is asked (equal to one emptied, with items added to it in place or to a copy).
TEST(ValueTest, EmptyContainersHoldNoBlock) {
    // Gets to empty by clearing an array that once held an item, to compare with those that were
    // empty from the start.
    Value emptied = Value::array({1});
    emptied.mutableArray().clear();
    // The loop variable is a copy, so appending to it below does not disturb the list.
    for (Value empty : {Value::array(), Value(Value::Array()), Value::arrayFromElements(nullptr, nullptr)}) {
        EXPECT_TRUE(empty.isArray());
        EXPECT_FALSE(empty.isDictionary());
        EXPECT_EQ(empty.size(), 0u);
        EXPECT_TRUE(empty.arrayRef().empty());
        EXPECT_EQ(empty, emptied);
        EXPECT_NE(empty, Value::dict());
        EXPECT_TRUE(empty.at(0).isNull());
        // Taken before the append, to show that growing one empty array leaves its copy empty.
        const Value copy = empty;
        empty.append("x");
        EXPECT_EQ(empty, Value::array({"x"}));
        EXPECT_EQ(copy, Value::array());
    }
    for (Value empty : {Value::dict(), Value(Value::Dictionary()), Value::dictFromEntries(nullptr, nullptr)}) {
        EXPECT_TRUE(empty.isDictionary());
        EXPECT_EQ(empty.size(), 0u);
        EXPECT_TRUE(empty["k"].isNull());
        EXPECT_FALSE(empty.contains("k"));
        EXPECT_FALSE(empty.remove("k"));
        empty.set("k", 1);
        EXPECT_EQ(empty, Value::dict({{"k", 1}}));
    }
    EXPECT_EQ(Value::heldBytes(Value::Kind::Array, 0), 0u);
    EXPECT_EQ(Value::heldBytes(Value::Kind::Dictionary, 0), 0u);
    // An array of empty containers frees them with itself.
    Value::Array many(1000, Value::array());
    many.push_back(Value::dict());
    EXPECT_EQ(Value(std::move(many)).size(), 1001u);
}

// Keys are ordered by byte value, not by insertion or alphabet: the capital M (0x4D) comes before
// the lowercase a (0x61).
TEST(ValueTest, DictionariesIterateInKeyOrder) {
    Value v;
    v.set("zeta", 1);
    v.set("alpha", 2);
    v.set("Mid", 3);
    std::vector<std::string> keys;
    for (const auto& [k, _] : v.dictRef()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Mid", "alpha", "zeta"}));
}

TEST(ValueTest, CopiesAreIndependentAcrossThreads) {
    Value shared = Value::dict({{"n", 0}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by value gives each thread a Value of its own over the same storage, so
        // sharing starts and ends on several threads at once. The first set detaches mine; thread
        // 2 ends on 2999.
        threads.emplace_back([shared, t] {
            Value mine = shared;
            for (int i = 0; i < 1000; ++i) mine.set("n", t * 1000 + i);
            EXPECT_EQ(mine["n"].asInt(), t * 1000 + 999);
        });
    }
    // Joining comes before the last check, and destroying a thread that is still joinable would
    // end the program.
    for (auto& th : threads) th.join();
    EXPECT_EQ(shared["n"].asInt(), 0);
}

TEST(ValueTest, DumpIsReadable) {
    Value v = Value::dict({{"b", Value::array({1, 2.5, true, nullptr})},
                           {"a", "say \"hi\"\n"},
                           {"d", Value::Bytes{0x0a, 0xff}},
                           {"t", Date{0}},
                           {"f", 2.0}});
    // Keys come out sorted, bytes as hex, and a whole double keeps its ".0" so that it can be told
    // from an integer.
    EXPECT_EQ(v.dump(), R"({"a": "say \"hi\"\n", "b": [1, 2.5, true, null], "d": <0aff>, )"
                        R"("f": 2.0, "t": @1970-01-01T00:00:00Z})");
    EXPECT_EQ(Value::array({1, Value::dict({{"k", 2}})}).dump(2), "[\n  1,\n  {\n    \"k\": 2\n  }\n]");
    EXPECT_EQ(Value::array().dump(2), "[]");
    Value big(Value::Bytes(100, 0x11));
    // Long data is summarized by its size.
    EXPECT_NE(big.dump().find("100 bytes"), std::string::npos);
}

TEST(DateTest, ISO8601) {
    EXPECT_EQ(Date{0}.iso8601(), "1970-01-01T00:00:00Z");
    // Reference dates count from the start of 2001, not 1970.
    EXPECT_EQ(Date::fromReferenceDate(0).iso8601(), "2001-01-01T00:00:00Z");
    EXPECT_EQ(Date{951782400}.iso8601(), "2000-02-29T00:00:00Z");
    EXPECT_EQ(Date{-1}.iso8601(), "1969-12-31T23:59:59Z");
    EXPECT_EQ(Date{0.25}.iso8601(), "1970-01-01T00:00:00.25Z");
    // The whole seconds are rounded down, to -1, and the remaining fraction is 0.75; rounding
    // toward zero would land on the wrong day.
    EXPECT_EQ(Date{-0.25}.iso8601(), "1969-12-31T23:59:59.75Z");
    // Times outside the years 0000 to 9999 are clamped, because the form has four year digits, and
    // NaN is written as the epoch.
    EXPECT_EQ(Date{1e20}.iso8601(), "9999-12-31T23:59:59Z");
    EXPECT_EQ(Date{-1e20}.iso8601(), "0000-01-01T00:00:00Z");
    EXPECT_EQ(Date{std::nan("")}.iso8601(), "1970-01-01T00:00:00Z");

    Date d;
    ASSERT_TRUE(Date::parseISO8601("2024-02-29T12:34:56Z", d));
    EXPECT_EQ(d.iso8601(), "2024-02-29T12:34:56Z");
    // The date must exist in the calendar, hours stop at 23, the Z is required, a point needs
    // digits after it, and nothing may follow.
    EXPECT_FALSE(Date::parseISO8601("2023-02-29T12:34:56Z", d));
    EXPECT_FALSE(Date::parseISO8601("2024-13-01T00:00:00Z", d));
    EXPECT_FALSE(Date::parseISO8601("2024-01-01T24:00:00Z", d));
    EXPECT_FALSE(Date::parseISO8601("2024-01-01T00:00:00", d));
    EXPECT_FALSE(Date::parseISO8601("2024-01-01T00:00:00.Z", d));
    EXPECT_FALSE(Date::parseISO8601("2024-01-01T00:00:00Zx", d));
    EXPECT_FALSE(Date::parseISO8601("", d));
}

TEST(DateTest, FractionalDatesReadBackExactly) {
    // Includes negative times, tiny fractions, and both ends of the printable range: half a second
    // before the year 10000 and a millisecond into the year 0000.
    for (double t : {0.1, -0.1, 1700000000.123456, -1700000000.987654321, 1e-9, -1e-9, 253402300799.5,
                     -62167219199.999, 0.5, 1234.000001}) {
        Date back;
        std::string text = Date{t}.iso8601();
        ASSERT_TRUE(Date::parseISO8601(text, back)) << text;
        // Exact equality is intended: the text must carry enough digits to lead back to the very
        // same double.
        EXPECT_EQ(back.secondsSince1970, t) << text;
    }
}

}  // namespace
}  // namespace gw
