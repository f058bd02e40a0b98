#include "platform/foundation/Value.h"

#include <array>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>
#include <limits>
#include <ostream>

#include "platform/foundation/BlockPool.h"
#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

// Calendar arithmetic on the proleptic Gregorian calendar (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(int64_t y, unsigned m) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// 0000-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
constexpr int64_t kMinDateSeconds = -62167219200;
constexpr int64_t kMaxDateSeconds = 253402300799;

// 10^n − digits, as n digits: the decimal complement of a fraction's digits (which are not all zero).
std::string complementDigits(std::string_view digits) {
    std::string out(digits);
    bool seenNonZero = false;
    for (size_t i = out.size(); i-- > 0;) {
        int digit = out[i] - '0';
        if (seenNonZero) {
            out[i] = static_cast<char>('0' + 9 - digit);
        } else if (digit != 0) {
            out[i] = static_cast<char>('0' + 10 - digit);
            seenNonZero = true;
        }
    }
    return out;
}

std::string trimTrailingZeros(std::string s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

void appendPadded(std::string& out, int64_t value, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(value));
    out += buf;
}

std::string formatDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

void dumpString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

const Value::Bytes kEmptyBytes;
const Value::Array kEmptyArray;
const Value::Dictionary kEmptyDictionary;
const Value kNull;

}  // namespace

// Date ----------------------------------------------------------------------------------------------

Date Date::now() {
    using namespace std::chrono;
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date{static_cast<double>(us) / 1e6};
}

std::string Date::iso8601() const {
    double t = secondsSince1970;
    if (std::isnan(t)) t = 0;
    if (t < static_cast<double>(kMinDateSeconds)) t = static_cast<double>(kMinDateSeconds);
    if (t >= static_cast<double>(kMaxDateSeconds + 1)) t = static_cast<double>(kMaxDateSeconds);

    int64_t whole;
    std::string fraction;
    if (t == std::floor(t)) {
        whole = static_cast<int64_t>(t);
    } else {
        // The shortest decimal that reads back as exactly t, split into whole seconds (rounded down)
        // and the digits of the fraction; parseISO8601 rebuilds the same decimal text.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, t, std::chars_format::fixed);
        std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
        bool negative = !text.empty() && text[0] == '-';
        if (negative) text.remove_prefix(1);
        auto dot = text.find('.');
        std::string_view intPart = text.substr(0, dot);
        std::string frac = dot == std::string_view::npos ? std::string() : trimTrailingZeros(std::string(text.substr(dot + 1)));
        int64_t magnitude = 0;
        std::from_chars(intPart.data(), intPart.data() + intPart.size(), magnitude);
        if (frac.empty()) {
            whole = negative ? -magnitude : magnitude;
        } else if (!negative) {
            whole = magnitude;
            fraction = frac;
        } else {
            whole = -magnitude - 1;
            fraction = trimTrailingZeros(complementDigits(frac));
        }
    }

    int64_t days = whole >= 0 ? whole / 86400 : -((-whole + 86399) / 86400);
    int64_t secs = whole - days * 86400;
    int64_t y;
    unsigned m, d;
    civilFromDays(days, y, m, d);
    std::string out;
    appendPadded(out, y, 4);
    out += '-';
    appendPadded(out, m, 2);
    out += '-';
    appendPadded(out, d, 2);
    out += 'T';
    appendPadded(out, secs / 3600, 2);
    out += ':';
    appendPadded(out, secs / 60 % 60, 2);
    out += ':';
    appendPadded(out, secs % 60, 2);
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
    out += 'Z';
    return out;
}

bool Date::parseISO8601(std::string_view s, Date& out) {
    auto digits = [&](size_t pos, size_t count, int64_t& value) {
        if (pos + count > s.size()) return false;
        value = 0;
        for (size_t i = pos; i < pos + count; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            value = value * 10 + (s[i] - '0');
        }
        return true;
    };
    auto at = [&](size_t pos, char c) { return pos < s.size() && s[pos] == c; };
    int64_t y, mo, d, h, mi, sec;
    if (!digits(0, 4, y) || !at(4, '-') || !digits(5, 2, mo) || !at(7, '-') || !digits(8, 2, d) ||
        !at(10, 'T') || !digits(11, 2, h) || !at(13, ':') || !digits(14, 2, mi) || !at(16, ':') ||
        !digits(17, 2, sec))
        return false;
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, static_cast<unsigned>(mo)) || h > 23 || mi > 59 ||
        sec > 59)
        return false;
    size_t pos = 19;
    std::string fraction;
    if (at(pos, '.')) {
        ++pos;
        size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        if (pos == start) return false;
        // Digits beyond what a double can tell apart change nothing; keep the text short.
        fraction = trimTrailingZeros(std::string(s.substr(start, std::min<size_t>(pos - start, 40))));
    }
    if (!at(pos, 'Z') || pos + 1 != s.size()) return false;

    int64_t whole = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
                    mi * 60 + sec;
    if (fraction.empty()) {
        out.secondsSince1970 = static_cast<double>(whole);
        return true;
    }
    std::string text = whole >= 0 ? std::to_string(whole) + "." + fraction
                                  : "-" + std::to_string(-whole - 1) + "." + complementDigits(fraction);
    double t = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), t, std::chars_format::fixed);
    if (res.ec != std::errc()) return false;
    out.secondsSince1970 = t;
    return true;
}

