// The promotion client's hot paths: reading and writing JSON beside nlohmann/json and RapidJSON doing
// the same into their own documents, and rendering templates (the bundle page and a list page with a
// loop, an if and filters). The JSON comes in six shapes, each at a bootstrap-sized 4 KiB and a large
// 1 MiB: a reply of commands (strings with escapes, a few numbers and literals), a document of numbers
// (arrays of doubles and integers), many small objects, strings of mostly non-ASCII text, numbers
// with exponents, and arrays and objects nested 200 deep (one nest of about 800 bytes in place of
// 4 KiB); besides, one object of 20,000 members under long keys ("user-name-12345") and under short
// ones ("qxb"), in shuffled order and, for the long keys, in order; records of 64 members whose keys
// come in a server's field order, and strings of emoji written as surrogate-pair escapes, each at
// 4 KiB and 1 MiB; integers of every length and strings dense with escapes (line feeds, tabs and
// quotes every few bytes) at 4 KiB, 1 MiB and 64 MiB (the integers also at 20 MB); the reply, the
// numbers and the small objects at 64 MiB too; one object of 20,000 timestamp keys read after a
// 1 MiB document nested 512 deep on the same thread, and that document itself; an array of a million
// doubles at full precision (21.5 MB), arrays alone nested 25, 100 and 500 deep (1 MiB), and replies
// of 1, 2 and 5 KiB, also as the first document a process reads (in a child process forked for
// each read, or in a program started by exec for each, json_read_once; mine and RapidJSON's in turn:
// `ours_us`, the page faults of the reads, and the ratios). Each of our JSON benchmarks
// reports `vs_nlohmann`, `vs_rapidjson` and `vs_rapidjson_same`: our bytes a second divided by the
// reference's on the same text, the median of eleven rounds that each time all four in turn (above 1
// means faster), and for RapidJSON the least and the most of the rounds (`_lo`, `_hi`). RapidJSON is timed with its DOM (Document::Parse) and its Writer over a
// StringBuffer, in its default mode and in the mode that does the work ours does (`_same`): reading
// with kParseValidateEncodingFlag (strings checked as UTF-8) and kParseFullPrecisionFlag (numbers
// read exactly), writing with kWriteValidateEncodingFlag.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/promo/JsonReaders.h"
#include "promo/json/MQ_JsonParser.h"
#include "promo/json/MQ_JsonWriter.h"
#include "promo/template/MQTemplating.h"

namespace gw {
namespace {

std::string reply(size_t targetBytes) {
    std::string s = "{\"type\":\"commands\",\"version\":\"0.3.4\",\"items\":[";
    for (int i = 0; s.size() + 200 < targetBytes; ++i) {
        if (i) s += ",";
        const std::string id = std::to_string(100000 + i);
        s += "{\"id\":" + id + ",\"title\":\"Promotion n\\u00b0" + id +
             " \\\"Spring\\\" \xE2\x82\xAC\",\"url\":\"http://example.invalid/p/" + id +
             ".html\",\"score\":" + std::to_string(i * 1.25) +
             ",\"active\":true,\"tags\":[\"new\",\"charts\"],\"parent\":null}";
    }
    s += "]}";
    return s;
}

// An object whose one member, `key`, holds arrays of `perArray` numbers each, as `number(i, k, buf)`
// writes the k-th of the i-th array into a buffer of 40 bytes.
template <typename Number>
std::string arraysOfNumbers(size_t targetBytes, const char* key, int perArray, Number number) {
    std::string s = std::string("{\"") + key + "\":[";
    char buf[40];
    for (int i = 0; s.size() + 400 < targetBytes; ++i) {
        if (i) s += ",";
        s += "[";
        for (int k = 0; k < perArray; ++k) {
            if (k) s += ",";
            number(i, k, buf);
            s += buf;
        }
        s += "]";
    }
    s += "]}";
    return s;
}

// Arrays of sixteen numbers: doubles written as short decimals ("52.52"), at full precision
// ("0.8147236863931789"), with exponents ("6.02e+23"), and integers of every length.
std::string numbers(size_t targetBytes) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return arraysOfNumbers(targetBytes, "samples", 16, [&](int i, int k, char* buf) {
        constexpr size_t kBuf = 40;
        const double d = unit(rng);
        switch ((i + k) % 6) {
            case 0: std::snprintf(buf, kBuf, "%.2f", d * 400 - 200); break;
            case 1: std::snprintf(buf, kBuf, "%.17g", d); break;
            case 2: std::snprintf(buf, kBuf, "%.6e", (d - 0.5) * 1e23); break;
            case 3: std::snprintf(buf, kBuf, "%d", static_cast<int>(d * 100)); break;
            case 4: std::snprintf(buf, kBuf, "%lld", static_cast<long long>((d - 0.5) * 2e9)); break;
            default: std::snprintf(buf, kBuf, "%llu", static_cast<unsigned long long>(rng() >> 2)); break;
        }
    });
}

// An array of small objects of two to five members: short keys, small integers, short strings, literals.
std::string smallObjects(size_t targetBytes) {
    static const char* const kinds[] = {"move", "chat", "join", "leave"};
    std::string s = "[";
    for (int i = 0; s.size() + 100 < targetBytes; ++i) {
        if (i) s += ",";
        const std::string id = std::to_string(i);
        switch (i % 4) {
            case 0: s += "{\"id\":" + id + ",\"x\":" + std::to_string(i % 11) + ",\"y\":" + std::to_string(i % 7) + "}"; break;
            case 1: s += "{\"id\":" + id + ",\"kind\":\"" + kinds[i % 4] + "\",\"ok\":true}"; break;
            case 2: s += "{\"a\":" + id + ",\"b\":null,\"c\":false,\"d\":\"x\",\"e\":-1}"; break;
            default: s += "{\"player\":{\"id\":" + id + "},\"score\":" + std::to_string(i * 3) + "}"; break;
        }
    }
    s += "]";
    return s;
}

// An array of messages whose texts are mostly non-ASCII: words in Cyrillic, Greek, Japanese and
// emoji with spaces and a little ASCII punctuation between them, under short ASCII keys.
std::string nonAscii(size_t targetBytes) {
    static const char* const words[] = {
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",          // Привет
        "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0",                          // игра
        "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",  // καλημέρα
        "\xCF\x80\xCE\xB1\xCE\xB9\xCF\x87\xCE\xBD\xCE\xAF\xCE\xB4\xCE\xB9",  // παιχνίδι
        "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0",                      // ゲーム
        "\xE5\x8B\x9D\xE5\x88\xA9",                                  // 勝利
        "\xE5\x8F\x8B\xE9\x81\x94\xE3\x81\xA8",                      // 友達と
        "\xF0\x9F\x8F\x86", "\xF0\x9F\x8E\xB2",                          // 🏆 🎲
        "\xC3\xA9t\xC3\xA9", "M\xC3\xBCller",                              // été Müller
    };
    std::mt19937 rng(11);
    auto sentence = [&](int count) {
        std::string t;
        for (int k = 0; k < count; ++k) {
            if (k) t += rng() % 5 == 0 ? ", " : " ";
            t += words[rng() % std::size(words)];
        }
        return t;
    };
    std::string s = "[";
    for (int i = 0; s.size() + 300 < targetBytes; ++i) {
        if (i) s += ",";
        s += "{\"from\":\"" + sentence(1) + "\",\"title\":\"" + sentence(3) + "\",\"text\":\"" +
             sentence(4 + static_cast<int>(rng() % 12)) + "\",\"n\":" + std::to_string(i) + "}";
    }
    s += "]";
    return s;
}

// Arrays of twelve numbers, each with an exponent: 2 to 17 significant digits, powers of ten from
// -40 to 40 ("6.02214076e+23", "1.5e-07").
std::string exponents(size_t targetBytes) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    return arraysOfNumbers(targetBytes, "values", 12, [&](int, int, char* buf) {
        const int precision = 1 + static_cast<int>(rng() % 16);
        const int power = static_cast<int>(rng() % 81) - 40;
        std::snprintf(buf, 40, "%.*e", precision, (rng() % 2 ? -1 : 1) * unit(rng) * std::pow(10.0, power));
    });
}

