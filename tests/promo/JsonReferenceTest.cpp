// The JSON reader and writer beside nlohmann/json, a real and independent JSON library.
// - Every file of the reader's fuzz corpus is read by both; its name says what must happen:
//   y_ both read it to the same value; n_ both refuse it; x_ only we read it (the comma between
//   elements may be left out, vertical tab and form feed are white space); d_ only the reference
//   reads it (nesting beyond our limit; a NUL byte after the value, where it stops reading).
// - Random documents written by the reference are read by us to the same value, and what we write
//   is read back by the reference to the same value, compactly and indented.
// - Random text, with and without faults in its UTF-8, is read and written exactly when the
//   reference takes it; the platform's UTF-8 check agrees.
// - Strings dense with escapes, at every offset and near the input's end, are read as the reference
//   reads them and written byte for byte as it writes them, also in texts of megabytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/TextCodec.h"
#include "promo/json/MQJsonText.h"
#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"

namespace gw {
namespace {

using nlohmann::json;

// The reference's value as ours: its integers exactly, its doubles as the shortest decimal that reads
// back as each.
Value fromReference(const json& j) {
    switch (j.type()) {
        case json::value_t::null: return Value();
        case json::value_t::boolean: return Value(j.get<bool>());
        case json::value_t::number_integer: {
            const auto n = j.get<int64_t>();
            return Value::decimal(n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n), 0, n < 0);
        }
        case json::value_t::number_unsigned: return Value::decimal(j.get<uint64_t>(), 0);
        case json::value_t::number_float: {
            char text[64];
            const double d = j.get<double>();
            const char* end = std::to_chars(text, text + sizeof text, std::abs(d), std::chars_format::scientific).ptr;
            const char* e = std::find(static_cast<const char*>(text), end, 'e');
            std::string digits(static_cast<const char*>(text), e);
            std::erase(digits, '.');
            const int exponent = std::stoi(std::string(e + 1, end)) - static_cast<int>(digits.size()) + 1;
            return Value::decimal(digits, exponent, d < 0);
        }
        case json::value_t::string: return Value(j.get<std::string>());
        case json::value_t::array: {
            Value::Array a;
            for (const json& e : j) a.push_back(fromReference(e));
            return Value(std::move(a));
        }
        case json::value_t::object: {
            Value::Dictionary d;
            for (auto it = j.begin(); it != j.end(); ++it) d.insert_or_assign(it.key(), fromReference(it.value()));
            return Value(std::move(d));
        }
        default: return Value("<unexpected>");
    }
}

// Whether a value we read is the one the reference read: its integers exactly, and for its doubles
// (which keep no more than a double holds) our number's nearest double.
bool agrees(const Value& ours, const json& theirs) {
    switch (theirs.type()) {
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return ours == fromReference(theirs);
        case json::value_t::number_float: return ours.isDecimal() && ours.asDouble() == theirs.get<double>();
        case json::value_t::array: {
            if (!ours.isArray() || ours.size() != theirs.size()) return false;
            for (size_t i = 0; i < ours.size(); ++i)
                if (!agrees(ours[i], theirs[i])) return false;
            return true;
        }
        case json::value_t::object: {
            if (!ours.isDictionary() || ours.size() != theirs.size()) return false;
            for (auto it = theirs.begin(); it != theirs.end(); ++it)
                if (!ours.contains(it.key()) || !agrees(ours[it.key()], it.value())) return false;
            return true;
        }
        default: return ours == fromReference(theirs);
    }
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// nlohmann keeps the last of duplicate keys too, so values compare directly.
TEST(JsonReference, CorpusAgreesWithTheReference) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(GW_PROMO_JSON_CORPUS)) {
        const std::string name = entry.path().filename().string();
        const std::string text = readFile(entry.path());
        MQ_JsonParser ours;
        const std::optional<Value> mine = ours.fragmentWithString(text);
        const json theirs = json::parse(text, nullptr, /*allow_exceptions=*/false);
        const bool theyRead = !theirs.is_discarded();
        SCOPED_TRACE(name + ": " + ours.errorTraceDescription());
        ++files;
        switch (name[0]) {
            case 'y':
                ASSERT_TRUE(mine);
                ASSERT_TRUE(theyRead);
                EXPECT_TRUE(agrees(*mine, theirs)) << *mine;
                break;
            case 'n':
                EXPECT_FALSE(mine);
                EXPECT_FALSE(theyRead);
                break;
            case 'x':
                EXPECT_TRUE(mine);
                EXPECT_FALSE(theyRead);
                break;
            case 'd':
                EXPECT_FALSE(mine);
                EXPECT_TRUE(theyRead);
                break;
            default: ADD_FAILURE() << "a corpus file's name starts with y, n, x or d";
        }
    }
    EXPECT_GT(files, 50);
}

