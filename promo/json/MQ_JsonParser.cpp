#include "promo/json/MQ_JsonParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TextCodec.h"
#include "platform/foundation/ValueKeyOrder.h"
#include "promo/json/MQUtf8.h"

namespace gw {
namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The value of each hexadecimal digit (either case); kNotHex for any other byte.
constexpr uint16_t kNotHex = 0x100;
struct HexDigits {
    uint16_t value[256];
    constexpr HexDigits() : value() {
        for (auto& v : value) v = kNotHex;
        for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<uint16_t>(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<uint16_t>(c - 'a' + 10);
        for (int c = 'A'; c <= 'F'; ++c) value[c] = static_cast<uint16_t>(c - 'A' + 10);
    }
};
constexpr HexDigits kHexDigits;

// The unit of the four hexadecimal digits at `p`, or a value above 0xFFFF when one is not a digit.
inline uint32_t hexQuad(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    const uint32_t a = kHexDigits.value[u[0]], b = kHexDigits.value[u[1]], c = kHexDigits.value[u[2]],
                   d = kHexDigits.value[u[3]];
    return ((a | b | c | d) & kNotHex) << 8 | a << 12 | b << 8 | c << 4 | d;
}

// Eight bytes of the text as a little-endian word (the first byte lowest) tell in one step how many
// digits they start with and what those digits are worth.
struct EightBytes {
    uint64_t word;

    // How many of the bytes, from the first, are ASCII digits (0 to 8). A byte is one when its high
    // half is 3, and still is with 6 added (its low half at most 9); a carry out of a byte of 0xFA
    // and above reaches only bytes after it, which no longer count.
    unsigned leadingDigits() const {
        constexpr uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030;
        const uint64_t off = ((word & kHighHalves) ^ kThrees) | (((word + 0x0606060606060606) & kHighHalves) ^ kThrees);
        return off ? static_cast<unsigned>(__builtin_ctzll(off)) / 8 : 8;
    }
    // The value of the first `n` bytes (1 to 8, all digits): they are moved to the top of the word,
    // zeros in front, then neighbouring digits paired into bytes and the four pairs weighed in two
    // multiplications. Bytes after them may borrow in the subtraction, but only from further up.
    uint32_t digitsValue(unsigned n) const {
        uint64_t w = (word - 0x3030303030303030) << (8 * (8 - n));
        w = w * 10 + (w >> 8);  // bytes 0, 2, 4, 6: the pairs of digits, first pair lowest
        constexpr uint64_t kPairs02 = 0x000000FF000000FF;
        const uint64_t high = (w & kPairs02) * (100 + (uint64_t{1000000} << 32)) +
                              ((w >> 16) & kPairs02) * (1 + (uint64_t{10000} << 32));
        return static_cast<uint32_t>(high >> 32);
    }
};

// A number's significant digits, up to 19 (any 19 fit 64 bits), gathered as the number is scanned.
struct Significand {
    uint64_t value = 0;
    int digits = 0;   // in value, from its first digit that is not 0
    int dropped = 0;  // significant digits beyond the 19 kept

    // 10 to the `n` (0 to 8) from n's bits, without a table: a table in read-only data would cost a
    // program's first read a page of its own.
    [[gnu::always_inline]] static uint64_t powerOfTen(unsigned n) {
        return ((n & 1) ? 10u : 1u) * ((n & 2) ? 100u : 1u) * (((n & 4) ? 10000u : 1u) * ((n & 8) ? uint64_t{100000000} : 1u));
    }

    // Takes the digits from `p` on, the first of them not 0 unless `value` already has a digit; answers
    // how many were kept. The first few one at a time (most numbers are short), then up to eight at
    // once while they fit.
    [[gnu::always_inline]] int take(const char*& p, const char* end) {
        const int before = digits;
        takeSingly(p, end, 3);
        if (p == end || !isDigit(*p)) return digits - before;
        while (end - p >= 8) {
            EightBytes eight;
            std::memcpy(&eight.word, p, 8);
            const unsigned n = eight.leadingDigits();
            if (n == 0) return digits - before;
            if (digits + static_cast<int>(n) > 19) {
                // The digits up to the 19th; those after them are only counted, eight at a time
                // where the text has them.
                takeSingly(p, end, 19 - digits);
                while (end - p >= 8) {
                    std::memcpy(&eight.word, p, 8);
                    const unsigned more = eight.leadingDigits();
                    dropped += static_cast<int>(more);
                    p += more;
                    if (more < 8) return digits - before;
                }
                break;
            }
            value = value * powerOfTen(n) + eight.digitsValue(n);
            digits += static_cast<int>(n);
            p += n;
            if (n < 8) return digits - before;
        }
        // Near the end of the text, one at a time.
        takeSingly(p, end, INT_MAX);
        return digits - before;
    }