// One array of as many copies of `nest` as fill `targetBytes`.
std::string arrayOfCopies(const std::string& nest, size_t targetBytes) {
    std::string s = "[";
    while (s.size() + nest.size() + 2 < targetBytes) {
        if (s.size() > 1) s += ",";
        s += nest;
    }
    s += "]";
    return s;
}

// Arrays and objects nested `depth` deep in turn (200 unless said), a string at the bottom:
// [{"a":[{"a":[ ... ]}]}], about 800 bytes at 200. A larger text is an array of such nests.
std::string deep(size_t targetBytes, int kDepth = 200) {
    std::string nest;
    for (int level = 0; level < kDepth; ++level) nest += level % 2 ? "{\"a\":" : "[";
    nest += "\"bottom\"";
    for (int level = kDepth; level-- > 0;) nest += level % 2 ? "}" : "]";
    if (targetBytes <= nest.size() * 2) return nest;
    return arrayOfCopies(nest, targetBytes);
}

// One object of `count` members, each a key and a short string ("user-name-12345":"v12345"): long keys
// that share their first ten bytes, or short ones of three or four letters, in shuffled order or in
// key order. The size is set by the count, not by a target.
enum class KeyKind { Long, Short };
std::string manyKeys(size_t count, KeyKind kind, bool shuffled) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < count; ++i) {
        if (kind == KeyKind::Long) {
            keys.push_back("user-name-" + std::to_string(i));
        } else {
            std::string key;  // the number in base 26, at least three letters
            for (size_t n = i + 26 * 26; n; n /= 26) key.insert(key.begin(), static_cast<char>('a' + n % 26));
            keys.push_back(std::move(key));
        }
    }
    if (shuffled)
        std::shuffle(keys.begin(), keys.end(), std::mt19937(13));
    else
        std::sort(keys.begin(), keys.end());
    std::string s = "{";
    for (size_t i = 0; i < count; ++i) {
        if (i) s += ",";
        s += "\"" + keys[i] + "\":\"v" + std::to_string(i) + "\"";
    }
    s += "}";
    return s;
}

// An array of records of 64 members each, their keys in the order a server writes its fields (not
// in key order, the same in every record): numbers, short strings, literals and nulls.
std::string records64(size_t targetBytes) {
    static const char* const fields[64] = {
        "id", "user_id", "display_name", "first_name", "last_name", "email", "avatar_url", "created_at",
        "updated_at", "last_login_at", "country", "locale", "time_zone", "level", "experience", "coins",
        "gems", "wins", "losses", "draws", "rating", "rank", "best_rating", "games_played",
        "longest_streak", "current_streak", "is_online", "is_premium", "is_verified", "is_banned", "friend_count",
        "follower_count", "achievement_count", "badge", "title", "motto", "favourite_game", "favourite_opening",
        "club_id", "club_name", "club_role", "invited_by", "referral_code", "device", "platform", "app_version",
        "push_enabled", "sound_enabled", "music_volume", "theme", "board_style", "piece_set", "language",
        "birth_year", "gender", "region", "last_game_id", "last_game_result", "last_opponent_id", "tournament_id",
        "season", "season_points", "notes", "etag",
    };
    std::string s = "[";
    for (int i = 0; s.size() + 2000 < targetBytes; ++i) {
        if (i) s += ",";
        s += "{";
        for (int k = 0; k < 64; ++k) {
            if (k) s += ",";
            s += std::string("\"") + fields[k] + "\":";
            switch (k % 5) {
                case 0: s += std::to_string(i * 64 + k); break;
                case 1: s += "\"" + std::string(fields[k]).substr(0, 6) + "-" + std::to_string(i % 1000) + "\""; break;
                case 2: s += (i + k) % 2 ? "true" : "false"; break;
                case 3: s += k % 3 ? std::to_string((i * 7 + k) % 5000) + ".5" : "null"; break;
                default: s += "\"2024-03-" + std::to_string(10 + k % 18) + "T12:00:00Z\""; break;
            }
        }
        s += "}";
    }
    s += "]";
    return s;
}

// An array of messages whose texts are emoji written as surrogate-pair escapes ("\ud83c\udfb2"),
// eight to twenty of them, with a space between every few.
std::string surrogatePairs(size_t targetBytes) {
    static const char* const emoji[] = {"\\ud83c\\udfc6", "\\ud83c\\udfb2", "\\ud83d\\ude00", "\\ud83d\\udc4d",
                                        "\\ud83e\\udd47", "\\ud83d\\udd25", "\\ud83c\\udf89", "\\ud83d\\udcaf"};
    std::mt19937 rng(19);
    std::string s = "[";
    for (int i = 0; s.size() + 300 < targetBytes; ++i) {
        if (i) s += ",";
        s += "{\"text\":\"";
        const int count = 8 + static_cast<int>(rng() % 13);
        for (int k = 0; k < count; ++k) {
            if (k && rng() % 4 == 0) s += " ";
            s += emoji[rng() % std::size(emoji)];
        }
        s += "\",\"n\":" + std::to_string(i) + "}";
    }
    s += "]";
    return s;
}

// Arrays of sixteen integers of every length from one digit to nineteen, a fifth of them negative.
std::string integers(size_t targetBytes) {
    std::mt19937_64 rng(23);
    return arraysOfNumbers(targetBytes, "counts", 16, [&](int, int k, char* buf) {
        const int digits = 1 + static_cast<int>(rng() % 19);
        uint64_t value = rng() % 9 + 1;
        for (int d = 1; d < digits; ++d) value = value * 10 + rng() % 10;
        if (k % 5 == 4)
            std::snprintf(buf, 40, "-%llu", static_cast<unsigned long long>(value));
        else
            std::snprintf(buf, 40, "%llu", static_cast<unsigned long long>(value));
    });
}