// Value ---------------------------------------------------------------------------------------------

static_assert(sizeof(Value) == 16, "a Value is two machine words");

namespace detail {

// A dictionary or an array: the container, then room for `slots` entries or elements that it holds
// until it outgrows them. The slots begin at the container's last eight bytes (its room's, which a
// room of its own keeps its address in), so a block of one element takes 32 bytes and one of one
// entry 48.
template <typename Container>
struct ContainerBlock : ValueShared {
    uint32_t slots = 0;
    Container items;

    static ContainerBlock* make(size_t slots) {
        if (slots > ValueRoom<typename Container::value_type>::kLargest) throw std::length_error("container too large");
        auto* block = ::new (BlockPool::allocate(bytes(slots))) ContainerBlock;
        block->slots = static_cast<uint32_t>(slots);
        if (slots) block->items.room_.useRoom(block->slots);
        return block;
    }
    // A block without room, holding `items`.
    static ContainerBlock* holding(Container&& items) {
        ContainerBlock* block = make(0);
        block->items = std::move(items);
        return block;
    }
    // Hands back the block of `slots` room and the container's own storage, if any, without
    // destroying what it holds (which was let go of already). Inline in a tree's free.
    [[gnu::always_inline]] static void handBack(ContainerBlock* block, uint32_t slots) noexcept {
        block->items.room_.handBackOwnRoom();
        BlockPool::deallocate(block, bytes(slots));
    }
    static size_t bytes(size_t slots) {
        if (slots == 0) return sizeof(ContainerBlock);
        return sizeof(ContainerBlock) - kOverlap + slots * sizeof(typename Container::value_type);
    }
    static constexpr size_t kOverlap = 8;  // the room's last bytes, where the first slot begins
};
static_assert(sizeof(ContainerBlock<ValueDictionary>) == 24 && sizeof(ContainerBlock<ValueArray>) == 24,
              "a block is its count, its slots and its room, whose last eight bytes begin the slots");
using DictionaryBlock = ContainerBlock<ValueDictionary>;
using ArrayBlock = ContainerBlock<ValueArray>;

}  // namespace detail

namespace {

using Shared = detail::ValueShared;
using detail::ArrayBlock;
using detail::DictionaryBlock;

template <typename T>
struct Boxed : Shared {
    explicit Boxed(T&& v) : value(std::move(v)) {}
    explicit Boxed(const T& v) : value(v) {}
    T value;

    static void* operator new(size_t size) { return BlockPool::allocate(size); }
    static void operator delete(void* block, size_t size) noexcept { BlockPool::deallocate(block, size); }
};

// A long string: its length and characters in the block itself.
struct StringBlock : Shared {
    size_t size = 0;
    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }

    static StringBlock* make(std::string_view s) {
        void* memory = BlockPool::allocate(sizeof(StringBlock) + s.size());
        auto* block = new (memory) StringBlock;
        block->size = s.size();
        std::memcpy(block->chars(), s.data(), s.size());
        return block;
    }
    static void destroy(StringBlock* block) noexcept {
        const size_t bytes = sizeof(StringBlock) + block->size;
        block->~StringBlock();
        BlockPool::deallocate(block, bytes);
    }
};