// A random document of the reference's, with strings of every kind of character.
json randomDocument(std::mt19937& rng, int depth) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomString = [&] {
        static const char* pieces[] = {"a", "Z", " ", "\"", "\\", "/", "\n", "\t", "\x01", "\x1f", "\x7f",
                                       "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9D\x84\x9E", "\xEF\xBF\xBF", "<>&"};
        std::string s;
        for (int i = pick(12); i > 0; --i) s += pieces[pick(16)];
        return s;
    };
    const int kind = depth > 5 ? pick(5) : pick(7);
    switch (kind) {
        case 0: return nullptr;
        case 1: return pick(2) == 0;
        case 2: return static_cast<int64_t>(rng()) * (pick(2) ? 1 : -1) * (pick(3) == 0 ? 1000003LL : 1LL);
        case 3: {
            std::uniform_real_distribution<double> d(-1e6, 1e6);
            const double scale[] = {1.0, 1e-12, 1e12, 1e300, 1e-300};
            return d(rng) * scale[pick(5)];
        }
        case 4: return randomString();
        case 5: {
            json a = json::array();
            for (int i = pick(6); i > 0; --i) a.push_back(randomDocument(rng, depth + 1));
            return a;
        }
        default: {
            json o = json::object();
            for (int i = pick(6); i > 0; --i) o[randomString()] = randomDocument(rng, depth + 1);
            return o;
        }
    }
}

TEST(JsonReference, RandomDocumentsRoundTrip) {
    std::mt19937 rng(20261212);
    for (int i = 0; i < 400; ++i) {
        const json doc = randomDocument(rng, 0);
        const Value expected = fromReference(doc);
        for (bool ascii : {false, true}) {
            const std::string text = doc.dump(ascii ? 2 : -1, ' ', ascii);
            MQ_JsonParser parser;
            const std::optional<Value> read = parser.fragmentWithString(text);
            ASSERT_TRUE(read) << text << "\n" << parser.errorTraceDescription();
            ASSERT_TRUE(agrees(*read, doc)) << text;
        }
        for (bool indented : {false, true}) {
            MQ_JsonWriter writer;
            writer.setHumanReadable(indented);
            const std::optional<std::string> written = writer.stringWithFragment(expected);
            ASSERT_TRUE(written) << writer.errorTraceDescription();
            const json back = json::parse(*written, nullptr, false);
            ASSERT_FALSE(back.is_discarded()) << *written;
            ASSERT_TRUE(agrees(expected, back)) << *written;
        }
    }
}

// Arrays one in the other, opened and closed in runs of brackets, beside items, objects and white
// space that break the runs, and texts whose brackets do not match: each read as the reference reads
// it, or refused as it refuses it.
TEST(JsonReference, NestsOfArraysAgreeWithTheReference) {
    const std::string deep = std::string(300, '[') + "1" + std::string(300, ']');
    const std::string texts[] = {
        "[[[1,2,3]]]", "[[[[]]]]", "[[1],[2]]", "[0,[[1]]]", "[[[1]],2]", "[[[1]] ]", "[ [[1]]]",
        "[[ [1]]]", "[[{}]]", "[[{\"a\":[[1]]}]]", "{\"a\":[[1]]}", "[{\"a\":[1]},[[2]]]",
        "[[\"x\"],[[[\"y\"]]]]", deep, "[" + deep + "," + deep + "]",
        // Not JSON:
        "{\"a\":[1]]", "{\"a\":[[1]]]}", "[[1]]]", "[[1]", "[[[1]]", "[[1],]", "[[[1]],]", "[[1]}",
        deep + "]", deep.substr(1)};
    for (const std::string& text : texts) {
        MQ_JsonParser parser;
        const std::optional<Value> read = parser.fragmentWithString(text);
        const json theirs = json::parse(text, nullptr, /*allow_exceptions=*/false);
        SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "..." : text);
        ASSERT_EQ(read.has_value(), !theirs.is_discarded()) << parser.errorTraceDescription();
        if (read) {
            EXPECT_TRUE(agrees(*read, theirs)) << *read;
        }
    }
    // The comma left out between two nests, which we accept and the reference does not.
    MQ_JsonParser parser;
    EXPECT_EQ(parser.fragmentWithString("[[[1]][[2]]]"), parser.fragmentWithString("[[[1]],[[2]]]"));
}