// An array of messages whose texts are dense with escapes: short words between line feeds, tabs and
// quotes, an escape every two to six bytes ("said \"go\"\n\tthen\n...").
std::string escapeDense(size_t targetBytes) {
    static const char* const words[] = {"go", "said", "ok", "then", "a", "move", "x", "no", "mayor", "up"};
    static const char* const escapes[] = {"\\n", "\\t", "\\\"", "\\n\\t", "\\\"\\n", "\\\\"};
    std::mt19937 rng(29);
    std::string s = "[";
    for (int i = 0; s.size() + 400 < targetBytes; ++i) {
        if (i) s += ",";
        s += "{\"text\":\"";
        const int count = 10 + static_cast<int>(rng() % 40);
        for (int k = 0; k < count; ++k) {
            s += words[rng() % std::size(words)];
            s += escapes[rng() % std::size(escapes)];
        }
        s += "\",\"n\":" + std::to_string(i) + "}";
    }
    s += "]";
    return s;
}

// One object of `count` members under timestamp keys as a log writes them, in time order
// ("2024-03-10T12:34:56.789Z"), each holding a small integer.
std::string timestampKeys(size_t count) {
    std::mt19937 rng(31);
    std::string s = "{";
    long long ms = 0;
    char key[40];
    for (size_t i = 0; i < count; ++i) {
        ms += 1 + rng() % 5000;
        const long long seconds = ms / 1000;
        std::snprintf(key, sizeof key, "2024-03-%02lldT%02lld:%02lld:%02lld.%03lldZ", 10 + seconds / 86400,
                      seconds / 3600 % 24, seconds / 60 % 60, seconds % 60, ms % 1000);
        if (i) s += ",";
        s += "\"" + std::string(key) + "\":" + std::to_string(rng() % 1000);
    }
    s += "}";
    return s;
}

// One array of `count` doubles at full precision, of every magnitude from 10^-20 to 10^20
// ("-3.1415926535897931e-07"): 21.5 MB for a million.
std::string doubles(size_t count) {
    std::mt19937_64 rng(37);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::string s = "[";
    char buf[40];
    for (size_t i = 0; i < count; ++i) {
        if (i) s += ",";
        const double d = (rng() % 2 ? -1 : 1) * unit(rng) * std::pow(10.0, static_cast<int>(rng() % 41) - 20);
        std::snprintf(buf, sizeof buf, "%.17g", d);
        s += buf;
    }
    s += "]";
    return s;
}

// Arrays alone nested `depth` deep around three small integers ([[[ ... [1,2,3] ... ]]]), as many
// such nests as fill `targetBytes` in one array around them.
std::string nestedArrays(size_t targetBytes, int depth) {
    const std::string nest = std::string(static_cast<size_t>(depth), '[') + "1,2,3" + std::string(static_cast<size_t>(depth), ']');
    return arrayOfCopies(nest, targetBytes);
}

// Arrays of sixteen numbers of `digits` significant digits each, a fifth of them negative, the point
// anywhere among the digits or after them ("-123456789012345.67890").
std::string longNumbers(size_t targetBytes, int digits) {
    std::mt19937_64 rng(41 + static_cast<unsigned>(digits));
    std::string s = "{\"values\":[";
    for (int i = 0; s.size() + 17 * static_cast<size_t>(digits + 3) < targetBytes; ++i) {
        if (i) s += ",";
        s += "[";
        for (int k = 0; k < 16; ++k) {
            if (k) s += ",";
            if (k % 5 == 4) s += "-";
            std::string number(1, static_cast<char>('1' + rng() % 9));
            for (int d = 1; d < digits; ++d) number += static_cast<char>('0' + rng() % 10);
            const size_t point = rng() % static_cast<size_t>(digits + 1);
            if (point > 0 && point < number.size()) number.insert(point, ".");
            s += number;
        }
        s += "]";
    }
    s += "]}";
    return s;
}

// Arrays of eight fractions of 30 to 80 digits ("0.000321..."), now and then with a few zeros first.
std::string longFractions(size_t targetBytes) {
    std::mt19937_64 rng(43);
    std::string s = "{\"fractions\":[";
    for (int i = 0; s.size() + 1000 < targetBytes; ++i) {
        if (i) s += ",";
        s += "[";
        for (int k = 0; k < 8; ++k) {
            if (k) s += ",";
            s += "0.";
            s.append(rng() % 4 == 0 ? rng() % 4 : 0, '0');
            const int digits = 30 + static_cast<int>(rng() % 51);
            s += static_cast<char>('1' + rng() % 9);
            for (int d = 1; d < digits; ++d) s += static_cast<char>('0' + rng() % 10);
        }
        s += "]";
    }
    s += "]}";
    return s;
}

enum class Shape {
    Reply, Numbers, SmallObjects, NonAscii, Exponents, Deep, LongKeys, ShortKeys, LongKeysInOrder, Records64,
    SurrogatePairs, Integers, EscapeDense, Deep512, TimestampKeys, Doubles, NestedArrays25, NestedArrays100,
    NestedArrays500, LongNumbers20, LongNumbers40, LongNumbers100, LongFractions
};

const std::string& text(Shape shape, size_t bytes) {
    static std::map<std::pair<Shape, size_t>, std::string> made;
    auto it = made.find({shape, bytes});
    if (it == made.end()) {
        std::string t;
        switch (shape) {
            case Shape::Reply: t = reply(bytes); break;
            case Shape::Numbers: t = numbers(bytes); break;
            case Shape::SmallObjects: t = smallObjects(bytes); break;
            case Shape::NonAscii: t = nonAscii(bytes); break;
            case Shape::Exponents: t = exponents(bytes); break;
            case Shape::Deep: t = deep(bytes); break;
            case Shape::LongKeys: t = manyKeys(bytes, KeyKind::Long, true); break;
            case Shape::ShortKeys: t = manyKeys(bytes, KeyKind::Short, true); break;
            case Shape::LongKeysInOrder: t = manyKeys(bytes, KeyKind::Long, false); break;
            case Shape::Records64: t = records64(bytes); break;
            case Shape::SurrogatePairs: t = surrogatePairs(bytes); break;
            case Shape::Integers: t = integers(bytes); break;
            case Shape::EscapeDense: t = escapeDense(bytes); break;
            case Shape::Deep512: t = deep(bytes, 511); break;  // 512 with the array around the nests
            case Shape::TimestampKeys: t = timestampKeys(bytes); break;
            case Shape::Doubles: t = doubles(bytes); break;
            case Shape::NestedArrays25: t = nestedArrays(bytes, 25); break;
            case Shape::NestedArrays100: t = nestedArrays(bytes, 100); break;
            case Shape::NestedArrays500: t = nestedArrays(bytes, 500); break;
            case Shape::LongNumbers20: t = longNumbers(bytes, 20); break;
            case Shape::LongNumbers40: t = longNumbers(bytes, 40); break;
            case Shape::LongNumbers100: t = longNumbers(bytes, 100); break;
            case Shape::LongFractions: t = longFractions(bytes); break;
        }
        it = made.emplace(std::make_pair(shape, bytes), std::move(t)).first;
    }
    return it->second;
}
const std::string& reply1M() { return text(Shape::Reply, 1024 * 1024); }

