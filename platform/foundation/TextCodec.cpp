#include "platform/foundation/TextCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "platform/foundation/Base64Short.h"
#include "platform/foundation/Utf8Blocks.h"

namespace gw {
namespace {

// Percent-encoding -----------------------------------------------------------------------------------------

constexpr char kUpperHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

struct PercentKeepTable {
    bool keep[2][256];
    constexpr PercentKeepTable() : keep() {
        for (int set = 0; set < 2; ++set) {
            for (int c = 'A'; c <= 'Z'; ++c) keep[set][c] = true;
            for (int c = 'a'; c <= 'z'; ++c) keep[set][c] = true;
            for (int c = '0'; c <= '9'; ++c) keep[set][c] = true;
            keep[set][static_cast<unsigned char>('-')] = true;
            keep[set][static_cast<unsigned char>('_')] = true;
        }
        keep[0][static_cast<unsigned char>('.')] = true;
        keep[0][static_cast<unsigned char>('~')] = true;
    }
};
constexpr PercentKeepTable kPercentKeep;

// Base64 -----------------------------------------------------------------------------------------------

constexpr const char* kStandardAlphabet = Base64Short::kStandardAlphabet;
constexpr size_t kGroupsPerLine = 18;  // 72 characters
using PairTable = Base64Short::PairTable;

// Decoding: 0-63 the value of a character, kSkip for whitespace, kPad for '=', kBad otherwise.
constexpr uint8_t kBad = 0xFF, kSkip = 0xFE, kPad = 0xFD;

struct DecodeTable {
    uint8_t value[256];
    constexpr DecodeTable() : value() {
        for (auto& v : value) v = kBad;
        for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kStandardAlphabet[i])] = static_cast<uint8_t>(i);
        for (unsigned char c : {' ', '\t', '\r', '\n'}) value[c] = kSkip;
        value[static_cast<unsigned char>('=')] = kPad;
    }
};
constexpr DecodeTable kDecode;

// Encodes `length` bytes: six at a time from eight-byte loads while eight are left, then the last one
// to seven as a short input is, padded to whole groups or not. Answers the end of the text.
[[gnu::always_inline]] inline char* encodeRun(const PairTable& pairs, const uint8_t* in, size_t length, char* out,
                                              bool padding) {
    constexpr size_t kWord = Base64Short::kWordBytes;
    size_t i = 0;
    for (; length - i >= 8; i += kWord, out += 8) {
        uint64_t v;
        std::memcpy(&v, in + i, 8);
        v = __builtin_bswap64(v);  // the six bytes wanted in the top 48 bits, first byte highest
        std::memcpy(out, pairs.pair[v >> 52], 2);
        std::memcpy(out + 2, pairs.pair[(v >> 40) & 0xFFF], 2);
        std::memcpy(out + 4, pairs.pair[(v >> 28) & 0xFFF], 2);
        std::memcpy(out + 6, pairs.pair[(v >> 16) & 0xFFF], 2);
    }
    size_t rest = length - i;
    if (rest > kWord) {
        Base64Short::store(out, Base64Short::text(pairs, in + i, kWord), 8);
        i += kWord;
        out += 8;
        rest -= kWord;
    }
    if (rest) {
        const size_t characters = Base64Short::characters(rest, padding);
        Base64Short::store(out, Base64Short::text(pairs, in + i, rest), characters);
        out += characters;
    }
    return out;
}

// Decoding four characters at once: each table holds a character's six bits already in their places
// among the three bytes of the group (as a little-endian word), so a group is four lookups joined by
// OR. A character outside the alphabet (whitespace and '=' included) sets the top byte instead.
constexpr uint32_t kNotData = 0x01000000;
static_assert(std::endian::native == std::endian::little, "the Base64 tables and loads are little-endian");

struct GroupTables {
    uint32_t at[4][256];
    constexpr GroupTables() : at() {
        for (int c = 0; c < 256; ++c)
            for (int k = 0; k < 4; ++k) at[k][c] = kNotData;
        for (uint32_t v = 0; v < 64; ++v) {
            const auto c = static_cast<unsigned char>(kStandardAlphabet[v]);
            at[0][c] = v << 2;
            at[1][c] = v >> 4 | (v & 0xF) << 12;
            at[2][c] = (v >> 2) << 8 | (v & 0x3) << 22;
            at[3][c] = v << 16;
        }
    }
};
constexpr GroupTables kGroups;

// The three bytes of the four characters at `in` as a little-endian word, or a word with kNotData set.
inline uint32_t decodeGroup(const unsigned char* in) {
    return kGroups.at[0][in[0]] | kGroups.at[1][in[1]] | kGroups.at[2][in[2]] | kGroups.at[3][in[3]];
}