// Large arrays among other items, beside and inside one another, as the reference reads them: an
// array that fills most of the reader's stack takes its block, whatever is open around it.
TEST(JsonReference, LargeArraysAmongOtherItemsAgreeWithTheReference) {
    auto numbers = [](size_t count, size_t start) {
        std::string s = "[";
        for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(start + i);
        return s + "]";
    };
    const std::string large = numbers(200000, 0), larger = numbers(300000, 7);
    const std::string texts[] = {
        large,
        "[1,2,3," + large + ",4]",
        "[" + large + "," + larger + "]",
        "{\"a\":[1," + large + "],\"b\":" + larger + "}",
        "[" + numbers(150000, 3) + ",[" + large + "]," + large + "]",
        "[[[" + large + "]]]",
    };
    for (const std::string& text : texts) {
        MQ_JsonParser parser;
        const std::optional<Value> read = parser.objectWithString(text);
        ASSERT_TRUE(read) << parser.errorTraceDescription();
        const json theirs = json::parse(text);
        EXPECT_TRUE(agrees(*read, theirs));
        MQ_JsonWriter writer;
        EXPECT_EQ(writer.stringWithObject(*read), theirs.dump());
    }
}

// Where a token may begin in `text` (compact JSON): after an opening bracket or brace, a comma or a
// colon, and before a closing one; never inside a string.
std::vector<size_t> tokenBoundaries(const std::string& text) {
    std::vector<size_t> at;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == ']' || c == '}') at.push_back(i);
        if (c == '[' || c == '{' || c == ',' || c == ':') at.push_back(i + 1);
    }
    return at;
}

// Documents of the reference's, each spoilt by one stray bracket or brace at a place where a token
// may begin (which leaves them unbalanced), or by a whole array or object where an object wants a
// key: both readers refuse every one, and ours leaves no value behind (the sanitizer build sees a leak).
TEST(JsonReference, NestsSpoiltByAStrayBracketAreRefusedAsTheReferenceRefusesThem) {
    std::mt19937 rng(54);
    const char* const strays[] = {"[", "{", "]", "}"};
    const char* const notKeys[] = {"[1,2,3]", "[", "[[", "{", "{}", "[]", "[{\"a\":1}]", "{\"k\":[2]}"};
    int keysSpoilt = 0;
    for (int spoilt = 0; spoilt < 3000;) {
        const std::string text = randomDocument(rng, 0).dump();
        const std::vector<size_t> boundaries = tokenBoundaries(text);
        if (boundaries.empty()) continue;  // a scalar
        std::vector<size_t> keys;  // the places right after a brace
        std::copy_if(boundaries.begin(), boundaries.end(), std::back_inserter(keys), [&](size_t at) { return text[at - 1] == '{'; });
        std::string bad = text;
        if (!keys.empty() && rng() % 2) {
            bad.insert(keys[rng() % keys.size()], notKeys[rng() % std::size(notKeys)]);
            ++keysSpoilt;
        } else {
            bad.insert(boundaries[rng() % boundaries.size()], strays[rng() % std::size(strays)]);
        }
        if (rng() % 3 == 0) bad = "[" + bad + "]";
        ++spoilt;
        SCOPED_TRACE(bad);
        ASSERT_TRUE(json::parse(bad, nullptr, false).is_discarded());
        MQ_JsonParser parser;
        ASSERT_FALSE(parser.fragmentWithString(bad));
        ASSERT_FALSE(parser.errorTrace().empty());
    }
    EXPECT_GT(keysSpoilt, 600);
}