    // Up to `most` digits from `p` on, one at a time; those past the 19th are counted as dropped.
    [[gnu::always_inline]] void takeSingly(const char*& p, const char* end, int most) {
        for (; most > 0 && p < end && isDigit(*p); ++p, --most) {
            if (digits < 19) {
                value = value * 10 + static_cast<uint64_t>(*p - '0');
                ++digits;
            } else {
                ++dropped;
            }
        }
    }
};

// Writes a value into `out`, which the reader always hands over null: a null Value holds nothing to
// let go of, so it is built in place rather than assigned (no release of the old content, no move).
template <typename... Args>
void makeIn(Value& out, Args&&... args) {
    ::new (static_cast<void*>(&out)) Value(std::forward<Args>(args)...);
}

std::string hexText(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", value);
    return buf;
}

}  // namespace

// Lends the thread's scratch storage to a parser for one read. A parser reads into rooms of its own
// (see MQ_JsonParser.h); what a read grew beyond them stays with the thread from one read to the next,
// most readers being made for one reply: a read starts with its stacks at the size the last one
// needed, instead of growing them through every smaller size again. Up to about a megabyte each is
// kept. A thread other than the main one lets its storage go when it ends; the main thread's lasts as
// long as the process, so its reads register nothing to be done at the thread's end.
class MQ_JsonParser::ScratchLoan {
public:
    [[gnu::hot]] explicit ScratchLoan(MQ_JsonParser& parser) : parser_(parser) {
        parser_.frames_ = parser_.firstFrames_;
        parser_.frameRoom_ = kFirstFrames;
        parser_.unescaped_ = parser_.firstUnescaped_;
        parser_.unescapedSize_ = kFirstUnescaped;
        // A read within a read on the thread (none does so now) finds none lent, and starts in its rooms.
        Scratch* const kept = tScratch;
        if (!kept) return;
        if (kept->elements.items) parser_.elements_.adoptBlock(std::exchange(kept->elements, {}));
        if (kept->members.items) parser_.members_.adoptBlock(std::exchange(kept->members, {}));
        if (kept->frames) {
            parser_.frames_ = std::exchange(kept->frames, nullptr);
            parser_.frameRoom_ = std::exchange(kept->frameRoom, 0);
        }
        if (kept->unescaped) {
            parser_.unescaped_ = std::exchange(kept->unescaped, nullptr);
            parser_.unescapedSize_ = std::exchange(kept->unescapedSize, 0);
        }
    }
    [[gnu::hot]] ~ScratchLoan() {
        parser_.elements_.clear();
        parser_.members_.clear();
        const Elements::Block elements = parser_.elements_.takeBlock();
        const Members::Block members = parser_.members_.takeBlock();
        Frame* const frames = parser_.frames_ != parser_.firstFrames_ ? parser_.frames_ : nullptr;
        char* const unescaped = parser_.unescaped_ != parser_.firstUnescaped_ ? parser_.unescaped_ : nullptr;
        parser_.frames_ = nullptr;
        parser_.unescaped_ = nullptr;
        if (!elements.items && !members.items && !frames && !unescaped) return;
        if (!tScratch) tScratch = newScratch();
        Scratch& kept = *tScratch;
        keep(kept.elements.items, kept.elements.capacity, elements.items, elements.capacity);
        keep(kept.members.items, kept.members.capacity, members.items, members.capacity);
        keep(kept.frames, kept.frameRoom, frames, parser_.frameRoom_);
        keep(kept.unescaped, kept.unescapedSize, unescaped, parser_.unescapedSize_);
    }
    ScratchLoan(const ScratchLoan&) = delete;
    ScratchLoan& operator=(const ScratchLoan&) = delete;

private:
    using Elements = decltype(MQ_JsonParser::elements_);
    using Members = decltype(MQ_JsonParser::members_);
    static constexpr size_t kKeptBytes = kKeptScratchBytes;

    // Keeps the `count` items a read grew into for the thread's next read, unless the thread keeps
    // some already or they take more than kKeptBytes; else lets them go.
    template <typename T, typename Count>
    static void keep(T*& keptItems, Count& keptCount, T* grown, size_t count) noexcept {
        if (!grown) return;
        if (!keptItems && count * sizeof(T) <= kKeptBytes) {
            keptItems = grown;
            keptCount = static_cast<Count>(count);
        } else {
            BlockPool::deallocate(grown, count * sizeof(T));
        }
    }