size_t readNlohmann(const std::string& text) {
    return nlohmann::json::parse(text, nullptr, false).size();
}

// The documents the writers write, each parsed once from its text: the last one of each library is
// kept (documents of 64 MiB are large).
template <typename Document>
struct LastParsed {
    const std::string* text = nullptr;
    Document document{};
};
const Value& parsedOurs(const std::string& text) {
    static LastParsed<Value> last;
    if (last.text != &text) {
        last.document = Value();
        MQ_JsonParser parser;
        parser.setMostBytesPerByte(0);  // the deep nests' values take more than a reply's may
        last.document = *parser.objectWithString(text);
        last.text = &text;
    }
    return last.document;
}
const nlohmann::json& parsedNlohmann(const std::string& text) {
    static LastParsed<nlohmann::json> last;
    if (last.text != &text) {
        last.document = nlohmann::json();
        last.document = nlohmann::json::parse(text);
        last.text = &text;
    }
    return last.document;
}
size_t writeOurs(const std::string& text) {
    MQ_JsonWriter writer;
    return writer.stringWithObject(parsedOurs(text))->size();
}
size_t writeNlohmann(const std::string& text) { return parsedNlohmann(text).dump().size(); }
const rapidjson::Document& parsedRapid(const std::string& text) {
    static LastParsed<rapidjson::Document> last;
    if (last.text != &text) {
        rapidjson::Document().Swap(last.document);
        last.document.Parse(text.data(), text.size());
        last.text = &text;
    }
    return last.document;
}
template <unsigned Flags>
size_t writeRapidIn(const std::string& text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, Flags> writer(buffer);
    parsedRapid(text).Accept(writer);
    return buffer.GetSize();
}
size_t writeRapid(const std::string& text) { return writeRapidIn<rapidjson::kWriteDefaultFlags>(text); }
// As ours does: strings checked as UTF-8.
size_t writeRapidSame(const std::string& text) { return writeRapidIn<rapidjson::kWriteValidateEncodingFlag>(text); }

// The CPU time of the calling thread, which time spent waiting for a core on a busy machine does not add to.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The C heap merges the small chunks a contender freed (nlohmann's tree: hundreds of thousands) on
// the next large request, which would charge that work to whoever runs next: it is asked for here,
// before the clock starts.
void settleHeap() {
    void* large = std::malloc(64 * 1024);
    benchmark::DoNotOptimize(large);
    std::free(large);
}

// Bytes a second of `parse` on `text` in one timed round, as the thread's CPU time.
double bytesPerSecond(size_t (*parse)(const std::string&), const std::string& text) {
    const int repeats = text.size() > (8 << 20) ? 1 : text.size() > 100000 ? 3 : 1000;
    settleHeap();
    const double start = threadSeconds();
    for (int i = 0; i < repeats; ++i) benchmark::DoNotOptimize(parse(text));
    return static_cast<double>(text.size()) * repeats / (threadSeconds() - start);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of the rounds' ratios under `name`, their least and most under `name`_lo and `name`_hi.
void reportRounds(benchmark::State& state, const std::string& name, const std::vector<double>& rounds) {
    state.counters[name] = median(rounds);
    state.counters[name + "_lo"] = *std::min_element(rounds.begin(), rounds.end());
    state.counters[name + "_hi"] = *std::max_element(rounds.begin(), rounds.end());
}

// Our speed over each reference's: the median of eleven rounds, each timing all four in turn so that
// a busy moment of the machine falls on them alike.
template <size_t (*Ours)(const std::string&), size_t (*Reference)(const std::string&),
          size_t (*Fast)(const std::string&), size_t (*FastSame)(const std::string&)>
void compare(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Ours(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    std::vector<double> vsReference, vsFast, vsFastSame;
    for (int round = 0; round < 11; ++round) {
        const double ours = bytesPerSecond(Ours, text);
        vsReference.push_back(ours / bytesPerSecond(Reference, text));
        vsFast.push_back(ours / bytesPerSecond(Fast, text));
        vsFastSame.push_back(ours / bytesPerSecond(FastSame, text));
    }
    state.counters["vs_nlohmann"] = median(vsReference);
    reportRounds(state, "vs_rapidjson", vsFast);
    reportRounds(state, "vs_rapidjson_same", vsFastSame);
}

template <size_t (*Reference)(const std::string&)>
void alone(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Reference(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

constexpr size_t k1K = 1024, k2K = 2048, k5K = 5120, kMillion = 1'000'000, k4K = 4096, k1M = 1024 * 1024, k20M = 20'000'000, k64M = 64 * k1M, k800 = 800, k20000Keys = 20000;

template <Shape S, size_t Bytes>
void BM_JsonRead(benchmark::State& s) {
    if (readOurs(text(S, Bytes)) == 0) return s.SkipWithError("the text was not read");
    compare<readOurs, readNlohmann, readRapid, readRapidSame>(s, text(S, Bytes));
}
// The documents of deep nests, read with the bound on memory a byte lifted (their values take some
// 16 bytes a byte, and a reply's may take 8: refused with the bound).
template <Shape S, size_t Bytes>
void BM_JsonReadNests(benchmark::State& s) {
    if (readOursUnbounded(text(S, Bytes)) == 0) return s.SkipWithError("the text was not read");
    compare<readOursUnbounded, readNlohmann, readRapid, readRapidSame>(s, text(S, Bytes));
}
template <Shape S, size_t Bytes>
void BM_JsonWrite(benchmark::State& s) {
    compare<writeOurs, writeNlohmann, writeRapid, writeRapidSame>(s, text(S, Bytes));
}
// The timestamp keys read after a document nested 512 deep was read and let go on the thread: what a
// million one-member containers leave behind must not slow the reads that follow.
void BM_JsonRead_TimestampKeysAfterDeep(benchmark::State& s) {
    benchmark::DoNotOptimize(readOursUnbounded(text(Shape::Deep512, k1M)));
    compare<readOurs, readNlohmann, readRapid, readRapidSame>(s, text(Shape::TimestampKeys, k20000Keys));
}
void BM_NlohmannRead_1M(benchmark::State& s) { alone<readNlohmann>(s, reply1M()); }

// One read in a process of its own: the thread's CPU time and the minor page faults the read took;
// seconds 0 when the process failed. A program started by exec also tells by how many bytes the read
// grew it at its most, and whether the document was read.
struct FirstRead {
    double seconds = 0;
    long faults = 0;
    long long grown = 0;
    bool read = false;
};

long threadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// One read of `text` by `read` in a child process forked for it: a process that has read nothing yet
// when the benchmark runs alone (bench/run-alone.sh), so the first document's one-time costs (its
// memory's first use above all) are counted. The child is a copy of this process, so it also pays
// for writing again to pages this process wrote before the fork.
FirstRead firstReadForked(size_t (*reader)(const std::string&), const std::string& text) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const long faultsBefore = threadMinorFaults();
        const double start = threadSeconds();
        const size_t size = reader(text);
        FirstRead read{threadSeconds() - start, threadMinorFaults() - faultsBefore};
        if (size == 0) read.seconds = 0;
        const ssize_t written = write(pipeEnds[1], &read, sizeof read);
        _exit(written == sizeof read ? 0 : 1);
    }
    close(pipeEnds[1]);
    FirstRead read;
    if (child < 0 || ::read(pipeEnds[0], &read, sizeof read) != sizeof read) read = {};
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return read;
}

// A program built beside this one (json_read_once, json_write_once).
std::string besideThisProgram(const char* name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + name;
}

// One read of `text` as the first of a program started by exec for it (json_read_once `reader`), the
// text handed over on its standard input; `refusedToo` takes a document that was refused (seconds
// and growth as measured, `read` false). With `program` json_write_once, the first write of the
// document read (no growth told); `option`, if any, is handed to the program after `reader`.
FirstRead firstReadExec(const char* reader, const std::string& text, bool refusedToo = false,
                        const char* programName = "json_read_once", const char* option = nullptr) {
    const std::string program = besideThisProgram(programName);
    int in[2], out[2];
    if (pipe(in) != 0) return {};
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(reader), const_cast<char*>(option), nullptr};
    pid_t child = -1;
    const bool started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    bool sent = started;
    for (size_t at = 0; sent && at < text.size();) {
        const ssize_t n = write(in[1], text.data() + at, text.size() - at);
        sent = n > 0;
        at += sent ? static_cast<size_t>(n) : 0;
    }
    close(in[1]);
    std::string reply;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 1;
    if (started) waitpid(child, &status, 0);
    FirstRead read;
    long processFaults = 0;
    if (!sent || std::sscanf(reply.c_str(), "%lf %ld %ld %lld", &read.seconds, &read.faults, &processFaults, &read.grown) < 2)
        return {};
    read.read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!read.read && !(refusedToo && WIFEXITED(status) && WEXITSTATUS(status) == 1)) return {};
    return read;
}