// Text of well-formed characters and of faults the UTF-8 check must see: lone continuation bytes,
// leads that start nothing, characters cut short, overlong forms, surrogates and values above
// U+10FFFF, each at the edges of its range. Pieces of ASCII between them put the faults at every
// offset of the scanners' eight- and sixteen-byte blocks; `specials` adds bytes a JSON string
// escapes.
std::string randomUtf8Text(std::mt19937& rng, bool specials) {
    static const char* const good[] = {"\xC2\x80", "\xDF\xBF", "\xC3\xA9", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                                       "\xEF\xBF\xBF", "\xE2\x82\xAC", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
                                       "\xF3\xBF\xBF\xBF", "\xD0\x9F\xD1\x80"};
    static const char* const bad[] = {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xC3", "\xE2\x82", "\xF0\x9D\x84",
                                      "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
                                      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xC3\xC3\xA9"};
    static const char* const special[] = {"\"", "\\", "\n", "\x01"};
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::string s;
    for (size_t i = pick(10); i > 0; --i) {
        s.append(pick(12), 'a');
        const size_t kind = pick(16);
        if (kind < 2)
            s += bad[pick(std::size(bad))];
        else if (specials && kind < 5)
            s += special[pick(std::size(special))];
        else
            s += good[pick(std::size(good))];
    }
    return s;
}

// JSON text for a string, its specials escaped and every other byte as it is.
std::string jsonLiteral(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\x01') {
            out += "\\u0001";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Strings are read, and written, exactly when the reference takes them as UTF-8, and the check the
// platform shares agrees.
TEST(JsonReference, Utf8IsCheckedAsTheReferenceChecksIt) {
    std::mt19937 rng(50);
    int wellFormed = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool specials = i % 2 == 1;
        const std::string text = randomUtf8Text(rng, specials);
        const std::string literal = jsonLiteral(text);
        const json theirs = json::parse(literal, nullptr, false);
        const bool utf8 = !theirs.is_discarded();
        wellFormed += utf8;
        SCOPED_TRACE(::testing::PrintToString(text));
        ASSERT_EQ(TextCodec::isValidUtf8(text), utf8);
        MQ_JsonParser parser;
        const std::optional<Value> read = parser.fragmentWithString(literal);
        ASSERT_EQ(read.has_value(), utf8) << parser.errorTraceDescription();
        MQ_JsonWriter writer;
        const std::optional<std::string> written = writer.stringWithFragment(Value(text));
        ASSERT_EQ(written.has_value(), utf8);
        if (!utf8) {
            EXPECT_EQ(parser.errorTrace().front().code, MQJsonError::BadUtf8);
            EXPECT_EQ(writer.errorTrace().front().code, MQJsonError::NotWritable);
            continue;
        }
        EXPECT_EQ(read->stringView(), text);
        EXPECT_EQ(json::parse(*written).get<std::string>(), text);
        if (!specials) {
            EXPECT_EQ(*written, literal);
        }
    }
    EXPECT_GT(wellFormed, 1000);
    EXPECT_LT(wellFormed, 3000);
}

// Strings of \u escapes, each a character (digits of either case), a surrogate pair, a lone
// surrogate of either half, a high one before an escape that is no low one, or four characters of
// which one is no digit, with plain text between some and the text cut anywhere: read exactly when
// the reference reads them, to the same text.
TEST(JsonReference, UnicodeEscapesAreReadAsTheReferenceReadsThem) {
    std::mt19937 rng(51);
    auto quad = [&rng](uint32_t unit) {
        static const char* const digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
        std::string q;
        for (int shift = 12; shift >= 0; shift -= 4) q += digits[rng() % 2][(unit >> shift) & 0xF];
        return "\\u" + q;
    };
    int read = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string literal = "\"";
        const int pieces = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < pieces; ++k) {
            switch (rng() % 12) {
                case 0: literal += quad(0xD800 + rng() % 0x400); break;                        // high alone
                case 1: literal += quad(0xDC00 + rng() % 0x400); break;                        // low alone
                case 2: literal += quad(0xD800 + rng() % 0x400) + quad(rng() % 0xD800); break;  // high, no low
                case 3: {
                    std::string q = quad(rng() % 0x10000);
                    q[2 + rng() % 4] = "gG x\"\\"[rng() % 6];
                    literal += q;
                    break;
                }
                case 4: literal += "plain text"; break;
                case 5: literal += quad(rng() % 2 ? rng() % 0x800 : rng() % 0xD800); break;
                case 6: literal += quad(0xE000 + rng() % 0x2000); break;
                default: literal += quad(0xD800 + rng() % 0x400) + quad(0xDC00 + rng() % 0x400); break;  // a pair
            }
        }
        literal += "\"";
        if (rng() % 8 == 0) literal.resize(rng() % literal.size());
        SCOPED_TRACE(literal);
        const json theirs = json::parse(literal, nullptr, false);
        MQ_JsonParser parser;
        const std::optional<Value> ours = parser.fragmentWithString(literal);
        ASSERT_EQ(ours.has_value(), !theirs.is_discarded()) << parser.errorTraceDescription();
        if (!ours) continue;
        ++read;
        EXPECT_EQ(ours->stringView(), theirs.get<std::string>());
    }
    EXPECT_GT(read, 500);
}