// HTML ---------------------------------------------------------------------------------------------------

struct Entity {
    uint32_t codePoint;
    const char* text;
};

// Sorted by code point for the binary search.
constexpr std::array<Entity, 33> kHtmlEntities = {{
    {34, "&quot;"},     {38, "&amp;"},      {39, "&apos;"},     {60, "&lt;"},       {62, "&gt;"},
    {338, "&OElig;"},   {339, "&oelig;"},   {352, "&Scaron;"},  {353, "&scaron;"},  {376, "&Yuml;"},
    {710, "&circ;"},    {732, "&tilde;"},   {8194, "&ensp;"},   {8195, "&emsp;"},   {8201, "&thinsp;"},
    {8204, "&zwnj;"},   {8205, "&zwj;"},    {8206, "&lrm;"},    {8207, "&rlm;"},    {8211, "&ndash;"},
    {8212, "&mdash;"},  {8216, "&lsquo;"},  {8217, "&rsquo;"},  {8218, "&sbquo;"},  {8220, "&ldquo;"},
    {8221, "&rdquo;"},  {8222, "&bdquo;"},  {8224, "&dagger;"}, {8225, "&Dagger;"}, {8240, "&permil;"},
    {8249, "&lsaquo;"}, {8250, "&rsaquo;"}, {8364, "&euro;"},
}};

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHtmlMarkup(unsigned char c) { return c == '"' || c == '&' || c == '\'' || c == '<' || c == '>'; }

}  // namespace

// Percent-encoding -----------------------------------------------------------------------------------------

std::string TextCodec::percentEncode(std::string_view text, PercentSet keep) {
    const bool* kept = kPercentKeep.keep[keep == PercentSet::Unreserved ? 0 : 1];
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (kept[c]) {
            out += ch;
        } else {
            out += '%';
            out += kUpperHex[c >> 4];
            out += kUpperHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> TextCodec::percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigitValue(text[i + 1]);
        const int lo = hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi << 4 | lo);
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

// XML and HTML escaping ----------------------------------------------------------------------------------

void TextCodec::appendXmlText(std::string& out, std::string_view text, XmlInvalid invalid) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '\r': out += "&#13;"; break;
                case '\t':
                case '\n': out += static_cast<char>(c); break;
                default:
                    if (c >= 0x20) out += static_cast<char>(c);
                    else if (invalid == XmlInvalid::Replace) out += kReplacement;
            }
            ++i;
            continue;
        }
        uint32_t cp = 0;
        const size_t length = decodeUtf8(text, i, &cp);
        if (length && cp != 0xFFFE && cp != 0xFFFF) {
            out.append(text, i, length);
        } else if (invalid == XmlInvalid::Replace) {
            out += kReplacement;
        }
        // A whole character XML does not allow counts once; a byte that starts none, once itself.
        i += length ? length : 1;
    }
}

std::string TextCodec::xmlUnescape(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kPredefined[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        out.append(text, i, amp == std::string_view::npos ? std::string_view::npos : amp - i);
        if (amp == std::string_view::npos) break;
        const std::string_view rest = text.substr(amp + 1);
        size_t used = 0;  // characters after the '&' that the reference takes
        for (const auto& [name, c] : kPredefined) {
            if (rest.substr(0, name.size()) == name) {
                out += c;
                used = name.size();
                break;
            }
        }
        if (!used && rest.size() > 1 && rest[0] == '#') {
            const bool hex = rest[1] == 'x';
            size_t k = hex ? 2 : 1;
            uint32_t value = 0;
            const size_t digits = k;
            for (; k < rest.size() && k - digits < 8; ++k) {
                const int d = hex ? hexDigitValue(rest[k]) : (rest[k] >= '0' && rest[k] <= '9' ? rest[k] - '0' : -1);
                if (d < 0) break;
                value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            const bool scalar = value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            if (k > digits && k < rest.size() && rest[k] == ';' && scalar) {
                appendUtf8(out, value);
                used = k + 1;
            }
        }
        if (!used) out += '&';
        i = amp + 1 + used;
    }
    return out;
}

std::string TextCodec::htmlEscape(std::string_view text, HtmlEntities entities) {
    std::string out;
    out.reserve(text.size());
    size_t run = 0;  // the start of the bytes not yet copied
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!isHtmlMarkup(b) && (b < 0x80 || entities == HtmlEntities::Markup)) {
            ++i;
            continue;
        }
        out.append(text, run, i - run);
        if (entities == HtmlEntities::Markup) {
            out += b == '\'' ? "&#39;" : b == '"' ? "&quot;" : b == '&' ? "&amp;" : b == '<' ? "&lt;" : "&gt;";
            run = ++i;
            continue;
        }
        uint32_t cp = b;
        if (b < 0x80) {
            ++i;
        } else if (size_t length = decodeUtf8(text, i, &cp)) {
            i += length;
        } else {
            cp = 0xFFFD;
            ++i;
        }
        auto it = std::lower_bound(kHtmlEntities.begin(), kHtmlEntities.end(), cp,
                                   [](const Entity& e, uint32_t c) { return e.codePoint < c; });
        if (it != kHtmlEntities.end() && it->codePoint == cp)
            out += it->text;
        else
            out += "&#" + std::to_string(cp) + ";";
        run = i;
    }
    out.append(text, run, std::string_view::npos);
    return out;
}