    struct Scratch {
        Elements::Block elements;
        Members::Block members;
        Frame* frames = nullptr;
        uint32_t frameRoom = 0;
        char* unescaped = nullptr;
        size_t unescapedSize = 0;

        Scratch() = default;
        ~Scratch() {
            Elements::freeBlock(elements);
            Members::freeBlock(members);
            BlockPool::deallocate(frames, frameRoom * sizeof(Frame));
            BlockPool::deallocate(unescaped, unescapedSize);
        }
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        static void* operator new(size_t size) { return BlockPool::allocate(size); }
        static void operator delete(void* scratch, size_t size) noexcept { BlockPool::deallocate(scratch, size); }
    };
    struct ScratchEnd {
        ~ScratchEnd() {
            delete tScratch;
            tScratch = nullptr;
        }
    };
    static Scratch* newScratch() {
        auto* const scratch = new Scratch;
        if (!RunLoop::isMainThread()) static_cast<void>(&tScratchEnd);
        return scratch;
    }
    static constinit thread_local Scratch* tScratch;
    static thread_local ScratchEnd tScratchEnd;

    MQ_JsonParser& parser_;
};
constinit thread_local MQ_JsonParser::ScratchLoan::Scratch* MQ_JsonParser::ScratchLoan::tScratch = nullptr;
thread_local MQ_JsonParser::ScratchLoan::ScratchEnd MQ_JsonParser::ScratchLoan::tScratchEnd;

[[gnu::hot]] std::optional<Value> MQ_JsonParser::fragmentWithString(std::optional<std::string_view> text) {
    clearErrorTrace();
    if (!text) {
        addErrorWithCode(MQJsonError::NoInput, "Input was 'nil'");
        return std::nullopt;
    }
    depth_ = 0;
    const ScratchLoan loan(*this);
    c_ = text->data();
    end_ = c_ + text->size();
    heldBytes_ = 0;
    mostHeldBytes_ = mostBytesPerByte_ ? size_t{mostBytesPerByte_} * text->size() + kAllowedBytes : SIZE_MAX;
    Value result;
    const bool ok = parseValue(result);
    if (!ok) return std::nullopt;
    skipWhiteSpace();
    if (!atEnd()) {
        addErrorWithCode(MQJsonError::Garbage, "Garbage after JSON");
        return std::nullopt;
    }
    return result;
}

[[gnu::hot]] std::optional<Value> MQ_JsonParser::objectWithString(std::optional<std::string_view> text) {
    std::optional<Value> v = fragmentWithString(text);
    if (v && !v->isArray() && !v->isDictionary()) {
        addErrorWithCode(MQJsonError::NotACollection, "Valid fragment, but not JSON");
        return std::nullopt;
    }
    return v;
}

[[gnu::hot]] bool MQ_JsonParser::parseValue(Value& out) {
    skipWhiteSpace();
    const char ch = peek();
    if (atEnd()) {
        addErrorWithCode(MQJsonError::EndOfInput, "Unexpected end of string");
        return false;
    }
    // The word's four bytes from where it begins ("true", "null", "fals" of "false") compared at once.
    auto expectWord = [&](const char (&word)[6], size_t length, const char* message, Value v) {
        uint32_t have = 0, want = 0;
        if (static_cast<size_t>(end_ - c_) >= length) {
            std::memcpy(&have, c_, 4);
            std::memcpy(&want, word, 4);
        }
        if (static_cast<size_t>(end_ - c_) < length || have != want || (length == 5 && c_[4] != word[4])) {
            addErrorWithCode(MQJsonError::Syntax, message);
            return false;
        }
        c_ += length;
        makeIn(out, std::move(v));
        return true;
    };
    switch (ch) {
        case '"': {
            ++c_;
            std::string_view s;
            if (!parseString(s)) return false;
            countString(s.size());
            makeIn(out, s);
            return true;
        }
        case '+':
            addErrorWithCode(MQJsonError::BadNumber, "Leading + disallowed in number");
            return false;
        case '[':
        case '{': return parseContainer(ch, out);
        case 'f': return expectWord("false", 5, "Expected 'false'", Value(false));
        case 'n': return expectWord("null\0", 4, "Expected 'null'", Value());
        case 't': return expectWord("true\0", 4, "Expected 'true'", Value(true));
        default:
            if (ch == '-' || isDigit(ch)) return parseNumber(out);
            addErrorWithCode(MQJsonError::Syntax, "Unrecognised leading character");
            return false;
    }
}

[[gnu::hot]] inline bool MQ_JsonParser::parseString(std::string_view& out) {
#if defined(__SSE2__)
    // Most strings and keys are short and plain ASCII: the closing quote within the next sixteen
    // bytes, nothing before it that stops a run or needs the UTF-8 check.
    if (end_ - c_ >= 16) {
        const auto [stops, highs] = mqBlockMasks(c_);
        const unsigned at = static_cast<unsigned>(__builtin_ctz(stops | 0x10000u));
        if (at < 16 && c_[at] == '"' && (highs & ((1u << at) - 1)) == 0) {
            out = std::string_view(c_, at);
            c_ += at + 1;
            return true;
        }
    }
#endif
    return parseLongString(out);
}

[[gnu::hot]] bool MQ_JsonParser::parseLongString(std::string_view& out) {
    // Most strings have no escapes: they are one run up to the closing quote, checked as it is scanned.
    bool utf8 = true;
    const char* run = mqScanPlainRun(c_, end_, utf8);
    if (!utf8) {
        addErrorWithCode(MQJsonError::BadUtf8, "Invalid UTF-8 in string");
        return false;
    }
    if (run < end_ && *run == '"') {
        out = std::string_view(c_, static_cast<size_t>(run - c_));
        c_ = run + 1;
        return true;
    }
    // The run so far is the start of the text; the rest is unescaped after it.
    const auto length = static_cast<size_t>(run - c_);
    if (unescapedSize_ < length) growUnescaped(std::max({2 * unescapedSize_, length, kFirstUnescaped}), 0);
    std::memcpy(unescaped_, c_, length);
    c_ = run;
    char* at = unescaped_ + length;
    if (!parseEscapedString(at)) return false;
    out = std::string_view(unescaped_, static_cast<size_t>(at - unescaped_));
    return true;
}

[[gnu::hot]] void MQ_JsonParser::growUnescaped(size_t size, size_t used) {
    auto* const grown = static_cast<char*>(BlockPool::allocate(size));
    if (used > 0) std::memcpy(grown, unescaped_, used);
    if (unescaped_ != firstUnescaped_) BlockPool::deallocate(unescaped_, unescapedSize_);
    unescaped_ = grown;
    unescapedSize_ = size;
}

// The character each escape of one letter stands for; 0 for any other byte.
constexpr std::array<char, 256> kJsonEscapedChars = [] {
    std::array<char, 256> t{};
    t['"'] = '"';
    t['\\'] = '\\';
    t['/'] = '/';
    t['b'] = '\b';
    t['f'] = '\f';
    t['n'] = '\n';
    t['r'] = '\r';
    t['t'] = '\t';
    return t;
}();

[[gnu::hot]] bool MQ_JsonParser::parseEscapedString(char*& at) {
    // The text is written at `at` into `unescaped_`, whose whole size is room.
    char* room = unescaped_ + unescapedSize_;
    auto ensureRoom = [&](size_t n) __attribute__((hot)) {
        if (static_cast<size_t>(room - at) >= n) return;
        const auto used = static_cast<size_t>(at - unescaped_);
        growUnescaped(std::max({2 * unescapedSize_, used + n, kFirstUnescaped}), used);
        at = unescaped_ + used;
        room = unescaped_ + unescapedSize_;
    };
    for (;;) {
        // At a byte that ends a run: the closing quote, an escape, a control byte or the input's end.
        const char ch = peek();
        if (ch == '"' && !atEnd()) {
            ++c_;
            return true;
        }
        if (ch != '\\' || atEnd()) {
            addErrorWithCode(MQJsonError::ControlCharacter,
                             "Unescaped control character '" + hexText(static_cast<unsigned char>(ch)) + "'");
            return false;
        }
        ++c_;
        if (atEnd()) {
            addErrorWithCode(MQJsonError::EndOfInput, "Unexpected EOF while parsing string");
            return false;
        }
        ensureRoom(4);
        const char esc = *c_;
        if (const char plain = kJsonEscapedChars[static_cast<unsigned char>(esc)]) {
            *at++ = plain;
            ++c_;
        } else if (esc != 'u') {
            addErrorWithCode(MQJsonError::BadEscape, "Illegal escape sequence '" + hexText(static_cast<unsigned char>(esc)) + "'");
            return false;
        } else if (!appendUnicodeEscape(at)) {
            ++c_;
            if (!parseUnicodeEscape(at)) {
                addErrorWithCode(MQJsonError::BadUnicodeEscape, "Broken unicode character");
                return false;
            }
        }
#if defined(__SSE2__)
        // The runs and escapes after it. Between escapes are mostly a few bytes of ASCII: a block of
        // sixteen bytes is looked at once, and each run in it copied and each escape in it taken
        // in turn from the block's mask of stops, until the block holds bytes above ASCII (which
        // go through the scan that checks them) or a stop that is no escape taken here.
        const char* p = c_;
        bool atStop = false;
        while (end_ - p >= 16) {
            ensureRoom(48);  // a block's text, an escape past its end, and the last copy's sixteen
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const auto [stops, highs] = mqBlockMasks(block);
            if (highs) break;
            unsigned left = stops, done = 0;
            for (;;) {
                const auto stop = static_cast<unsigned>(__builtin_ctz(left | 0x10000u));
                // The run before it, sixteen bytes moved at once where the input has them.
                if (end_ - (p + done) >= 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + done)));
                else
                    std::memcpy(at, p + done, stop - done);
                at += stop - done;
                done = stop;
                if (stop == 16) break;
                const char* const escape = p + stop;
                if (*escape != '\\' || end_ - escape < 2) {
                    atStop = true;
                    break;
                }
                if (const char plain = kJsonEscapedChars[static_cast<unsigned char>(escape[1])]) {
                    *at++ = plain;
                    done = stop + 2;
                } else {
                    c_ = escape + 1;
                    if (escape[1] != 'u' || !appendUnicodeEscape(at)) {
                        atStop = true;
                        break;
                    }
                    done = static_cast<unsigned>(c_ - p);
                }
                if (done >= 16) break;
                left &= ~0u << done;
            }
            p += done;
            if (atStop) break;
        }
        c_ = p;
        if (atStop) continue;
#endif
        bool utf8 = true;
        const char* const run = mqScanPlainRun(c_, end_, utf8);
        if (!utf8) {
            addErrorWithCode(MQJsonError::BadUtf8, "Invalid UTF-8 in string");
            return false;
        }
        const auto length = static_cast<size_t>(run - c_);
        ensureRoom(length);
        std::memcpy(at, c_, length);
        at += length;
        c_ = run;
    }
}