// The first document a process reads: ours against RapidJSON's in both modes, each in processes of
// its own (forked from this one, or started by exec), the median of eleven rounds of the three in
// turn; `ours_us` our read's time, `ours_faults` and `rapidjson_faults` the minor faults of the reads.
template <typename Read>
void firstReads(benchmark::State& state, Read read) {
    for (auto _ : state) benchmark::DoNotOptimize(read(0));
    std::vector<double> vsFast, vsFastSame, ours, oursFaults, fastFaults;
    for (int round = 0; round < 11; ++round) {
        const FirstRead mine = read(0), fast = read(1), same = read(2);
        if (mine.seconds <= 0 || fast.seconds <= 0 || same.seconds <= 0)
            return state.SkipWithError("a child process failed");
        ours.push_back(mine.seconds * 1e6);
        vsFast.push_back(fast.seconds / mine.seconds);
        vsFastSame.push_back(same.seconds / mine.seconds);
        oursFaults.push_back(static_cast<double>(mine.faults));
        fastFaults.push_back(static_cast<double>(fast.faults));
    }
    state.counters["ours_us"] = median(ours);
    state.counters["ours_faults"] = median(oursFaults);
    state.counters["rapidjson_faults"] = median(fastFaults);
    reportRounds(state, "vs_rapidjson", vsFast);
    reportRounds(state, "vs_rapidjson_same", vsFastSame);
}
template <Shape S, size_t Bytes>
void BM_JsonReadFirst(benchmark::State& state) {
    static constexpr size_t (*kReaders[])(const std::string&) = {readOurs, readRapid, readRapidSame};
    const std::string& t = text(S, Bytes);
    firstReads(state, [&](int which) { return firstReadForked(kReaders[which], t); });
}
template <Shape S, size_t Bytes>
void BM_JsonReadFirstExec(benchmark::State& state) {
    static constexpr const char* kReaders[] = {"ours", "rapidjson", "rapidjson_same"};
    const std::string& t = text(S, Bytes);
    firstReads(state, [&](int which) { return firstReadExec(kReaders[which], t); });
}
void BM_NlohmannWrite_1M(benchmark::State& s) { alone<writeNlohmann>(s, reply1M()); }

// The first document a process writes, as the first reads are timed: in a child forked after the
// document was read (the child's write is the process's first when the benchmark runs alone), or in
// json_write_once started by exec for each write.
template <Shape S, size_t Bytes>
void BM_JsonWriteFirst(benchmark::State& state) {
    static constexpr size_t (*kWriters[])(const std::string&) = {writeOurs, writeRapid, writeRapidSame};
    const std::string& t = text(S, Bytes);
    benchmark::DoNotOptimize(parsedOurs(t));
    benchmark::DoNotOptimize(parsedRapid(t));
    firstReads(state, [&](int which) { return firstReadForked(kWriters[which], t); });
}
// `HeapUsed`: in a program whose C heap was used before (json_write_once --heap-used), both libraries alike.
template <Shape S, size_t Bytes, bool HeapUsed = false>
void BM_JsonWriteFirstExec(benchmark::State& state) {
    static constexpr const char* kWriters[] = {"ours", "rapidjson", "rapidjson_same"};
    const std::string& t = text(S, Bytes);
    const char* const option = HeapUsed ? "--heap-used" : nullptr;
    firstReads(state, [&](int which) { return firstReadExec(kWriters[which], t, false, "json_write_once", option); });
}

// Our cost a byte written at 4 and 16 times a document's size over the cost at its size, and
// RapidJSON's likewise (`ours_per_byte_4x`, `ours_per_byte_16x`, `rapidjson_per_byte_4x`,
// `rapidjson_per_byte_16x`): the median of five rounds, each writing the three sizes with both.
template <Shape S, size_t Bytes>
void BM_JsonWriteScaling(benchmark::State& state) {
    const std::string* texts[] = {&text(S, Bytes), &text(S, 4 * Bytes), &text(S, 16 * Bytes)};
    for (auto _ : state) benchmark::DoNotOptimize(writeOurs(*texts[0]));
    std::vector<double> ours4, ours16, theirs4, theirs16;
    double written16 = 0;
    for (int round = 0; round < 5; ++round) {
        double ours[3], theirs[3];
        for (int i = 0; i < 3; ++i) {
            // Each write's seconds a byte of what it wrote. Only a library's last document stays
            // parsed: each size is parsed again, before the clock starts, when its turn comes.
            const std::string& t = *texts[i];
            benchmark::DoNotOptimize(parsedOurs(t));
            benchmark::DoNotOptimize(parsedRapid(t));
            settleHeap();
            double start = threadSeconds();
            const size_t mine = writeOurs(t);
            ours[i] = (threadSeconds() - start) / static_cast<double>(mine);
            settleHeap();
            start = threadSeconds();
            const size_t fast = writeRapid(t);
            theirs[i] = (threadSeconds() - start) / static_cast<double>(fast);
            if (i == 2) written16 = static_cast<double>(mine);
        }
        ours4.push_back(ours[1] / ours[0]);
        ours16.push_back(ours[2] / ours[0]);
        theirs4.push_back(theirs[1] / theirs[0]);
        theirs16.push_back(theirs[2] / theirs[0]);
    }
    state.counters["ours_per_byte_4x"] = median(ours4);
    state.counters["ours_per_byte_16x"] = median(ours16);
    state.counters["rapidjson_per_byte_4x"] = median(theirs4);
    state.counters["rapidjson_per_byte_16x"] = median(theirs16);
    state.counters["written_16x_MB"] = written16 / 1e6;
}