// Base64 ---------------------------------------------------------------------------------------------------

size_t TextCodec::base64EncodedSize(size_t length, Base64Options options) {
    const size_t groups = length / 3 + (length % 3 ? 1 : 0);
    size_t characters = options.padding ? groups * 4 : length / 3 * 4 + (length % 3 ? length % 3 + 1 : 0);
    if (options.lineBreaks) characters += groups / kGroupsPerLine * 2;
    return characters;
}

namespace {

// The most bytes whose text is shorter than a line (17 groups), whether lines are broken or not.
constexpr size_t kOneLineBytes = (kGroupsPerLine - 1) * 3;

// Input of up to kOneLineBytes bytes: no line end whatever the options, and its size in one step.
// Kept apart from encodeLong, whose line breaks make a slower start, and a call of its own: taken
// into TextCodec::base64Encode it ran about 1 ns slower at 13 to 20 bytes.
[[gnu::noinline]] bool encodeOneLine(const PairTable& pairs, const uint8_t* in, size_t length, char* out,
                                     size_t* outputSize, bool padding) {
    const size_t needed = padding ? (length + 2) / 3 * 4 : (length * 4 + 2) / 3;
    if (*outputSize < needed) return false;
    *outputSize = needed;
    encodeRun(pairs, in, length, out, padding);
    return true;
}

// Any longer input, its text broken into lines or not: line by line, each run of bytes encoded in the
// one place.
[[gnu::noinline]] bool encodeLong(const PairTable& pairs, const uint8_t* in, size_t length, char* output,
                                  size_t* outputSize, TextCodec::Base64Options options) {
    const size_t needed = TextCodec::base64EncodedSize(length, options);
    if (*outputSize < needed) return false;
    *outputSize = needed;
    constexpr size_t kLineBytes = kGroupsPerLine * 3;
    char* out = output;
    for (size_t left = length;;) {
        const bool wholeLine = options.lineBreaks && left >= kLineBytes;
        const size_t run = wholeLine ? kLineBytes : left;
        out = encodeRun(pairs, in, run, out, options.padding);
        in += run;
        left -= run;
        // A line ends after 18 groups; also after the text's last group when that is the 18th of its
        // line and not whole (whole groups ended their line above).
        if (wholeLine || (options.lineBreaks && length % 3 && (length / 3 + 1) % kGroupsPerLine == 0)) {
            *out++ = '\r';
            *out++ = '\n';
        }
        if (!wholeLine) return true;
    }
}

// How many '=' end the group at `last` as padding (0 to 2).
inline size_t paddingOf(const unsigned char* last) { return last[3] != '=' ? 0 : last[2] != '=' ? 1 : 2; }

// The bytes of the last group at `last`, its `pads` padding characters left out, as decodeGroup gives them.
inline uint32_t decodeLastGroup(const unsigned char* last, size_t pads) {
    return kGroups.at[0][last[0]] | kGroups.at[1][last[1]] | (pads < 2 ? kGroups.at[2][last[2]] : 0) |
           (pads < 1 ? kGroups.at[3][last[3]] : 0);
}

// Any text: broken into lines or with other white space, padded or not. Starts at character `i`, a
// group's first, with the `written` bytes of the groups before it in the output already.
[[gnu::noinline]] bool decodeLong(const unsigned char* in, size_t length, uint8_t* output, size_t* outputSize,
                                  size_t i = 0, size_t written = 0) {
    const size_t capacity = *outputSize;

    // Whole groups of four alphabet characters: the common case, line after line. Each group's word
    // is stored whole while a byte is left beyond its three, then three bytes at a time.
    auto fastGroups = [&]() {
        while (i + 8 <= length && written + 7 <= capacity) {
            const uint32_t first = decodeGroup(in + i), second = decodeGroup(in + i + 4);
            if ((first | second) & kNotData) break;
            std::memcpy(output + written, &first, 4);
            std::memcpy(output + written + 3, &second, 4);
            written += 6;
            i += 8;
        }
        while (i + 4 <= length && written + 3 <= capacity) {
            const uint32_t v = decodeGroup(in + i);
            if (v & kNotData) return;
            output[written] = static_cast<uint8_t>(v);
            output[written + 1] = static_cast<uint8_t>(v >> 8);
            output[written + 2] = static_cast<uint8_t>(v >> 16);
            written += 3;
            i += 4;
        }
    };

    // The text's last four characters when they are a group padded as most texts end ("QQ==", "QUE=").
    auto paddedLastGroup = [&]() {
        if (length - i != 4 || in[i + 3] != '=') return false;
        const bool two = in[i + 2] == '=';
        const uint32_t v = kGroups.at[0][in[i]] | kGroups.at[1][in[i + 1]] | (two ? 0 : kGroups.at[2][in[i + 2]]);
        const size_t tail = two ? 1 : 2;
        if ((v & kNotData) || written + tail > capacity) return false;
        output[written++] = static_cast<uint8_t>(v);
        if (tail == 2) output[written++] = static_cast<uint8_t>(v >> 8);
        return true;
    };

    uint32_t acc = 0;
    int have = 0;     // data characters in the current group
    int padding = 0;  // '=' seen; after one, only more '=' and whitespace may follow
    for (;;) {
        if (have == 0 && padding == 0) {
            fastGroups();
            if (paddedLastGroup()) {
                *outputSize = written;
                return true;
            }
            // A line's end between groups (CR LF or LF): passed at once, and the groups go on.
            if (i < length && (in[i] == '\r' || in[i] == '\n')) {
                i += in[i] == '\r' && i + 1 < length && in[i + 1] == '\n' ? 2 : 1;
                continue;
            }
        }
        if (i >= length) break;
        const uint8_t v = kDecode.value[in[i++]];
        if (v == kSkip) continue;
        if (v == kBad) return false;
        if (v == kPad) {
            // Padding completes a group of two or three data characters.
            if (have < 2 || have + padding >= 4) return false;
            ++padding;
            continue;
        }
        if (padding) return false;  // data after padding
        acc = acc << 6 | v;
        if (++have == 4) {
            if (written + 3 > capacity) return false;
            output[written++] = static_cast<uint8_t>(acc >> 16);
            output[written++] = static_cast<uint8_t>(acc >> 8);
            output[written++] = static_cast<uint8_t>(acc);
            acc = 0;
            have = 0;
        }
    }
    if (have == 1) return false;  // six bits cannot make a byte
    if (padding && have + padding != 4) return false;
    if (have >= 2) {
        const size_t tail = have == 2 ? 1 : 2;
        if (written + tail > capacity) return false;
        acc <<= 6 * (4 - have);
        output[written++] = static_cast<uint8_t>(acc >> 16);
        if (tail == 2) output[written++] = static_cast<uint8_t>(acc >> 8);
    }
    *outputSize = written;
    return true;
}

// Text of whole groups, the last one padded or not (most texts), in one go: each group's three bytes
// stored as a word of four, the next group's first byte overwriting the fourth, and the last group's
// as many as it holds. The groups are checked a run at a time: text that is not all whole groups
// (broken into lines, most often) goes the long way from the start of the run where that shows.
[[gnu::noinline]] bool decodeWholeGroups(const unsigned char* in, size_t length, uint8_t* output,
                                         size_t* outputSize) {
    constexpr size_t kRunGroups = 16;
    const unsigned char* const last = in + length - 4;
    const size_t pads = paddingOf(last);
    const size_t bytes = length / 4 * 3 - pads;
    // Too little room for the bytes as counted here; with white space in the text it may be enough.
    if (bytes > *outputSize) return decodeLong(in, length, output, outputSize);
    // The last group's bytes are taken first and checked with the first run: a text whose last
    // characters are no group (a last line end) goes the long way from its start.
    const uint32_t end = decodeLastGroup(last, pads);
    uint32_t seen = end;
    const unsigned char* group = in;
    uint8_t* out = output;
    // The first run, which is the whole text of most values, then the others.
    const unsigned char* run = in;
    const unsigned char* runEnd = length - 4 > 4 * kRunGroups ? in + 4 * kRunGroups : last;
    for (;;) {
        for (; group != runEnd; group += 4, out += 3) {
            const uint32_t v = decodeGroup(group);
            seen |= v;
            std::memcpy(out, &v, 4);
        }
        if (seen & kNotData) {
            const auto runGroups = static_cast<size_t>(run - in) / 4;
            return decodeLong(in, length, output, outputSize, runGroups * 4, runGroups * 3);
        }
        if (group == last) break;
        run = group;
        runEnd = static_cast<size_t>(last - group) > 4 * kRunGroups ? group + 4 * kRunGroups : last;
    }
    Base64Short::store(reinterpret_cast<char*>(out), end, bytes - static_cast<size_t>(out - output));
    *outputSize = bytes;
    return true;
}

}  // namespace