bool MQ_JsonParser::parseQuad(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = atEnd() ? -1 : TextCodec::hexDigitValue(*c_);
        if (h < 0) {
            addErrorWithCode(MQJsonError::BadUnicodeEscape, "Missing hex digit in quad");
            addErrorWithCode(MQJsonError::BadUnicodeEscape, "Missing hex quad");
            return false;
        }
        out = out * 16 + static_cast<uint32_t>(h);
        ++c_;
    }
    return true;
}

// At the "u" of "\u" with the whole escape in the input: the character it stands for, or the pair of
// surrogates it starts with the next, written at `at` as UTF-8 in one step. False, the read position as it
// was, for anything else (a lone surrogate, a digit missing, the input's end), which
// parseUnicodeEscape then reads and reports.
[[gnu::hot]] bool MQ_JsonParser::appendUnicodeEscape(char*& at) {
    if (end_ - c_ < 5) return false;
    const uint32_t unit = hexQuad(c_ + 1);
    if (unit > 0xFFFF) return false;  // not four digits
    uint32_t codePoint = unit;
    size_t length = 5;
    if (unit >= 0xD800 && unit < 0xE000) {
        // A high surrogate and its low one ("\ud83c\udfb2").
        if (unit >= 0xDC00 || end_ - c_ < 11 || c_[5] != '\\' || c_[6] != 'u') return false;
        const uint32_t low = hexQuad(c_ + 7);
        if (low < 0xDC00 || low > 0xDFFF) return false;
        codePoint = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        length = 11;
    }
    at = mqPutUtf8(at, codePoint);
    c_ += length;
    return true;
}