// Documents shaped to cost a reader the most memory a byte of text: empty arrays ("[[],[],...]"),
// empty objects under one key ("{"":{},"":{},...}"), arrays of one zero ("[[0],[0],...]"), nests of
// arrays 500 deep around a zero, and zeros ("[0,0,...]"), each of `bytes`.
enum class Hostile { EmptyArrays, EmptyObjects, OneZeroArrays, Nests500, Zeros };
std::string hostile(Hostile shape, size_t bytes) {
    std::string item;
    switch (shape) {
        case Hostile::EmptyArrays: item = "[]"; break;
        case Hostile::EmptyObjects: item = "\"\":{}"; break;
        case Hostile::OneZeroArrays: item = "[0]"; break;
        case Hostile::Nests500: item = std::string(500, '[') + "0" + std::string(500, ']'); break;
        case Hostile::Zeros: item = "0"; break;
    }
    const bool object = shape == Hostile::EmptyObjects;
    std::string s(1, object ? '{' : '[');
    s.reserve(bytes);
    while (s.size() + item.size() + 2 <= bytes) {
        if (s.size() > 1) s += ',';
        s += item;
    }
    s += object ? '}' : ']';
    return s;
}

// By how many bytes reading a hostile document of 32 MiB grows a program started for it (json_read_once),
// for each byte of the document: `ours_grown_per_byte` and `rapidjson_grown_per_byte` (RapidJSON in its
// default mode), the median of three processes each; `ours_read` is 0 when ours refused the document.
template <Hostile H>
void BM_JsonReadGrowth(benchmark::State& state) {
    const std::string t = hostile(H, 32 * k1M);
    std::vector<double> ours, theirs;
    bool read = true;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            const FirstRead mine = firstReadExec("ours", t, true), fast = firstReadExec("rapidjson", t, true);
            if (mine.seconds <= 0 || fast.seconds <= 0) return state.SkipWithError("a child process failed");
            ours.push_back(static_cast<double>(mine.grown) / static_cast<double>(t.size()));
            theirs.push_back(static_cast<double>(fast.grown) / static_cast<double>(t.size()));
            read = read && mine.read;
        }
    }
    state.counters["ours_grown_per_byte"] = median(ours);
    state.counters["rapidjson_grown_per_byte"] = median(theirs);
    state.counters["ours_read"] = read;
}