bool TextCodec::base64Encode(const void* data, size_t length, char* output, size_t* outputSize, bool urlSafe,
                             bool padding, bool lineBreaks) {
    if (!outputSize) return false;
    const PairTable& pairs = urlSafe ? Base64Short::urlSafePairs : Base64Short::standardPairs;
    const auto* in = static_cast<const uint8_t*>(data);
    if (length <= kOneLineBytes) return encodeOneLine(pairs, in, length, output, outputSize, padding);
    return encodeLong(pairs, in, length, output, outputSize,
                      {.urlSafe = urlSafe, .padding = padding, .lineBreaks = lineBreaks});
}

std::string TextCodec::base64Encode(const void* data, size_t length, Base64Options options) {
    std::string out(base64EncodedSize(length, options), '\0');
    size_t size = out.size();
    base64Encode(data, length, out.data(), &size, options);
    return out;
}

bool TextCodec::base64Decode(const char* text, size_t length, uint8_t* output, size_t* outputSize) {
    if (!outputSize || (length && !text)) return false;
    const auto* in = reinterpret_cast<const unsigned char*>(text);

    // One or two groups, the last one padded or not (a short value's text), in one go; more whole
    // groups in a loop. Anything else (white space, a character outside the alphabet, padding out of
    // place) goes the long way.
    if (length == 4 || length == 8) {
        const unsigned char* const last = in + length - 4;
        const size_t pads = paddingOf(last);
        const uint32_t first = length == 8 ? decodeGroup(in) : 0;
        const uint32_t end = decodeLastGroup(last, pads);
        if (((first | end) & kNotData) == 0) {
            const size_t bytes = length / 4 * 3 - pads;
            if (bytes > *outputSize) return false;
            Base64Short::store(reinterpret_cast<char*>(output), length == 8 ? first | uint64_t{end} << 24 : end, bytes);
            *outputSize = bytes;
            return true;
        }
    }
    if (length % 4 == 0 && length > 8) return decodeWholeGroups(in, length, output, outputSize);
    return decodeLong(in, length, output, outputSize);
}