// After "\u": one escaped character, or a surrogate pair, written at `at` as UTF-8.
bool MQ_JsonParser::parseUnicodeEscape(char*& at) {
    uint32_t unit = 0;
    if (!parseQuad(unit)) return false;
    uint32_t codePoint = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (end_ - c_ < 2 || c_[0] != '\\' || c_[1] != 'u') {
            addErrorWithCode(MQJsonError::BadUnicodeEscape, "Missing low character in surrogate pair");
            return false;
        }
        c_ += 2;
        uint32_t low = 0;
        if (!parseQuad(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) {
            addErrorWithCode(MQJsonError::BadUnicodeEscape, "Invalid low surrogate char");
            return false;
        }
        codePoint = 0x10000 + (unit - 0xD800) * 0x400 + (low - 0xDC00);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        addErrorWithCode(MQJsonError::BadUnicodeEscape, "Invalid high character in surrogate pair");
        return false;
    }
    at = mqPutUtf8(at, codePoint);
    return true;
}

[[gnu::hot]] bool MQ_JsonParser::parseNumber(Value& out) {
    // The scan runs on a local position, which stays in a register: a character read through the
    // member could alias the member itself.
    const char* const end = end_;
    const char* p = c_;
    auto digitAt = [end](const char* q) { return q < end && isDigit(*q); };
    auto fail = [this](const char* at, const char* message) {
        c_ = at;
        addErrorWithCode(MQJsonError::BadNumber, message);
        return false;
    };
    const bool negative = *p == '-';
    if (negative && !digitAt(++p)) return fail(p, "No digits after initial minus");
    // The digits are gathered on the way (below): most numbers end with their whole part, and most
    // others are exact in a double's arithmetic.
    Significand significand;
    const char* const whole = p;  // the whole part's digits, then the fraction's, as written
    if (*p == '0') {
        if (digitAt(++p)) return fail(p, "Leading 0 disallowed in number");
    } else {
        significand.take(p, end);
    }
    const char* const wholeEnd = p;
    const char* fraction = p;
    int exponent = significand.dropped;  // of the last digit kept
    if (p < end && *p == '.') {
        if (!digitAt(++p)) return fail(p, "No digits after decimal point");
        fraction = p;
        if (significand.value == 0)
            for (; p < end && *p == '0'; ++p) --exponent;
        exponent -= significand.take(p, end);
    }
    const char* const fractionEnd = p;
    int written = 0;  // the exponent as written
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (!digitAt(p)) return fail(p, "No digits after exponent");
        for (; digitAt(p); ++p)
            if (written < 100000) written = written * 10 + (*p - '0');
        if (negativeExponent) written = -written;
        exponent += written;
    }
    c_ = p;
    // The value is kept exactly: the significand's digits and the power of ten of its last one.
    if (significand.digits > 0) {
        // The power of ten of the first digit (`exponent` is the last kept digit's).
        const int leading = exponent + significand.digits - 1;
        if (leading < kMQJsonLeastDecimalPower || leading > kMQJsonMostDecimalPower) {
            addErrorWithCode(MQJsonError::BadNumber, "Failed creating decimal instance");
            return false;
        }
    }
    if (significand.dropped == 0) {
        makeIn(out, Value::decimal(significand.value, exponent, negative));
        return true;
    }
    const auto fractionDigits = static_cast<int>(fractionEnd - fraction);
    if (significand.dropped <= 6) {
        // Up to 25 digits, those past the 19th the text's last (the fraction's, then the whole
        // part's before them): inline when they fit 80 bits, as all of 24 digits do.
        Value::WideSignificand wide = significand.value;
        const int inFraction = std::min(significand.dropped, fractionDigits);
        for (const char* q = wholeEnd - (significand.dropped - inFraction); q != wholeEnd; ++q)
            wide = wide * 10 + static_cast<unsigned>(*q - '0');
        for (const char* q = fractionEnd - inFraction; q != fractionEnd; ++q) wide = wide * 10 + static_cast<unsigned>(*q - '0');
        if (wide <= Value::kMostInlineSignificand) {
            makeIn(out, Value::decimalWide(wide, exponent - significand.dropped, negative));
            return true;
        }
    }
    // More than 24 significant digits: every one is kept, taken from the text as it stands.
    makeIn(out, Value::decimal(std::string_view(whole, static_cast<size_t>(wholeEnd - whole)),
                               std::string_view(fraction, static_cast<size_t>(fractionDigits)), written - fractionDigits, negative));
    heldBytes_ += Value::heldBytes(Value::Kind::Decimal, static_cast<size_t>(significand.digits + significand.dropped));
    return true;
}