// Text dense with what a JSON string escapes: runs of 0 to 40 bytes of ASCII (now and then a few
// hundred), between control characters, quotes, backslashes and characters of two to four bytes.
std::string escapeDenseText(std::mt19937& rng) {
    static const char* const others[] = {"\"", "\\", "\n", "\t", "\r", "\b", "\f", "\x01", "\x1f", "\x7f", "/",
                                         "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8E\xB2"};
    std::string s;
    for (size_t pieces = rng() % 30; pieces > 0; --pieces) {
        const size_t run = rng() % 12 == 0 ? 100 + rng() % 300 : rng() % 41;
        for (size_t i = 0; i < run; ++i) s += static_cast<char>(' ' + rng() % 95);
        s += others[rng() % std::size(others)];
        if (rng() % 4 == 0) s += static_cast<char>(rng() % 32);
    }
    return s;
}

// `text` as a JSON literal, each character escaped in one of the ways JSON allows or left as it is
// where it may be: a control character as its letter or \u escape, a quote or backslash with a
// backslash, and now and then any ASCII character (the slash too) as a \u escape of either case.
std::string anyWayEscaped(std::mt19937& rng, std::string_view text) {
    std::string out = "\"";
    char buf[8];
    for (unsigned char c : text) {
        const bool asUnicode = c < 0x20 ? rng() % 2 == 0 : c < 0x80 && rng() % 16 == 0;
        if (asUnicode) {
            std::snprintf(buf, sizeof buf, rng() % 2 ? "\\u%04x" : "\\u%04X", c);
            out += buf;
        } else if (c == '"' || c == '\\' || (c == '/' && rng() % 2)) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            const char* letters = "\b\bt\tn\nf\fr\r";
            const char* at = std::strchr(letters + 1, c);
            if (at && at[-1] != c) {
                out += '\\';
                out += at[-1];
            } else {
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

TEST(JsonReference, StringsDenseWithEscapesAreReadAndWrittenAsTheReferenceDoes) {
    std::mt19937 rng(52);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = escapeDenseText(rng);
        SCOPED_TRACE(::testing::PrintToString(text));
        // Written: byte for byte as the reference writes it.
        MQ_JsonWriter writer;
        const std::optional<std::string> written = writer.stringWithFragment(Value(text));
        ASSERT_TRUE(written) << writer.errorTraceDescription();
        ASSERT_EQ(*written, json(text).dump());
        // Read: escaped any way, after 0 to 31 bytes of white space (every offset of a block), as the
        // last thing in the input or inside an array; now and then spoilt by a raw control
        // character, a letter no escape has, or a cut.
        std::string literal = anyWayEscaped(rng, text);
        const size_t inside = 1 + rng() % (literal.size() - 1);  // after the opening quote
        switch (rng() % 10) {
            case 0: literal.insert(inside, 1, static_cast<char>(rng() % 32)); break;
            case 1: literal.insert(inside, "\\q"); break;
            case 2: literal.resize(inside); break;
            default: break;
        }
        literal.insert(0, rng() % 32, ' ');
        if (rng() % 2) literal = "[" + literal + ", 1]";
        const json theirs = json::parse(literal, nullptr, false);
        MQ_JsonParser parser;
        const std::optional<Value> ours = parser.fragmentWithString(literal);
        ASSERT_EQ(ours.has_value(), !theirs.is_discarded()) << literal << "\n" << parser.errorTraceDescription();
        if (!ours) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(agrees(*ours, theirs)) << literal;
    }
    EXPECT_GT(refused, 300);
    EXPECT_LT(refused, 1500);
}

// Every byte at every place of a short string (the lengths the writer classes a word at a time and
// those around them): written as the reference writes it, or refused where it is no UTF-8.
TEST(JsonReference, EveryByteOfAShortStringIsWrittenAsTheReferenceWritesIt) {
    for (size_t length = 1; length <= 18; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text(length, 'a');
                text[at] = static_cast<char>(byte);
                MQ_JsonWriter writer;
                const std::optional<std::string> written = writer.stringWithFragment(Value(text));
                if (byte >= 0x80) {
                    ASSERT_FALSE(written) << length << " " << at << " " << byte;
                    continue;
                }
                ASSERT_TRUE(written) << length << " " << at << " " << byte;
                ASSERT_EQ(*written, json(text).dump()) << length << " " << at << " " << byte;
            }
        }
    }
}