std::optional<std::vector<uint8_t>> TextCodec::base64Decode(std::string_view text) {
    std::vector<uint8_t> out(base64DecodedSizeBound(text.size()));
    size_t size = out.size();
    if (!base64Decode(text.data(), text.size(), out.data(), &size)) return std::nullopt;
    out.resize(size);
    return out;
}

// Hexadecimal ----------------------------------------------------------------------------------------------

std::string TextCodec::hexEncode(const void* data, size_t length, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? kUpperHex : kLowerHex;
    const auto* in = static_cast<const uint8_t*>(data);
    std::string out(length * 2, '\0');
    for (size_t i = 0; i < length; ++i) {
        out[2 * i] = digits[in[i] >> 4];
        out[2 * i + 1] = digits[in[i] & 15];
    }
    return out;
}

// UTF-8 ----------------------------------------------------------------------------------------------------

size_t TextCodec::decodeUtf8(std::string_view s, size_t i, uint32_t* codePoint) {
    if (i >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        if (codePoint) *codePoint = b;
        return 1;
    }
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    uint32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;  // overlong
        if (b == 0xED) hi = 0x9F;  // surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;  // overlong
        if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (i + extra >= s.size()) return 0;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    if (second < lo || second > hi) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (c & 0x3F);
    }
    if (codePoint) *codePoint = cp;
    return extra + 1;
}

bool TextCodec::isValidUtf8(std::string_view s) {
#if defined(__SSE2__)
    // Sixteen bytes at a time, then the last few.
    const char* p = s.data();
    const char* const end = p + s.size();
    Utf8Blocks check;
    for (; end - p >= 16; p += 16) check.take(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    check.take(Utf8Blocks::lastBytes(s.data(), p, end), static_cast<unsigned>(end - p));
    return check.complete();
#else
    for (size_t i = 0; i < s.size();) {
        // Texts are mostly ASCII: step over eight such bytes at a time.
        if (s.size() - i >= 8) {
            uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const size_t length = decodeUtf8(s, i, nullptr);
        if (!length) return false;
        i += length;
    }
    return true;
#endif
}

}  // namespace gw