bool MQ_JsonParser::deepenFrames(size_t used) {
    const uint32_t limit = levelLimit();
    if (frameRoom_ >= limit) return enterLevel();  // which refuses the level
    auto* const deeper = static_cast<Frame*>(BlockPool::allocate(size_t{limit} * sizeof(Frame)));
    std::copy_n(frames_, used, deeper);
    if (frames_ != firstFrames_) BlockPool::deallocate(frames_, frameRoom_ * sizeof(Frame));
    frames_ = deeper;
    frameRoom_ = limit;
    return true;
}

// A container and every container inside it in one loop, without recursion: each open container has
// a frame on a stack of its own and gathers its items on the elements' or the members' stack from
// where it began (a deep nest costs no call and no return a level, whose return the processor would
// mostly mispredict). A failure leaves the errors a reader recursing a level at a time would: the
// innermost level's own, then one for each level around it.
[[gnu::hot]] bool MQ_JsonParser::parseContainer(char open, Value& out) {
    // The open containers are frames_[0] to top[-1]: none is open around this one, as the containers
    // inside it are read here rather than by a call. Up to `deepest` a frame is the room's and a level
    // the limit lets in, so that entering a container checks one thing.
    Frame* top = frames_;
    Frame* deepest = frames_ + std::min<size_t>(frameRoom_, levelLimit());
    // Enters the container whose opening bracket or brace is at the read position.
    auto enter = [this, &top, &deepest](char bracket) __attribute__((always_inline)) {
        ++c_;
        if (top == deepest) [[unlikely]] {
            const size_t used = static_cast<size_t>(top - frames_);
            if (!deepenFrames(used)) return false;
            top = frames_ + used;
            deepest = frames_ + frameRoom_;
        }
        ++depth_;
        const bool object = bracket == '{';
        *top++ = {object ? members_.size() : elements_.size(), 0, object};
        return true;
    };
    // After an item: its comma, if any, which must not be the last thing before the closing bracket.
    auto afterItem = [this](char close, const char* trailingComma) __attribute__((hot)) {
        skipWhiteSpace();
        if (peek() == ',' && !atEnd()) {
            ++c_;
            skipWhiteSpace();
            if (peek() == close && !atEnd()) {
                addErrorWithCode(MQJsonError::TrailingComma, trailingComma);
                return false;
            }
        }
        return true;
    };
    // The innermost container failed with its own errors (`innermostFailed`) or could not be entered:
    // each container around it adds its own.
    auto fail = [this, &top](bool innermostFailed) {
        for (const Frame* frame = top - (innermostFailed ? 1 : 0); frame-- != frames_;) {
            if (frame->object)
                addErrorWithCode(MQJsonError::Syntax, "Object value expected for key: " + members_[frame->key].first.str());
            else
                addErrorWithCode(MQJsonError::Syntax, "Expected value while parsing array");
        }
        return false;
    };

    // The values would take more memory than the text may cost: the container closing fails (its
    // frame already left), and each one around it adds its context.
    auto tooLarge = [this, &fail]() {
        addErrorWithCode(MQJsonError::TooLarge,
                         "Document takes more than " + std::to_string(mostBytesPerByte_) + " bytes of memory a byte of text");
        return fail(false);
    };

    if (!enter(open)) return fail(false);
    for (;;) {
        Frame& frame = top[-1];
        // Scalar items are read in a loop of the container's own, which ends at its closing bracket
        // (`inner` 0) or at an item that is a container (`inner` its opening bracket or brace).
        char inner = 0;
        if (!frame.object) {
            for (;;) {
                if (atEnd()) {
                    addErrorWithCode(MQJsonError::EndOfInput, "End of input while parsing array");
                    return fail(true);
                }
                skipWhiteSpace();
                if (peek() == ']' && !atEnd()) {
                    ++c_;
                    break;
                }
                if (peek() == '{' || peek() == '[') {
                    inner = peek();
                    break;
                }
                // A scalar is read straight into its slot.
                if (!parseValue(elements_.emplace_back())) {
                    addErrorWithCode(MQJsonError::Syntax, "Expected value while parsing array");
                    return fail(true);
                }
                if (!afterItem(']', "Trailing comma disallowed in array")) return fail(true);
            }
        } else {
            for (;;) {
                if (atEnd()) {
                    addErrorWithCode(MQJsonError::EndOfInput, "End of input while parsing object");
                    return fail(true);
                }
                skipWhiteSpace();
                if (peek() == '}' && !atEnd()) {
                    ++c_;
                    break;
                }
                if (peek() != '"' || atEnd()) {
                    addErrorWithCode(MQJsonError::Syntax, "Object key string expected");
                    return fail(true);
                }
                ++c_;
                std::string_view key;
                if (!parseString(key)) {
                    addErrorWithCode(MQJsonError::Syntax, "Object key string expected");
                    return fail(true);
                }
                // The key is stored before the value is read: a string value reuses the unescaping buffer.
                countString(key.size());
                const size_t at = members_.size();
                members_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
                skipWhiteSpace();
                if (peek() != ':' || atEnd()) {
                    addErrorWithCode(MQJsonError::Syntax, "Expected ':' separating key and value");
                    return fail(true);
                }
                ++c_;
                skipWhiteSpace();
                if (peek() == '{' || peek() == '[') {
                    frame.key = at;
                    inner = peek();
                    break;
                }
                if (!parseValue(members_[at].second)) {
                    addErrorWithCode(MQJsonError::Syntax, "Object value expected for key: " + members_[at].first.str());
                    return fail(true);
                }
                if (!afterItem('}', "Trailing comma disallowed in object")) return fail(true);
            }
        }
        if (inner) {
            if (!enter(inner)) return fail(false);
            // A run of brackets opens arrays one in the other, each with nothing before the next. Only
            // an array: a bracket right after a brace is no key, which the object's loop refuses.
            if (inner == '[')
                while (c_ < end_ && *c_ == '[')
                    if (!enter('[')) return fail(false);
            continue;
        }

        // The container is complete: made from its items, it takes its place in the one around it.
        leaveLevel();
        const size_t first = frame.first;
        Value made;
        // An array's first slot, null once its elements are in its block, stays on the stack: it is
        // the next slot of the array around it, if that is where the array goes.
        bool slotKept = false;
        if (frame.object) {
            // Making it takes its block and the order of its keys beside its entries (and the values
            // made so far, and the items of the containers still open): refused first when that goes
            // past the bound.
            const size_t count = members_.size() - first;
            const size_t pendingBytes = elements_.size() * sizeof(Value) + members_.size() * sizeof(Value::Dictionary::value_type);
            if (heldBytes_ + pendingBytes + Value::heldBytes(Value::Kind::Dictionary, count) +
                    ValueKeyOrder::scratchBytes(count) > mostHeldBytes_) [[unlikely]] {
                --top;
                return tooLarge();
            }
            // A repeated key keeps its last value.
            heldBytes_ += Value::heldBytes(Value::Kind::Dictionary, count);
            makeIn(made, Value::dictFromEntries(members_.data() + first, members_.data() + members_.size()));
            members_.resize(first);
        } else {
            Value* const items = elements_.data() + first;
            Value* const end = elements_.data() + elements_.size();
            const auto count = static_cast<size_t>(end - items);
            heldBytes_ += Value::heldBytes(Value::Kind::Array, count);
            if (elements_.capacity() * sizeof(Value) > kKeptScratchBytes && count >= first) [[unlikely]] {
                // An array that fills most of a stack too large for the thread to keep takes the
                // stack's block: its elements are not copied, nor held twice while they would be.
                const auto block = elements_.handOver(first);
                makeIn(made, Value::arrayTakingElements(block.items, count, block.capacity));
            } else {
                makeIn(made, Value::arrayFromElements(items, end));
                slotKept = items != end;
                elements_.resize(first + slotKept);  // the elements left are null
            }
            // The arrays around it that hold nothing but it and close right after it ("]]]") are
            // made here, one around the other, their one element never on the stack.
            while (top - 1 != frames_ && !top[-2].object && top[-2].first == first && c_ < end_ && *c_ == ']') {
                ++c_;
                leaveLevel();
                --top;
                heldBytes_ += Value::heldBytes(Value::Kind::Array, 1);
                makeIn(made, Value::arrayFromElements(&made, &made + 1));
            }
            // What the values made so far hold, and the items of the open containers, which they
            // will hold (or let go of, a repeated key's) when those close. (An object is checked
            // before it is made, for more than it then holds.)
            const size_t pendingBytes = elements_.size() * sizeof(Value) + members_.size() * sizeof(Value::Dictionary::value_type);
            if (heldBytes_ + pendingBytes > mostHeldBytes_) [[unlikely]] {
                --top;
                return tooLarge();
            }
        }
        if (--top == frames_ || top[-1].object) {
            if (slotKept) elements_.pop_back();
            if (top == frames_) {
                makeIn(out, std::move(made));
                return true;
            }
            makeIn(members_[top[-1].key].second, std::move(made));
            // Most often the object closes next, and there is no comma to look for.
            if (peek() != '}' && !afterItem('}', "Trailing comma disallowed in object")) return fail(true);
        } else {
            if (slotKept)
                elements_.back() = std::move(made);
            else
                elements_.push_back(std::move(made));
            if (peek() != ']' && !afterItem(']', "Trailing comma disallowed in array")) return fail(true);
        }
    }
}

}  // namespace gw