// Texts of megabytes, past the writer's first block and over several of its runs, one string alone
// longer than a run: written as the reference writes them, read back to the same value.
TEST(JsonReference, LargeTextsAreWrittenAsTheReferenceWritesThem) {
    std::mt19937 rng(53);
    json doc = json::array();
    size_t bytes = 0;
    while (bytes < 6 * 1024 * 1024) {
        std::string text = escapeDenseText(rng);
        bytes += text.size();
        doc.push_back(json::object({{"text", std::move(text)}, {"n", static_cast<int64_t>(rng())}}));
    }
    std::string huge;
    while (huge.size() < 3 * 1024 * 1024) huge += escapeDenseText(rng);
    doc.push_back(huge);
    const Value value = fromReference(doc);
    MQ_JsonWriter writer;
    const std::optional<std::string> written = writer.stringWithObject(value);
    ASSERT_TRUE(written);
    const std::string expected = doc.dump();
    ASSERT_EQ(written->size(), expected.size());
    ASSERT_TRUE(*written == expected);
    MQ_JsonParser parser;
    const std::optional<Value> read = parser.objectWithString(*written);
    ASSERT_TRUE(read) << parser.errorTraceDescription();
    EXPECT_TRUE(*read == value);

    // A shorter text of other content next, into the runs the first one handed back: only its own
    // bytes come out.
    json second = json::array();
    for (size_t i = 0; i < 40000; ++i) second.push_back(static_cast<int64_t>(rng() % 1000));
    second.push_back(huge.substr(0, 2 * 1024 * 1024 + 17));
    const std::optional<std::string> again = writer.stringWithObject(fromReference(second));
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == second.dump());
}

// Two texts of several runs each written at once on one thread (the second maps runs of its own while
// the first has the thread's), then again on that thread and on another: each holds exactly its bytes.
TEST(JsonReference, LargeTextsWrittenSideBySideKeepTheirOwnBytes) {
    const auto fill = [](MQJsonText& text, char first, size_t bytes) {
        std::string piece(1000, first);
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<char>(first + i % 7);
        for (size_t at = 0; at < bytes; at += piece.size()) text.put(piece.data(), piece.size());
    };
    const auto expected = [](char first, size_t bytes) {
        std::string text;
        for (size_t at = 0; at < bytes; at += 1000)
            for (size_t i = 0; i < 1000; ++i) text += static_cast<char>(first + i % 7);
        return text;
    };
    const auto sideBySide = [&] {
        for (int round = 0; round < 2; ++round) {
            MQJsonText a, b;
            fill(a, 'a', 5 * 1024 * 1024);
            fill(b, 'k', 3 * 1024 * 1024 + round * 1024 * 1024);
            fill(a, 'a', 1000);
            const std::string takenB = b.take();
            const std::string takenA = a.take();
            EXPECT_TRUE(takenA == expected('a', 5 * 1024 * 1024 + 1000));
            EXPECT_TRUE(takenB == expected('k', 3 * 1024 * 1024 + round * 1024 * 1024));
        }
    };
    sideBySide();
    std::thread other(sideBySide);
    other.join();
    sideBySide();
}

}  // namespace
}  // namespace gw