// Copies `n` bytes, a few of a number's digits most often: up to 32 in two moves that may overlap,
// read and written within the `n` bytes, rather than a call.
[[gnu::always_inline]] inline void copyDigits(char* to, const char* from, size_t n) noexcept {
    auto two = [&](auto word) {
        std::memcpy(&word, from, sizeof word);
        decltype(word) last;
        std::memcpy(&last, from + n - sizeof word, sizeof word);
        std::memcpy(to, &word, sizeof word);
        std::memcpy(to + n - sizeof last, &last, sizeof last);
    };
    using Sixteen = uint64_t __attribute__((vector_size(16)));
    if (n >= 16 && n <= 32) {
        two(Sixteen{});
    } else if (n >= 8 && n < 16) {
        two(uint64_t{});
    } else if (n >= 4 && n < 8) {
        two(uint32_t{});
    } else if (n < 4) {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// A decimal whose significand does not fit 64 bits: its exponent, sign and digits (no leading or
// trailing zeros) in the block itself.
struct DecimalBlock : Shared {
    int32_t exponent = 0;
    uint32_t size = 0;
    bool negative = false;
    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* chars() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    std::string_view digits() const noexcept { return {chars(), size}; }

    // The digits of `head` then those of `tail`.
    static DecimalBlock* make(std::string_view head, std::string_view tail, int32_t exponent, bool negative) {
        const size_t size = head.size() + tail.size();
        if (size > UINT32_MAX) throw std::length_error("decimal too long");
        void* memory = BlockPool::allocate(sizeof(DecimalBlock) + size);
        auto* block = new (memory) DecimalBlock;
        block->exponent = exponent;
        block->size = static_cast<uint32_t>(size);
        block->negative = negative;
        copyDigits(block->chars(), head.data(), head.size());
        copyDigits(block->chars() + head.size(), tail.data(), tail.size());
        return block;
    }
    static void destroy(DecimalBlock* block) noexcept {
        const size_t bytes = sizeof(DecimalBlock) + block->size;
        block->~DecimalBlock();
        BlockPool::deallocate(block, bytes);
    }
};

static_assert(sizeof(StringBlock) == 16 && sizeof(DecimalBlock) == 16, "heldBytes() counts a head of 16 bytes");

// The decimal digits of every uint64_t fit in 20 characters, and of every inline significand (of up
// to 80 bits) in 25.
constexpr size_t kMostUint64Digits = 20;
constexpr size_t kMostInlineSignificandDigits = 25;

// A decimal's digits, the power of ten of its last digit, and its sign.
struct DecimalParts {
    std::string_view digits;
    int64_t exponent;
    bool negative;
};
DecimalParts decimalPartsOf(const DecimalBlock* block) noexcept {
    return {block->digits(), block->exponent, block->negative};
}
char* writeDigitsInPlace(char* out, uint64_t v, unsigned count) noexcept;

// The digits of a significand of up to 128 bits at `out` (room for 39), answering their end: past 64
// bits, the digits above the lowest 19, then those 19.
char* writeWideDigits(char* out, Value::WideSignificand significand) noexcept {
    if (significand >> 64 == 0) return std::to_chars(out, out + kMostUint64Digits, static_cast<uint64_t>(significand)).ptr;
    constexpr uint64_t kTenToThe19 = 10000000000000000000ull;
    char* const end = writeWideDigits(out, significand / kTenToThe19);
    return writeDigitsInPlace(end, static_cast<uint64_t>(significand % kTenToThe19), 19);
}

// An inline significand's digits are written into `buffer`.
DecimalParts decimalPartsOf(char (&buffer)[kMostInlineSignificandDigits], Value::WideSignificand significand, int32_t exponent,
                            bool negative) noexcept {
    const char* end = writeWideDigits(buffer, significand);
    return {std::string_view(buffer, static_cast<size_t>(end - buffer)), exponent, negative};
}

// The tables that writing a decimal reads lie in the hot run of code (cmake/HotText.ld) beside the
// functions that read them, on pages a process has touched by the time it writes: as constant data
// they would lie on a page of their own, which a process's first write would fault in.
#define GW_VALUE_HOT_TABLE gnu::section(".text.hot.tables")

// The two digits of each number below 100, "00" to "99".
[[GW_VALUE_HOT_TABLE]] constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();
[[GW_VALUE_HOT_TABLE]] constexpr auto kUint64PowersOfTen = [] {
    std::array<uint64_t, kMostUint64Digits> powers{};
    uint64_t power = 1;
    for (auto& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// How many decimal digits `v` has (one for zero).
[[gnu::hot]] unsigned decimalDigitCount(uint64_t v) noexcept {
    // 1233 / 4096 is just above log10(2): the bit width gives the count or one less than it. Zero
    // counts as one, which has the same count.
    v |= 1;
    const auto guess = static_cast<unsigned>(std::bit_width(v) * 1233 >> 12);
    return guess + (v >= kUint64PowersOfTen[guess]);
}

// The last `count` decimal digits of `v`, with leading zeros where it has fewer, written at `out`
// two at a time from the right; answers their end.
[[gnu::hot]] char* writeDigitsInPlace(char* out, uint64_t v, unsigned count) noexcept {
    char* const end = out + count;
    char* p = end;
    for (; count >= 2; count -= 2) {
        p -= 2;
        std::memcpy(p, &kDigitPairs[2 * (v % 100)], 2);
        v /= 100;
    }
    if (count) *--p = static_cast<char>('0' + v % 10);
    return end;
}

// An inline significand × 10^exponent written without an exponent, its digits put straight into
// place: the whole part, the point and the fraction, each at its position.
[[gnu::hot]] char* writeInlinePositional(char* out, uint64_t significand, int32_t exponent, bool negative) noexcept {
    if (negative) *out++ = '-';
    const unsigned n = decimalDigitCount(significand);
    if (exponent >= 0) {
        out = writeDigitsInPlace(out, significand, n);
        if (exponent <= 8) {
            // The bound leaves room for a word: the zeros go in one store.
            std::memcpy(out, "00000000", 8);
            return out + exponent;
        }
        std::memset(out, '0', static_cast<size_t>(exponent));
        return out + exponent;
    }
    const auto fraction = static_cast<unsigned>(-static_cast<int64_t>(exponent));
    if (fraction < n) {
        const uint64_t power = kUint64PowersOfTen[fraction];
        out = writeDigitsInPlace(out, significand / power, n - fraction);
        *out++ = '.';
        return writeDigitsInPlace(out, significand % power, fraction);
    }
    out[0] = '0';
    out[1] = '.';
    out += 2;
    if (fraction > n) {
        std::memset(out, '0', fraction - n);
        out += fraction - n;
    }
    return writeDigitsInPlace(out, significand, n);
}

// Digits × 10^exponent written without an exponent, `digits` having no leading zero.
[[gnu::hot]] char* writePositional(char* out, std::string_view digits, int64_t exponent, bool negative) noexcept {
    if (negative) *out++ = '-';
    const int64_t n = static_cast<int64_t>(digits.size());
    if (exponent >= 0) {
        std::memcpy(out, digits.data(), digits.size());
        out += digits.size();
        std::memset(out, '0', static_cast<size_t>(exponent));
        return out + exponent;
    }
    if (n + exponent > 0) {
        const auto whole = static_cast<size_t>(n + exponent);
        std::memcpy(out, digits.data(), whole);
        out[whole] = '.';
        std::memcpy(out + whole + 1, digits.data() + whole, digits.size() - whole);
        return out + digits.size() + 1;
    }
    out[0] = '0';
    out[1] = '.';
    const auto zeros = static_cast<size_t>(-exponent - n);
    std::memset(out + 2, '0', zeros);
    std::memcpy(out + 2 + zeros, digits.data(), digits.size());
    return out + 2 + zeros + digits.size();
}

template <typename T>
Shared* box(T&& value) {
    return new Boxed<std::remove_cvref_t<T>>(std::forward<T>(value));
}

}  // namespace

Value::Value(const char* s) {
    if (s) *this = Value(std::string_view(s));
}

[[gnu::hot]] Value::Value(std::string_view s) {
    const size_t n = s.size();
    if (n > kShortStringCapacity) {
        setShared(StringBlock::make(s), Tag::String);
        return;
    }
    // The characters are gathered in two words with loads that stay inside the text (two of them
    // overlapping where it is shorter than a word), so the Value is still written in one store.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    uint64_t low = 0, high = 0;
    auto load = [p](size_t at, auto word) {
        std::memcpy(&word, p + at, sizeof word);
        return static_cast<uint64_t>(word);
    };
    if (n > 8) {
        low = load(0, uint64_t());
        high = load(n - 8, uint64_t()) >> (8 * (16 - n));
    } else if (n >= 4) {
        low = load(0, uint32_t()) | load(n - 4, uint32_t()) << (8 * (n - 4));
    } else if (n > 0) {
        low = uint64_t(p[0]) | uint64_t(p[n / 2]) << (8 * (n / 2)) | uint64_t(p[n - 1]) << (8 * (n - 1));
    }
    setWords(low, Tag::ShortString, high | static_cast<uint64_t>(n) << (8 * (kShortSizeByte - 8)));
}

Value::Value(Bytes data) {
    setShared(box(std::move(data)), Tag::Data);
}
// An empty container holds no block: a document of empty arrays costs their slots alone.
Value::Value(Array a) {
    if (a.empty())
        setTag(Tag::EmptyArray);
    else
        setShared(ArrayBlock::holding(std::move(a)), Tag::Array);
}
Value::Value(Dictionary d) {
    if (d.empty())
        setTag(Tag::EmptyDictionary);
    else
        setShared(DictionaryBlock::holding(std::move(d)), Tag::Dictionary);
}

[[gnu::hot]] Value Value::dictFromEntries(Dictionary::value_type* first, Dictionary::value_type* last) {
    if (first == last) {
        Value v;
        v.setTag(Tag::EmptyDictionary);
        return v;
    }
    DictionaryBlock* block = DictionaryBlock::make(static_cast<size_t>(last - first));
    Value v;
    v.setShared(block, Tag::Dictionary);
    block->items.fill(first, last);
    return v;
}

[[gnu::hot]] Value Value::arrayFromElements(Value* first, Value* last) {
    if (first == last) {
        Value v;
        v.setTag(Tag::EmptyArray);
        return v;
    }
    ArrayBlock* block = ArrayBlock::make(static_cast<size_t>(last - first));
    block->items.relocateIn(first, last);
    Value v;
    v.setShared(block, Tag::Array);
    return v;
}

Value Value::arrayTakingElements(Value* elements, size_t count, size_t capacity) {
    if (capacity > ValueRoom<Value>::kLargest) throw std::length_error("container too large");
    ArrayBlock* block = ArrayBlock::make(0);
    block->items.room_.adoptOwn(elements, static_cast<uint32_t>(capacity), static_cast<uint32_t>(count));
    Value v;
    v.setShared(block, Tag::Array);
    return v;
}

Value Value::decimal(std::string_view digits, int32_t exponent, bool negative) {
    return decimal(digits, std::string_view(), exponent, negative);
}

[[gnu::hot]] Value Value::decimal(std::string_view head, std::string_view tail, int32_t exponent, bool negative) {
    // Leading zeros go, and trailing ones move into the exponent: each number has one form.
    const size_t first = head.find_first_not_of('0');
    if (first == std::string_view::npos) {
        head = {};
        const size_t firstOfTail = tail.find_first_not_of('0');
        if (firstOfTail == std::string_view::npos) return decimal(uint64_t{0}, 0);
        tail.remove_prefix(firstOfTail);
    } else {
        head.remove_prefix(first);
    }
    auto dropTrailingZeros = [&exponent](std::string_view& run) {
        while (!run.empty() && run.back() == '0' && exponent < INT32_MAX) {
            run.remove_suffix(1);
            ++exponent;
        }
    };
    dropTrailingZeros(tail);
    if (tail.empty()) dropTrailingZeros(head);
    // A significand that fits 80 bits is held inline, as every decimal of its value is: any of 24
    // digits, and one of 25 up to 1208925819614629174706175.
    const size_t size = head.size() + tail.size();
    if (size < kMostInlineSignificandDigits || (size == kMostInlineSignificandDigits && (head.empty() ? tail : head)[0] == '1')) {
        WideSignificand significand = 0;
        for (const char digit : head) significand = significand * 10 + static_cast<unsigned>(digit - '0');
        for (const char digit : tail) significand = significand * 10 + static_cast<unsigned>(digit - '0');
        if (significand <= kMostInlineSignificand) return decimalWide(significand, exponent, negative);
    }
    Value v;
    v.setShared(DecimalBlock::make(head, tail, exponent, negative), Tag::LongDecimal);
    return v;
}

Value Value::decimalOfWideText(WideSignificand significand, int32_t exponent, bool negative) {
    char digits[40];
    const char* const end = writeWideDigits(digits, significand);
    return decimal(std::string_view(digits, static_cast<size_t>(end - digits)), exponent, negative);
}

Value Value::decimal(double d) {
    // The shortest digits in scientific form, "d.ddde-x": the digits, then the power of the first.
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, std::fabs(d), std::chars_format::scientific).ptr;
    char digits[20];
    size_t n = 0;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits[n++] = *p;
    int leading = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+'), end, leading);
    return decimal(std::string_view(digits, n), leading - static_cast<int32_t>(n) + 1, std::signbit(d));
}

[[gnu::hot]] size_t Value::decimalLengthBound() const noexcept {
    // The digits, a sign, a point and a leading zero, and the zeros the exponent adds on either side.
    if (tag() == Tag::LongDecimal) {
        const auto* block = static_cast<const DecimalBlock*>(shared());
        return block->size + 3 + static_cast<size_t>(std::abs(int64_t{block->exponent}));
    }
    if (tag() != Tag::Decimal) return 0;
    // Eight more than the text for the word that writes a few trailing zeros at once.
    return kMostInlineSignificandDigits + 3 + 8 + static_cast<size_t>(std::abs(int64_t{decimalExponent()}));
}

[[gnu::hot]] char* Value::writeDecimal(char* out) const noexcept {
    if (tag() == Tag::Decimal) {
        if (word<uint16_t>(13) == 0) return writeInlinePositional(out, word<uint64_t>(), decimalExponent(), decimalNegative());
        char buffer[kMostInlineSignificandDigits];
        const auto [digits, exponent, negative] = decimalPartsOf(buffer, decimalSignificand(), decimalExponent(), decimalNegative());
        return writePositional(out, digits, exponent, negative);
    }
    if (tag() != Tag::LongDecimal) return out;
    const auto [digits, exponent, negative] = decimalPartsOf(static_cast<const DecimalBlock*>(shared()));
    return writePositional(out, digits, exponent, negative);
}

std::string Value::decimalString() const {
    std::string out(decimalLengthBound(), '\0');
    out.resize(static_cast<size_t>(writeDecimal(out.data()) - out.data()));
    return out;
}

[[gnu::hot]] void Value::releaseShared() noexcept {
    const Tag tag = this->tag();
    setTag(Tag::Null);
    if (shared()->unshare()) destroyShared(shared(), tag);
}

[[gnu::hot]] void Value::destroyShared(detail::ValueShared* shared, Tag tag) noexcept {
    switch (tag) {
        case Tag::String: StringBlock::destroy(static_cast<StringBlock*>(shared)); break;
        case Tag::Data: delete static_cast<Boxed<Bytes>*>(shared); break;
        case Tag::LongDecimal: DecimalBlock::destroy(static_cast<DecimalBlock*>(shared)); break;
        case Tag::Array:
        case Tag::Dictionary: destroyContainer(shared, tag); break;
        default: break;
    }
}

namespace {

static_assert(sizeof(Shared) == 4 && alignof(Value::Array) == 8 && alignof(ValueDictionary) == 8,
              "a block's first eight bytes are its count and its number of slots");

// The Values a container holds in a row: an array's elements, or a dictionary's entries as key and
// value in turn.
Value* firstHeld(Shared* block, bool dictionary) noexcept {
    if (dictionary) return reinterpret_cast<Value*>(static_cast<DictionaryBlock*>(block)->items.begin());
    return static_cast<ArrayBlock*>(block)->items.begin();
}
Value* endHeld(Shared* block, bool dictionary) noexcept {
    if (dictionary) return reinterpret_cast<Value*>(static_cast<DictionaryBlock*>(block)->items.end());
    return static_cast<ArrayBlock*>(block)->items.end();
}
// Lets go of a block held by an item of a container being freed; answers whether that was its last
// holder. A block held once is not written: it is handed back as it is, and a store would make its
// cache line dirty only to have it written back to memory (a large tree is freed from memory, not
// from the cache). No one can take the block meanwhile, as only the item holds it.
[[gnu::always_inline]] inline bool letGoOfHeld(Shared* block) noexcept {
    return block->owners.load(std::memory_order_acquire) == 1 || block->unshare();
}

uint32_t slotsOf(Shared* block, bool dictionary) noexcept {
    return dictionary ? static_cast<DictionaryBlock*>(block)->slots : static_cast<ArrayBlock*>(block)->slots;
}

// Hands back a container's storage and block, what it held having been let go of. Inline in the free's
// loop, which calls it for every container.
[[gnu::always_inline]] inline void freeContainer(Shared* block, bool dictionary, uint32_t slots) noexcept {
    if (dictionary)
        DictionaryBlock::handBack(static_cast<DictionaryBlock*>(block), slots);
    else
        ArrayBlock::handBack(static_cast<ArrayBlock*>(block), slots);
}

// The way back from a container being freed whose items are being let go of while the loop is in a
// container below it, kept in its block's first twelve bytes (its count, its number of slots and its
// size, dead once its items are known): the item of a container around it that leads back up (null
// for the container the free began at), and its number of slots.
void keepWayBack(Shared* block, Value* wayBack, uint32_t slots) noexcept {
    std::memcpy(static_cast<void*>(block), &wayBack, sizeof wayBack);
    std::memcpy(reinterpret_cast<unsigned char*>(block) + sizeof wayBack, &slots, sizeof slots);
}
Value* wayBackOf(const Shared* block) noexcept {
    Value* wayBack;
    std::memcpy(&wayBack, static_cast<const void*>(block), sizeof wayBack);
    return wayBack;
}
uint32_t keptSlotsOf(const Shared* block) noexcept {
    uint32_t slots;
    std::memcpy(&slots, reinterpret_cast<const unsigned char*>(block) + sizeof(Value*), sizeof slots);
    return slots;
}

}  // namespace

// A container whose last holder let go of it is freed with everything only it held, depth first, in one
// loop: no recursion, however deep the tree (a document nested a million deep is freed as one that
// is flat), and no memory besides what is being freed. Going down into an item's container, the loop
// leaves the way back in what is dead already: the item's own sixteen bytes take the container it is
// in and that container's tag, and the first bytes of that container's block its own way back. When
// the item is the last one left of its container, that container is freed at once instead, and the
// one below has the way back it had: a nest of containers of one item each is freed on the way down,
// with no way back to leave or to follow. A finished container's storage and block are handed back
// without running the destructors of what was let go of one by one. An array's elements, a
// dictionary's keys and values each let go of their own block in place, as ~Value would.
//
// Each container's items are let go of from the last to the first: the tree is then visited in the
// reverse of the order its blocks were made in by a reader (a container's block is made when it
// closes, after those of everything in it), so the blocks of each size come in one run of falling
// addresses, which the processor fetches ahead, rather than each a wait for memory of its own.
[[gnu::hot]] void Value::destroyContainer(Shared* root, Tag rootTag) noexcept {
    static_assert(sizeof(ValueDictionary::value_type) == 2 * sizeof(Value), "an entry is a key and a value");
    Shared* block = root;
    bool dictionary = rootTag == Tag::Dictionary;
    Value* first = firstHeld(block, dictionary);
    Value* at = endHeld(block, dictionary);
    // The way back from the container the loop is in, and its number of slots.
    Value* wayBack = nullptr;
    uint32_t slots = slotsOf(block, dictionary);
    for (;;) {
        while (at != first) {
            Value* element;
            if (dictionary) {
                at -= 2;
                // A key holds a string, at most a block of characters.
                if (at->tag() == Tag::String && letGoOfHeld(at->shared())) StringBlock::destroy(static_cast<StringBlock*>(at->shared()));
                element = at + 1;
            } else {
                element = --at;
            }
            if (!element->holdsShared() || !letGoOfHeld(element->shared())) continue;
            Shared* const inner = element->shared();
            const Tag innerTag = element->tag();
            if (innerTag == Tag::String) {
                StringBlock::destroy(static_cast<StringBlock*>(inner));
                continue;
            }
            if (innerTag == Tag::Data) {
                delete static_cast<Boxed<Bytes>*>(inner);
                continue;
            }
            if (innerTag == Tag::LongDecimal) {
                DecimalBlock::destroy(static_cast<DecimalBlock*>(inner));
                continue;
            }
            const bool innerDictionary = innerTag == Tag::Dictionary;
            const uint32_t innerSlots = slotsOf(inner, innerDictionary);
            Value* const innerFirst = firstHeld(inner, innerDictionary);
            Value* const innerEnd = endHeld(inner, innerDictionary);
            if (innerFirst == innerEnd) {
                freeContainer(inner, innerDictionary, innerSlots);
                continue;
            }
            // Down into the element's container: this one is freed now when nothing is left in it,
            // else it keeps its way back and the element leads back to it.
            if (at == first) {
                freeContainer(block, dictionary, slots);
            } else {
                keepWayBack(block, wayBack, slots);
                element->setWords(reinterpret_cast<uintptr_t>(block), dictionary ? Tag::Dictionary : Tag::Array);
                wayBack = element;
            }
            block = inner;
            dictionary = innerDictionary;
            slots = innerSlots;
            first = innerFirst;
            at = innerEnd;
        }
        // Back up to the container this one was in, if any, before the item that held it.
        freeContainer(block, dictionary, slots);
        if (!wayBack) return;
        block = wayBack->shared();
        dictionary = wayBack->tag() == Tag::Dictionary;
        at = dictionary ? wayBack - 1 : wayBack;
        first = firstHeld(block, dictionary);
        wayBack = wayBackOf(block);
        slots = keptSlotsOf(block);
    }
}

// The container of kind `tag` that only this Value holds: a copy when it is shared, an empty one
// when this Value holds another kind. A dictionary's or an array's copy takes its content into the block.
template <typename T>
T& Value::unique(Tag tag) {
    if constexpr (std::is_same_v<T, Dictionary> || std::is_same_v<T, Array>) {
        using Block = detail::ContainerBlock<T>;
        Block* replacement = nullptr;
        if (this->tag() != tag) {
            replacement = Block::make(0);
        } else if (shared()->owners.load(std::memory_order_acquire) != 1) {
            const T& items = static_cast<Block*>(shared())->items;
            replacement = Block::make(items.size());
            replacement->items.room_.copyIn(items.room_);
        }
        if (replacement) {
            release();
            setShared(replacement, tag);
        }
        return static_cast<Block*>(shared())->items;
    } else {
        Shared* replacement = nullptr;
        if (this->tag() != tag)
            replacement = box(T());
        else if (shared()->owners.load(std::memory_order_acquire) != 1)
            replacement = box(static_cast<Boxed<T>*>(shared())->value);
        if (replacement) {
            release();
            setShared(replacement, tag);
        }
        return static_cast<Boxed<T>*>(shared())->value;
    }
}

Value Value::dict(std::initializer_list<std::pair<const std::string, Value>> entries) {
    return Value(Dictionary(entries));
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::data(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    return Value(Bytes(p, p + size));
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Integer: return "integer";
        case Kind::Double: return "double";
        case Kind::String: return "string";
        case Kind::Data: return "data";
        case Kind::Date: return "date";
        case Kind::Array: return "array";
        case Kind::Dictionary: return "dictionary";
        case Kind::Decimal: return "decimal";
    }
    return "?";
}

[[gnu::hot]] bool Value::asBool(bool fallback) const noexcept {
    switch (tag()) {
        case Tag::Bool: return word<bool>();
        case Tag::Integer: return word<int64_t>() != 0;
        case Tag::Double: return word<double>() != 0.0;
        case Tag::Decimal: return decimalSignificand() != 0;
        case Tag::LongDecimal: return true;  // its digits are not all zero
        default: return fallback;
    }
}

int64_t Value::asInt(int64_t fallback) const noexcept {
    switch (tag()) {
        case Tag::Bool: return word<bool>() ? 1 : 0;
        case Tag::Integer: return word<int64_t>();
        case Tag::Double: {
            const double d = word<double>();
            if (std::isnan(d)) return 0;
            if (d >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
            if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(d);
        }
        case Tag::Decimal:
        case Tag::LongDecimal: return decimalToInt();
        default: return fallback;
    }
}

int64_t Value::decimalToInt() const noexcept {
    // The whole part's digits, truncated toward zero, clamped to the range.
    char buffer[kMostInlineSignificandDigits];
    const auto [digits, exponent, negative] =
        tag() == Tag::LongDecimal ? decimalPartsOf(static_cast<const DecimalBlock*>(shared()))
                                  : decimalPartsOf(buffer, decimalSignificand(), decimalExponent(), decimalNegative());
    const int64_t whole = static_cast<int64_t>(digits.size()) + exponent;
    const uint64_t limit = negative ? uint64_t{1} << 63 : uint64_t{INT64_MAX};
    uint64_t magnitude = 0;
    if (whole > 19) {
        magnitude = limit;
    } else {
        for (int64_t i = 0; i < whole; ++i) {
            const unsigned digit = i < static_cast<int64_t>(digits.size()) ? static_cast<unsigned>(digits[static_cast<size_t>(i)] - '0') : 0;
            if (magnitude > (limit - digit) / 10) {
                magnitude = limit;
                break;
            }
            magnitude = magnitude * 10 + digit;
        }
    }
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

double Value::asDouble(double fallback) const noexcept {
    switch (tag()) {
        case Tag::Bool: return word<bool>() ? 1.0 : 0.0;
        case Tag::Integer: return static_cast<double>(word<int64_t>());
        case Tag::Double: return word<double>();
        case Tag::Decimal: {
            // Exact operands give the nearest double in one operation; others are read as text.
            static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
            const uint64_t significand = word<uint64_t>();
            const int32_t exponent = decimalExponent();
            if (word<uint16_t>(13) == 0 && significand <= uint64_t{1} << 53 && exponent >= -22 && exponent <= 22) {
                const double d = static_cast<double>(significand);
                const double magnitude = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
                return decimalNegative() ? -magnitude : magnitude;
            }
            return decimalToDouble();
        }
        case Tag::LongDecimal: return decimalToDouble();
        default: return fallback;
    }
}

double Value::decimalToDouble() const noexcept {
    // Digits, "e" and the exponent, which the standard library reads correctly rounded; beyond the
    // range of a double, infinity or zero.
    char buffer[kMostInlineSignificandDigits];
    auto [digits, exponent, negative] =
        tag() == Tag::LongDecimal ? decimalPartsOf(static_cast<const DecimalBlock*>(shared()))
                                  : decimalPartsOf(buffer, decimalSignificand(), decimalExponent(), decimalNegative());
    // Digits past the 800th cannot move the nearest double; they only need to say "more".
    constexpr size_t kMostRead = 800;
    std::string text;
    if (digits.size() > kMostRead) {
        exponent += static_cast<int64_t>(digits.size() - kMostRead);
        text.assign(digits.substr(0, kMostRead - 1));
        text += '1';
    } else {
        text.assign(digits);
    }
    const int64_t adjusted = exponent + static_cast<int64_t>(text.size());
    double magnitude;
    if (adjusted > 400) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (adjusted < -400) {
        magnitude = 0;
    } else {
        text += 'e';
        text += std::to_string(exponent);
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
        if (ec == std::errc::result_out_of_range) magnitude = adjusted > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

Date Value::asDate(Date fallback) const noexcept { return isDate() ? Date{word<double>()} : fallback; }

std::string Value::asString(std::string_view fallback) const {
    return std::string(isString() ? stringView() : fallback);
}

[[gnu::hot]] std::string_view Value::longStringView() const noexcept {
    if (tag() != Tag::String) return {};
    const auto* block = static_cast<const StringBlock*>(shared());
    return std::string_view(block->chars(), block->size);
}
const Value::Bytes& Value::dataRef() const noexcept {
    return isData() ? static_cast<const Boxed<Bytes>*>(shared())->value : kEmptyBytes;
}
[[gnu::hot]] const Value::Array& Value::arrayRef() const noexcept {
    return tag() == Tag::Array ? static_cast<const ArrayBlock*>(shared())->items : kEmptyArray;
}
[[gnu::hot]] const Value::Dictionary& Value::dictRef() const noexcept {
    return tag() == Tag::Dictionary ? static_cast<const DictionaryBlock*>(shared())->items : kEmptyDictionary;
}

[[gnu::hot]] size_t Value::size() const noexcept {
    if (tag() == Tag::Array) return arrayRef().size();
    if (tag() == Tag::Dictionary) return dictRef().size();
    return 0;
}

const Value& Value::operator[](std::string_view key) const noexcept {
    if (tag() != Tag::Dictionary) return kNull;
    const auto& d = dictRef();
    auto it = d.find(key);
    return it == d.end() ? kNull : it->second;
}

bool Value::contains(std::string_view key) const noexcept {
    return tag() == Tag::Dictionary && dictRef().find(key) != dictRef().end();
}

const Value& Value::at(size_t index) const noexcept {
    if (tag() != Tag::Array) return kNull;
    const auto& a = arrayRef();
    return index < a.size() ? a[index] : kNull;
}

Value::Dictionary& Value::mutableDict() { return unique<Dictionary>(Tag::Dictionary); }

Value::Array& Value::mutableArray() { return unique<Array>(Tag::Array); }

void Value::set(std::string_view key, Value value) { mutableDict().insert_or_assign(key, std::move(value)); }

bool Value::remove(std::string_view key) {
    if (!contains(key)) return false;
    auto& d = mutableDict();
    d.erase(d.find(key));
    return true;
}

void Value::append(Value value) { mutableArray().push_back(std::move(value)); }

bool operator==(const Value& a, const Value& b) noexcept {
    using Kind = Value::Kind;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return a.word<bool>() == b.word<bool>();
        case Kind::Integer: return a.word<int64_t>() == b.word<int64_t>();
        case Kind::Double:
        case Kind::Date: {
            const double x = a.word<double>(), y = b.word<double>();
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case Kind::String: return a.stringView() == b.stringView();
        case Kind::Data: return a.dataRef() == b.dataRef();
        case Kind::Array: return a.arrayRef() == b.arrayRef();
        case Kind::Dictionary: return a.dictRef() == b.dictRef();
        case Kind::Decimal: {
            // Each value has one form: a significand that fits 80 bits is always held inline.
            if (a.tag() != b.tag()) return false;
            if (a.tag() == Value::Tag::Decimal) return std::memcmp(a.raw_, b.raw_, 15) == 0;
            const auto* x = static_cast<const DecimalBlock*>(a.shared());
            const auto* y = static_cast<const DecimalBlock*>(b.shared());
            return x->exponent == y->exponent && x->negative == y->negative && x->digits() == y->digits();
        }
    }
    return false;
}

namespace {

void dumpValue(std::string& out, const Value& v, int indent, int level) {
    auto newline = [&](int lvl) {
        if (indent > 0) {
            out += '\n';
            out.append(static_cast<size_t>(indent * lvl), ' ');
        }
    };
    switch (v.kind()) {
        case Value::Kind::Null: out += "null"; break;
        case Value::Kind::Bool: out += v.asBool() ? "true" : "false"; break;
        case Value::Kind::Integer: out += std::to_string(v.asInt()); break;
        case Value::Kind::Double: {
            std::string d = formatDouble(v.asDouble());
            if (d.find_first_of(".eni") == std::string::npos) d += ".0";
            out += d;
            break;
        }
        case Value::Kind::Decimal: out += v.decimalString(); break;
        case Value::Kind::String: dumpString(out, v.stringView()); break;
        case Value::Kind::Data: {
            const auto& bytes = v.dataRef();
            const size_t shown = bytes.size() > 64 ? 32 : bytes.size();
            out += '<';
            out += TextCodec::hexEncode(bytes.data(), shown);
            if (shown < bytes.size()) out += "... " + std::to_string(bytes.size()) + " bytes";
            out += '>';
            break;
        }
        case Value::Kind::Date: out += '@' + v.asDate().iso8601(); break;
        case Value::Kind::Array: {
            const auto& a = v.arrayRef();
            out += '[';
            for (size_t i = 0; i < a.size(); ++i) {
                if (i) out += indent > 0 ? "," : ", ";
                newline(level + 1);
                dumpValue(out, a[i], indent, level + 1);
            }
            if (!a.empty()) newline(level);
            out += ']';
            break;
        }
        case Value::Kind::Dictionary: {
            const auto& d = v.dictRef();
            out += '{';
            bool first = true;
            for (const auto& [key, item] : d) {
                if (!first) out += indent > 0 ? "," : ", ";
                first = false;
                newline(level + 1);
                dumpString(out, key);
                out += ": ";
                dumpValue(out, item, indent, level + 1);
            }
            if (!d.empty()) newline(level);
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string Value::dump(int indent) const {
    std::string out;
    dumpValue(out, *this, indent, 0);
    return out;
}

void PrintTo(const Value& v, std::ostream* os) { *os << v.dump(); }

std::ostream& operator<<(std::ostream& os, const Value& v) { return os << v.dump(); }

std::ostream& operator<<(std::ostream& os, const ValueDictionary::Key& key) { return os << key.view(); }

}  // namespace gw