BENCHMARK(BM_JsonRead<Shape::Reply, k1K>)->Name("BM_JsonRead_1K");
BENCHMARK(BM_JsonRead<Shape::Reply, k2K>)->Name("BM_JsonRead_2K");
BENCHMARK(BM_JsonRead<Shape::Reply, k4K>)->Name("BM_JsonRead_4K");
BENCHMARK(BM_JsonRead<Shape::Reply, k5K>)->Name("BM_JsonRead_5K");
BENCHMARK(BM_JsonReadFirst<Shape::Reply, k1K>)->Name("BM_JsonReadFirst_1K")->Iterations(1);
BENCHMARK(BM_JsonReadFirst<Shape::Reply, k5K>)->Name("BM_JsonReadFirst_5K")->Iterations(1);
BENCHMARK(BM_JsonReadFirstExec<Shape::Reply, k1K>)->Name("BM_JsonReadFirstExec_1K")->Iterations(1);
BENCHMARK(BM_JsonReadFirstExec<Shape::Reply, k5K>)->Name("BM_JsonReadFirstExec_5K")->Iterations(1);
BENCHMARK(BM_JsonReadFirst<Shape::Doubles, kMillion>)->Name("BM_JsonReadFirst_Doubles_1000000")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::Doubles, kMillion>)->Name("BM_JsonRead_Doubles_1000000")->Iterations(1);
BENCHMARK(BM_JsonReadNests<Shape::NestedArrays25, k1M>)->Name("BM_JsonRead_NestedArrays25_1M");
BENCHMARK(BM_JsonReadNests<Shape::NestedArrays100, k1M>)->Name("BM_JsonRead_NestedArrays100_1M");
BENCHMARK(BM_JsonReadNests<Shape::NestedArrays500, k1M>)->Name("BM_JsonRead_NestedArrays500_1M");
BENCHMARK(BM_JsonRead<Shape::Reply, k1M>)->Name("BM_JsonRead_1M");
BENCHMARK(BM_JsonRead<Shape::Numbers, k4K>)->Name("BM_JsonRead_Numbers_4K");
BENCHMARK(BM_JsonRead<Shape::Numbers, k1M>)->Name("BM_JsonRead_Numbers_1M");
BENCHMARK(BM_JsonRead<Shape::SmallObjects, k4K>)->Name("BM_JsonRead_SmallObjects_4K");
BENCHMARK(BM_JsonRead<Shape::SmallObjects, k1M>)->Name("BM_JsonRead_SmallObjects_1M");
BENCHMARK(BM_JsonRead<Shape::NonAscii, k4K>)->Name("BM_JsonRead_NonAscii_4K");
BENCHMARK(BM_JsonRead<Shape::NonAscii, k1M>)->Name("BM_JsonRead_NonAscii_1M");
BENCHMARK(BM_JsonRead<Shape::Exponents, k4K>)->Name("BM_JsonRead_Exponents_4K");
BENCHMARK(BM_JsonRead<Shape::Exponents, k1M>)->Name("BM_JsonRead_Exponents_1M");
BENCHMARK(BM_JsonRead<Shape::Deep, k800>)->Name("BM_JsonRead_Deep_800");
BENCHMARK(BM_JsonReadNests<Shape::Deep, k1M>)->Name("BM_JsonRead_Deep_1M");
BENCHMARK(BM_JsonRead<Shape::LongKeys, k20000Keys>)->Name("BM_JsonRead_LongKeysShuffled_20000");
BENCHMARK(BM_JsonRead<Shape::ShortKeys, k20000Keys>)->Name("BM_JsonRead_ShortKeysShuffled_20000");
BENCHMARK(BM_JsonRead<Shape::LongKeysInOrder, k20000Keys>)->Name("BM_JsonRead_LongKeysInOrder_20000");
BENCHMARK(BM_JsonRead<Shape::Records64, k4K>)->Name("BM_JsonRead_Records64_4K");
BENCHMARK(BM_JsonRead<Shape::Records64, k1M>)->Name("BM_JsonRead_Records64_1M");
BENCHMARK(BM_JsonRead<Shape::SurrogatePairs, k4K>)->Name("BM_JsonRead_SurrogatePairs_4K");
BENCHMARK(BM_JsonRead<Shape::SurrogatePairs, k1M>)->Name("BM_JsonRead_SurrogatePairs_1M");
BENCHMARK(BM_JsonRead<Shape::Integers, k4K>)->Name("BM_JsonRead_Integers_4K");
BENCHMARK(BM_JsonRead<Shape::Integers, k1M>)->Name("BM_JsonRead_Integers_1M");
BENCHMARK(BM_JsonRead<Shape::EscapeDense, k4K>)->Name("BM_JsonRead_EscapeDense_4K");
BENCHMARK(BM_JsonRead<Shape::EscapeDense, k1M>)->Name("BM_JsonRead_EscapeDense_1M");
BENCHMARK(BM_JsonReadNests<Shape::Deep512, k1M>)->Name("BM_JsonRead_Deep512_1M");
BENCHMARK(BM_JsonRead<Shape::TimestampKeys, k20000Keys>)->Name("BM_JsonRead_TimestampKeys_20000");
BENCHMARK(BM_JsonRead_TimestampKeysAfterDeep)->Name("BM_JsonRead_TimestampKeys_20000_AfterDeep512");
BENCHMARK(BM_JsonRead<Shape::Reply, k64M>)->Name("BM_JsonRead_64M")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::Numbers, k64M>)->Name("BM_JsonRead_Numbers_64M")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::SmallObjects, k64M>)->Name("BM_JsonRead_SmallObjects_64M")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::Integers, k20M>)->Name("BM_JsonRead_Integers_20M")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::Integers, k64M>)->Name("BM_JsonRead_Integers_64M")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::EscapeDense, k64M>)->Name("BM_JsonRead_EscapeDense_64M")->Iterations(1);
BENCHMARK(BM_NlohmannRead_1M);
BENCHMARK(BM_JsonWrite<Shape::Reply, k1K>)->Name("BM_JsonWrite_1K");
BENCHMARK(BM_JsonWrite<Shape::Reply, k4K>)->Name("BM_JsonWrite_4K");
BENCHMARK(BM_JsonWrite<Shape::Reply, k5K>)->Name("BM_JsonWrite_5K");
BENCHMARK(BM_JsonWrite<Shape::Doubles, kMillion>)->Name("BM_JsonWrite_Doubles_1000000")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::NestedArrays25, k1M>)->Name("BM_JsonWrite_NestedArrays25_1M");
BENCHMARK(BM_JsonWrite<Shape::NestedArrays100, k1M>)->Name("BM_JsonWrite_NestedArrays100_1M");
BENCHMARK(BM_JsonWrite<Shape::NestedArrays500, k1M>)->Name("BM_JsonWrite_NestedArrays500_1M");
BENCHMARK(BM_JsonWrite<Shape::Reply, k1M>)->Name("BM_JsonWrite_1M");
BENCHMARK(BM_JsonWrite<Shape::Numbers, k4K>)->Name("BM_JsonWrite_Numbers_4K");
BENCHMARK(BM_JsonWrite<Shape::Numbers, k1M>)->Name("BM_JsonWrite_Numbers_1M");
BENCHMARK(BM_JsonWrite<Shape::SmallObjects, k4K>)->Name("BM_JsonWrite_SmallObjects_4K");
BENCHMARK(BM_JsonWrite<Shape::SmallObjects, k1M>)->Name("BM_JsonWrite_SmallObjects_1M");
BENCHMARK(BM_JsonWrite<Shape::NonAscii, k4K>)->Name("BM_JsonWrite_NonAscii_4K");
BENCHMARK(BM_JsonWrite<Shape::NonAscii, k1M>)->Name("BM_JsonWrite_NonAscii_1M");
BENCHMARK(BM_JsonWrite<Shape::Exponents, k4K>)->Name("BM_JsonWrite_Exponents_4K");
BENCHMARK(BM_JsonWrite<Shape::Exponents, k1M>)->Name("BM_JsonWrite_Exponents_1M");
BENCHMARK(BM_JsonWrite<Shape::Deep, k800>)->Name("BM_JsonWrite_Deep_800");
BENCHMARK(BM_JsonWrite<Shape::Deep, k1M>)->Name("BM_JsonWrite_Deep_1M");
BENCHMARK(BM_JsonWrite<Shape::LongKeys, k20000Keys>)->Name("BM_JsonWrite_LongKeysShuffled_20000");
BENCHMARK(BM_JsonWrite<Shape::ShortKeys, k20000Keys>)->Name("BM_JsonWrite_ShortKeysShuffled_20000");
BENCHMARK(BM_JsonWrite<Shape::Records64, k4K>)->Name("BM_JsonWrite_Records64_4K");
BENCHMARK(BM_JsonWrite<Shape::Records64, k1M>)->Name("BM_JsonWrite_Records64_1M");
BENCHMARK(BM_JsonWrite<Shape::SurrogatePairs, k4K>)->Name("BM_JsonWrite_SurrogatePairs_4K");
BENCHMARK(BM_JsonWrite<Shape::SurrogatePairs, k1M>)->Name("BM_JsonWrite_SurrogatePairs_1M");
BENCHMARK(BM_JsonWrite<Shape::Integers, k4K>)->Name("BM_JsonWrite_Integers_4K");
BENCHMARK(BM_JsonWrite<Shape::Integers, k1M>)->Name("BM_JsonWrite_Integers_1M");
BENCHMARK(BM_JsonWrite<Shape::EscapeDense, k4K>)->Name("BM_JsonWrite_EscapeDense_4K");
BENCHMARK(BM_JsonWrite<Shape::EscapeDense, k1M>)->Name("BM_JsonWrite_EscapeDense_1M");
BENCHMARK(BM_JsonWrite<Shape::Deep512, k1M>)->Name("BM_JsonWrite_Deep512_1M");
BENCHMARK(BM_JsonWrite<Shape::TimestampKeys, k20000Keys>)->Name("BM_JsonWrite_TimestampKeys_20000");
BENCHMARK(BM_JsonWrite<Shape::Reply, k64M>)->Name("BM_JsonWrite_64M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::Numbers, k64M>)->Name("BM_JsonWrite_Numbers_64M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::SmallObjects, k64M>)->Name("BM_JsonWrite_SmallObjects_64M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::Integers, k20M>)->Name("BM_JsonWrite_Integers_20M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::Integers, k64M>)->Name("BM_JsonWrite_Integers_64M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::EscapeDense, k64M>)->Name("BM_JsonWrite_EscapeDense_64M")->Iterations(1);
BENCHMARK(BM_NlohmannWrite_1M);
BENCHMARK(BM_JsonWriteFirst<Shape::Reply, k1K>)->Name("BM_JsonWriteFirst_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirst<Shape::EscapeDense, k4K>)->Name("BM_JsonWriteFirst_EscapeDense_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirst<Shape::Records64, k4K>)->Name("BM_JsonWriteFirst_Records64_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirst<Shape::NestedArrays500, k1K>)->Name("BM_JsonWriteFirst_NestedArrays500_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirst<Shape::LongNumbers100, k4K>)->Name("BM_JsonWriteFirst_LongNumbers100_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::Reply, k1K>)->Name("BM_JsonWriteFirstExec_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::EscapeDense, k4K>)->Name("BM_JsonWriteFirstExec_EscapeDense_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::Records64, k4K>)->Name("BM_JsonWriteFirstExec_Records64_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::NestedArrays500, k1K>)->Name("BM_JsonWriteFirstExec_NestedArrays500_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::LongNumbers100, k4K>)->Name("BM_JsonWriteFirstExec_LongNumbers100_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::Reply, k1K, true>)->Name("BM_JsonWriteFirstExecHeapUsed_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::EscapeDense, k4K, true>)->Name("BM_JsonWriteFirstExecHeapUsed_EscapeDense_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::Records64, k4K, true>)->Name("BM_JsonWriteFirstExecHeapUsed_Records64_4K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::NestedArrays500, k1K, true>)->Name("BM_JsonWriteFirstExecHeapUsed_NestedArrays500_1K")->Iterations(1);
BENCHMARK(BM_JsonWriteFirstExec<Shape::LongNumbers100, k4K, true>)->Name("BM_JsonWriteFirstExecHeapUsed_LongNumbers100_4K")->Iterations(1);
BENCHMARK(BM_JsonReadFirst<Shape::LongNumbers100, k4K>)->Name("BM_JsonReadFirst_LongNumbers100_4K")->Iterations(1);
BENCHMARK(BM_JsonReadFirstExec<Shape::LongNumbers100, k4K>)->Name("BM_JsonReadFirstExec_LongNumbers100_4K")->Iterations(1);
BENCHMARK(BM_JsonRead<Shape::LongNumbers20, k4K>)->Name("BM_JsonRead_LongNumbers20_4K");
BENCHMARK(BM_JsonRead<Shape::LongNumbers20, k1M>)->Name("BM_JsonRead_LongNumbers20_1M");
BENCHMARK(BM_JsonRead<Shape::LongNumbers40, k4K>)->Name("BM_JsonRead_LongNumbers40_4K");
BENCHMARK(BM_JsonRead<Shape::LongNumbers40, k1M>)->Name("BM_JsonRead_LongNumbers40_1M");
BENCHMARK(BM_JsonRead<Shape::LongNumbers100, k4K>)->Name("BM_JsonRead_LongNumbers100_4K");
BENCHMARK(BM_JsonRead<Shape::LongNumbers100, k1M>)->Name("BM_JsonRead_LongNumbers100_1M");
BENCHMARK(BM_JsonRead<Shape::LongFractions, k4K>)->Name("BM_JsonRead_LongFractions_4K");
BENCHMARK(BM_JsonRead<Shape::LongFractions, k1M>)->Name("BM_JsonRead_LongFractions_1M");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers20, k4K>)->Name("BM_JsonWrite_LongNumbers20_4K");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers20, k1M>)->Name("BM_JsonWrite_LongNumbers20_1M");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers40, k4K>)->Name("BM_JsonWrite_LongNumbers40_4K");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers40, k1M>)->Name("BM_JsonWrite_LongNumbers40_1M");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers100, k4K>)->Name("BM_JsonWrite_LongNumbers100_4K");
BENCHMARK(BM_JsonWrite<Shape::LongNumbers100, k1M>)->Name("BM_JsonWrite_LongNumbers100_1M");
BENCHMARK(BM_JsonWrite<Shape::LongFractions, k4K>)->Name("BM_JsonWrite_LongFractions_4K");
BENCHMARK(BM_JsonWrite<Shape::LongFractions, k1M>)->Name("BM_JsonWrite_LongFractions_1M");
BENCHMARK(BM_JsonWrite<Shape::Exponents, 4 * k1M>)->Name("BM_JsonWrite_Exponents_4M")->Iterations(1);
BENCHMARK(BM_JsonWrite<Shape::Exponents, 16 * k1M>)->Name("BM_JsonWrite_Exponents_16M")->Iterations(1);
BENCHMARK(BM_JsonWriteScaling<Shape::Exponents, 2 * k1M>)->Name("BM_JsonWriteScaling_Exponents_2M")->Iterations(1);
BENCHMARK(BM_JsonWriteScaling<Shape::Reply, k1M>)->Name("BM_JsonWriteScaling_Reply_1M")->Iterations(1);
BENCHMARK(BM_JsonWriteScaling<Shape::Numbers, k1M>)->Name("BM_JsonWriteScaling_Numbers_1M")->Iterations(1);
BENCHMARK(BM_JsonReadGrowth<Hostile::EmptyArrays>)->Name("BM_JsonReadGrowth_EmptyArrays_32M")->Iterations(1);
BENCHMARK(BM_JsonReadGrowth<Hostile::EmptyObjects>)->Name("BM_JsonReadGrowth_EmptyObjects_32M")->Iterations(1);
BENCHMARK(BM_JsonReadGrowth<Hostile::OneZeroArrays>)->Name("BM_JsonReadGrowth_OneZeroArrays_32M")->Iterations(1);
BENCHMARK(BM_JsonReadGrowth<Hostile::Nests500>)->Name("BM_JsonReadGrowth_Nests500_32M")->Iterations(1);
BENCHMARK(BM_JsonReadGrowth<Hostile::Zeros>)->Name("BM_JsonReadGrowth_Zeros_32M")->Iterations(1);

// The bundle page as the client renders it on every start.
void BM_Template_BundlePage(benchmark::State& state) {
    const std::string text =
        "<html><head><meta name='viewport' content='initial-scale=1.0; maximum-scale=1.0; user-scalable=0;' />"
        "</head><body onload='window.bundleToken=[[ token | json_encode ]]' style='width:100%'>[[ body ]]"
        "</body></html>";
    const Value context = Value::dict({{"token", "0"}, {"body", std::string(3000, 'x')}});
    for (auto _ : state) benchmark::DoNotOptimize(MQTemplating::renderTemplate(text, context));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Template_BundlePage);

// A list of 200 entries: a loop, an if, a cycle and two filters an entry.
void BM_Template_List200(benchmark::State& state) {
    const std::string text =
        "<ul>[% for p in items %]<li class='[% cycle odd even %]'>[[ p.title | escape ]]"
        "[% if p.active %] <a href=[[ p.url | json_encode ]]>go</a>[% else %] closed[% /if %]</li>\n[% /for %]</ul>";
    Value::Array items;
    for (int i = 0; i < 200; ++i)
        items.push_back(Value::dict({{"title", "Promotion <" + std::to_string(i) + "> \xE2\x82\xAC"},
                                     {"url", "http://example.invalid/" + std::to_string(i)},
                                     {"active", i % 3 != 0}}));
    const Value context = Value::dict({{"items", Value(std::move(items))}});
    for (auto _ : state) benchmark::DoNotOptimize(MQTemplating::renderTemplate(text, context));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 200);
}
BENCHMARK(BM_Template_List200);

}  // namespace
}  // namespace gw
