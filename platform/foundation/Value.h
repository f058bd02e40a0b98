#pragma once
// The dynamic value of the platform: what a property list, a settings dictionary, a notification's
// user info or a JSON document holds. A Value is one of null, bool, integer (int64), double, decimal
// (an exact decimal number of any number of digits), string (UTF-8), data (bytes), date, array or
// dictionary.
//
// A Value takes 16 bytes. Copying is cheap: scalars, strings of up to 14 bytes and empty arrays and
// dictionaries are stored inline; longer strings, data, and arrays and dictionaries with items live in
// counted shared storage that is never changed while shared (copy on write). A long string is one block with its characters. A Value may be read
// from several threads at once; writing one Value object while another thread reads that same object
// is a race, as with any C++ value, but copies are independent.
//
// Dictionaries are ordered by key (byte-wise comparison of the UTF-8 keys), like the dictionaries of a
// property list written by the platform: iteration, dump() and the property-list writer all list keys
// in that order, and two dictionaries with the same entries are equal whatever order they were built in.
// They are sorted arrays (ValueDictionary): changing one moves its entries.
//
// Typed accessors never throw: asking a value for a kind it does not hold answers the default given
// (or an empty string, data, array or dictionary). Bool, integer, double and decimal are the kinds of
// number and convert among themselves as the platform's number object does (true is 1, a double or a
// decimal is truncated toward zero and clamped to the int64 range, NaN gives 0, a decimal becomes the
// nearest double).

#include <sys/single_threaded.h>

#include <atomic>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/ValueArray.h"
#include "platform/foundation/ValueDictionary.h"

namespace gw {

namespace detail {

// The head of every shared block of a Value: how many Values hold it. While the process has one
// thread the count changes without atomic instructions, as the standard library's shared pointers do.
struct ValueShared {
    std::atomic<uint32_t> owners{1};

    void share() noexcept {
        if (__libc_single_threaded)
            owners.store(owners.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            owners.fetch_add(1, std::memory_order_relaxed);
    }
    // Answers whether that was the last holder. Its acquire pairs with the others' release, so their
    // reads of the block come before it is deleted.
    bool unshare() noexcept {
        if (__libc_single_threaded) {
            const uint32_t n = owners.load(std::memory_order_relaxed);
            owners.store(n - 1, std::memory_order_relaxed);
            return n == 1;
        }
        return owners.fetch_sub(1, std::memory_order_acq_rel) == 1;
    }
};

}  // namespace detail

// A moment in time: seconds since 1970-01-01 00:00:00 UTC (fractions allowed, negative before 1970).
struct Date {
    double secondsSince1970 = 0.0;

    // Seconds between 1970-01-01 and the platform's reference date, 2001-01-01 00:00:00 UTC.
    static constexpr double kReferenceDateOffset = 978307200.0;

    static Date now();
    static Date fromSecondsSince1970(double s) { return Date{s}; }
    static Date fromReferenceDate(double s) { return Date{s + kReferenceDateOffset}; }
    double timeIntervalSince1970() const { return secondsSince1970; }
    double timeIntervalSinceReferenceDate() const { return secondsSince1970 - kReferenceDateOffset; }

    // ISO 8601 in UTC, "2024-03-01T12:00:00Z", with a fraction of a second only when there is one.
    // Dates before year 0 or after year 9999 are clamped to that range; NaN is written as 1970.
    std::string iso8601() const;
    // Reads "YYYY-MM-DDTHH:MM:SS[.fff]Z"; answers false (and leaves `out` alone) on anything else.
    static bool parseISO8601(std::string_view text, Date& out);

    friend bool operator==(const Date& a, const Date& b) {
        return a.secondsSince1970 == b.secondsSince1970 ||
               (a.secondsSince1970 != a.secondsSince1970 && b.secondsSince1970 != b.secondsSince1970);
    }
};

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary, Decimal };
    using Bytes = std::vector<uint8_t>;
    using Array = ValueArray;
    using Dictionary = ValueDictionary;

    // Construction ---------------------------------------------------------------------------------
    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool b) noexcept { setWords(static_cast<uint64_t>(b), Tag::Bool); }
    // Every integer type but bool and char types; an unsigned value above INT64_MAX wraps.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t>)
    Value(T i) noexcept {
        setWords(static_cast<uint64_t>(static_cast<int64_t>(i)), Tag::Integer);
    }
    Value(double d) noexcept { setWords(std::bit_cast<uint64_t>(d), Tag::Double); }
    Value(float f) noexcept : Value(static_cast<double>(f)) {}
    Value(const char* s);  // null gives a null Value
    Value(char* s) : Value(static_cast<const char*>(s)) {}
    // No other pointer silently becomes a bool.
    template <typename T>
    Value(T*) = delete;
    Value(std::string_view s);
    Value(const std::string& s) : Value(std::string_view(s)) {}
    Value(Bytes data);
    Value(Date d) noexcept { setWords(std::bit_cast<uint64_t>(d.secondsSince1970), Tag::Date); }
    Value(Array a);
    Value(Dictionary d);
    // A dictionary from key/value pairs: Value::dict({{"a", 1}, {"b", "x"}}).
    static Value dict(std::initializer_list<std::pair<const std::string, Value>> entries = {});
    // A dictionary of the entries in [first, last), in any order (of equal keys the last is kept), in
    // one block with its entries. They are moved from (left valid but unspecified).
    static Value dictFromEntries(Dictionary::value_type* first, Dictionary::value_type* last);
    // An array of the elements in [first, last), in one block with its elements. They are taken by
    // their bytes and left null.
    static Value arrayFromElements(Value* first, Value* last);
    // An array of the `count` elements at `elements`, a block of BlockPool of room for `capacity`
    // elements, which it takes as its storage (no element moves).
    static Value arrayTakingElements(Value* elements, size_t count, size_t capacity);
    // An array: Value::array({1, "two", 3.0}).
    static Value array(std::initializer_list<Value> items = {});
    static Value data(const void* bytes, size_t size);
    // The decimal number `significand` × 10^`exponent`, negative when `negative` (zero has no sign).
    // It is kept exactly, trailing zeros of the significand moved into the exponent, so that equal
    // numbers are equal Values.
    static Value decimal(uint64_t significand, int32_t exponent, bool negative = false) noexcept {
        Value v;
        if (significand == 0) {
            exponent = 0;
            negative = false;
        }
        while (significand != 0 && significand % 10 == 0 && exponent < INT32_MAX) {
            significand /= 10;
            ++exponent;
        }
        v.setWords(significand, Tag::Decimal, static_cast<uint32_t>(exponent) | uint64_t{negative} << 32);
        return v;
    }
    // The same with a significand of up to 80 bits (kMostInlineSignificand), held inline as every
    // decimal of such a significand is: numbers of up to 24 digits.
    using WideSignificand = unsigned __int128;
    static constexpr WideSignificand kMostInlineSignificand = (WideSignificand{1} << 80) - 1;
    static Value decimalWide(WideSignificand significand, int32_t exponent, bool negative) {
        if (significand >> 64 == 0) return decimal(static_cast<uint64_t>(significand), exponent, negative);
        if (significand > kMostInlineSignificand) [[unlikely]]
            return decimalOfWideText(significand, exponent, negative);
        // A multiple of ten is even and a multiple of five: 2^64 leaves 1 divided by 5, so the
        // remainder by 5 is the two halves' added up.
        auto low = static_cast<uint64_t>(significand), high = static_cast<uint64_t>(significand >> 64);
        while ((low & 1) == 0 && (low % 5 + high % 5) % 5 == 0 && exponent < INT32_MAX) {
            significand /= 10;
            ++exponent;
            low = static_cast<uint64_t>(significand);
            high = static_cast<uint64_t>(significand >> 64);
        }
        Value v;
        v.setWords(low, Tag::Decimal, static_cast<uint32_t>(exponent) | uint64_t{negative} << 32 | high << 40);
        return v;
    }
    // The same with a significand of any length, written as decimal digits ('0' to '9' only).
    static Value decimal(std::string_view digits, int32_t exponent, bool negative = false);
    // The same with a significand written in two runs of digits, `head` then `tail` (a number's whole
    // part and its fraction, as they stand in its text), `exponent` the power of ten of its last digit.
    static Value decimal(std::string_view head, std::string_view tail, int32_t exponent, bool negative);
    // The bytes of memory that a Value of `kind` holding `count` items takes beyond its own 16 (the
    // block it holds; what its items hold is theirs): the items are a string's bytes, a decimal's
    // significant digits, an array's elements or a dictionary's entries. 0 for a Value stored inline.
    static size_t heldBytes(Kind kind, size_t count) noexcept {
        constexpr size_t kHead = 16, kRound = 15;  // a block's head; blocks come in steps of 16 bytes
        switch (kind) {
            case Kind::String: return count > kShortStringCapacity ? (kHead + count + kRound) & ~kRound : 0;
            case Kind::Decimal: return count > kMostInlineDigits ? (kHead + count + kRound) & ~kRound : 0;
            case Kind::Array: return count ? kHead + count * sizeof(Value) : 0;
            case Kind::Dictionary: return count ? kHead + count * 2 * sizeof(Value) : 0;
            default: return 0;
        }
    }
    // The shortest decimal that reads back as the finite double `d` (zero for either zero).
    static Value decimal(double d);

    Value(const Value& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        if (holdsShared()) shared()->share();
    }
    Value(Value&& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.setTag(Tag::Null);
    }
    Value& operator=(const Value& other) noexcept {
        // `other` may be this Value or live inside what it holds (v = v[0]): take it before letting go.
        unsigned char taken[sizeof raw_];
        std::memcpy(taken, other.raw_, sizeof taken);
        if (other.holdsShared()) other.shared()->share();
        release();
        std::memcpy(raw_, taken, sizeof raw_);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        // The same holds for a move (v = std::move(v.mutableArray()[0])).
        unsigned char taken[sizeof raw_];
        std::memcpy(taken, other.raw_, sizeof taken);
        other.setTag(Tag::Null);
        release();
        std::memcpy(raw_, taken, sizeof raw_);
        return *this;
    }
    // Inline wherever a Value ends: most hold no block, and a call would cost more than the test.
    [[gnu::always_inline]] ~Value() {
        if (holdsShared()) releaseShared();
    }

    // Kind -------------------------------------------------------------------------------------------
    Kind kind() const noexcept { return static_cast<Kind>(kKindOfTag >> (4 * raw_[kTagByte]) & 0xF); }
    bool isNull() const noexcept { return kind() == Kind::Null; }
    bool isBool() const noexcept { return kind() == Kind::Bool; }
    bool isInteger() const noexcept { return kind() == Kind::Integer; }
    bool isDouble() const noexcept { return kind() == Kind::Double; }
    bool isDecimal() const noexcept { return kind() == Kind::Decimal; }
    bool isNumber() const noexcept { return isBool() || isInteger() || isDouble() || isDecimal(); }
    bool isString() const noexcept { return tag() == Tag::String || tag() == Tag::ShortString; }
    bool isData() const noexcept { return kind() == Kind::Data; }
    bool isDate() const noexcept { return kind() == Kind::Date; }
    bool isArray() const noexcept { return tag() == Tag::Array || tag() == Tag::EmptyArray; }
    bool isDictionary() const noexcept { return tag() == Tag::Dictionary || tag() == Tag::EmptyDictionary; }
    static const char* kindName(Kind k);

    // Typed reading (never throws) -------------------------------------------------------------------
    bool asBool(bool fallback = false) const noexcept;
    int64_t asInt(int64_t fallback = 0) const noexcept;
    double asDouble(double fallback = 0.0) const noexcept;
    Date asDate(Date fallback = {}) const noexcept;
    // The string, or `fallback` when this is not a string.
    std::string asString(std::string_view fallback = {}) const;
    // A decimal's exact digits without an exponent ("-12.5", "1500", "0.001"); empty for other kinds.
    // writeDecimal() writes the same at `out`, which has room for decimalLengthBound() bytes, and
    // answers its end.
    std::string decimalString() const;
    size_t decimalLengthBound() const noexcept;
    char* writeDecimal(char* out) const noexcept;
    // The string's characters; empty when this is not a string. Views and references stay valid while
    // this Value is alive and unchanged; an empty static on a mismatch.
    std::string_view stringView() const noexcept {
        if (tag() == Tag::ShortString) return std::string_view(reinterpret_cast<const char*>(raw_), raw_[kShortSizeByte]);
        return longStringView();
    }
    const Bytes& dataRef() const noexcept;
    const Array& arrayRef() const noexcept;
    const Dictionary& dictRef() const noexcept;

    // Containers -------------------------------------------------------------------------------------
    // Elements of an array or entries of a dictionary; 0 for every other kind.
    size_t size() const noexcept;
    // Dictionary lookup; a null Value when absent or when this is not a dictionary.
    const Value& operator[](std::string_view key) const noexcept;
    const Value& get(std::string_view key) const noexcept { return (*this)[key]; }
    bool contains(std::string_view key) const noexcept;
    // Array element; a null Value when out of range or when this is not an array.
    const Value& at(size_t index) const noexcept;
    const Value& operator[](size_t index) const noexcept { return at(index); }
    const Value& operator[](int index) const noexcept { return index < 0 ? at(SIZE_MAX) : at(size_t(index)); }

    // Changing (copy on write: other copies keep their content) -------------------------------------
    // Sets a dictionary entry; a Value that is not a dictionary becomes an empty one first.
    void set(std::string_view key, Value value);
    // Removes a dictionary entry; answers whether there was one.
    bool remove(std::string_view key);
    // Appends to an array; a Value that is not an array becomes an empty one first.
    void append(Value value);
    // Mutable access to the whole container, made unique first; a Value of another kind becomes an
    // empty container of that kind. The reference is valid until this Value is next assigned.
    Dictionary& mutableDict();
    Array& mutableArray();

    // Equality: same kind and same content, compared deeply. Numbers of different kinds are unequal
    // (1, 1.0 and true are three different values), so a round trip shows a changed kind. NaN equals NaN.
    friend bool operator==(const Value& a, const Value& b) noexcept;

    // A readable text: null, true, 42, 2.5, "text" (escaped), <0a1b2c> (data), @2024-03-01T12:00:00Z
    // (date), [1, 2] and {"key": value}. With `indent` > 0 containers span lines, indented by that many
    // spaces a level; 0 keeps everything on one line. Long data is shortened with its length given.
    std::string dump(int indent = 0) const;

private:
    friend class ValueDictionary::Key;
    // Kind's values, with a string stored inline told apart from one stored in a block, a decimal
    // whose significand takes 64 bits (stored inline) from a longer one (in a block), and an empty
    // array or dictionary (which holds no block) from one with items.
    enum class Tag : uint8_t {
        Null, Bool, Integer, Double, String, Data, Date, Array, Dictionary, Decimal, ShortString, LongDecimal,
        EmptyArray, EmptyDictionary
    };
    static constexpr size_t kShortStringCapacity = 14;
    static constexpr size_t kMostInlineDigits = 24;  // every significand of 24 digits fits 80 bits
    // The kind of each tag, four bits a tag from the lowest: a constant in the code, so that asking a
    // Value its kind reads no table (whose page a process's first write would fault in).
    static constexpr uint64_t kKindOfTag = [] {
        constexpr Kind kinds[] = {Kind::Null,   Kind::Bool,  Kind::Integer,    Kind::Double,
                                  Kind::String, Kind::Data,  Kind::Date,       Kind::Array,
                                  Kind::Dictionary, Kind::Decimal, Kind::String, Kind::Decimal,
                                  Kind::Array, Kind::Dictionary};
        uint64_t nibbles = 0;
        for (size_t tag = 0; tag < std::size(kinds); ++tag) nibbles |= uint64_t(kinds[tag]) << (4 * tag);
        return nibbles;
    }();
    static constexpr uint32_t kSharedTags = 1u << unsigned(Tag::String) | 1u << unsigned(Tag::Data) |
                                            1u << unsigned(Tag::Array) | 1u << unsigned(Tag::Dictionary) |
                                            1u << unsigned(Tag::LongDecimal);

    Tag tag() const noexcept { return static_cast<Tag>(raw_[kTagByte]); }
    void setTag(Tag tag) noexcept { raw_[kTagByte] = static_cast<unsigned char>(tag); }
    bool holdsShared() const noexcept { return (kSharedTags >> raw_[kTagByte]) & 1; }
    // Lets go of the shared block, if any, and leaves a null Value. Only the test is inline: most
    // Values a document lets go of (scalars, short strings, the moved-from) hold no block.
    void release() noexcept {
        if (holdsShared()) releaseShared();
    }
    void releaseShared() noexcept;
    std::string_view longStringView() const noexcept;
    static void destroyShared(detail::ValueShared* shared, Tag tag) noexcept;
    int64_t decimalToInt() const noexcept;
    // decimalWide() of a significand past 80 bits, from its digits.
    static Value decimalOfWideText(WideSignificand significand, int32_t exponent, bool negative);
    double decimalToDouble() const noexcept;
    static void destroyContainer(detail::ValueShared* root, Tag tag) noexcept;
    template <typename T>
    T& unique(Tag tag);

    // The first eight bytes hold a scalar (a date as its seconds) or the shared block's address, a
    // short string all 14. They are read and written with memcpy, which compiles to a plain move.
    template <typename T>
    T word(size_t offset = 0) const noexcept {
        T value;
        std::memcpy(&value, raw_ + offset, sizeof value);
        return value;
    }
    // An inline decimal's significand is the word and, above its 64 bits, bytes 13 and 14; its
    // exponent and sign are bytes 8 to 12.
    int32_t decimalExponent() const noexcept { return word<int32_t>(8); }
    bool decimalNegative() const noexcept { return raw_[12] != 0; }
    WideSignificand decimalSignificand() const noexcept {
        return WideSignificand{word<uint16_t>(13)} << 64 | word<uint64_t>();
    }
    // A Value's content is written with one 16-byte store: the word, then the high half with the tag
    // in its top byte (`high` may carry a short string's last bytes and length). A move or copy right
    // after reads all sixteen bytes at once, and a read that spans several smaller stores would wait
    // for them to retire.
    void setWords(uint64_t word, Tag tag, uint64_t high = 0) noexcept {
        using Words = uint64_t __attribute__((vector_size(16)));
        const Words words = {word, high | static_cast<uint64_t>(tag) << 56};
        std::memcpy(raw_, &words, sizeof words);
    }
    void setShared(detail::ValueShared* block, Tag tag) noexcept {
        setWords(reinterpret_cast<uintptr_t>(block), tag);
    }
    detail::ValueShared* shared() const noexcept { return word<detail::ValueShared*>(); }

    // Bytes 0 to 13: the word above or a short string's characters; 14: a short string's length;
    // 15: the tag. Copies and moves take all sixteen at once.
    static constexpr size_t kShortSizeByte = 14, kTagByte = 15;
    static_assert(std::endian::native == std::endian::little, "the tag is the high word's top byte");
    alignas(8) unsigned char raw_[16] = {};
};

// A dictionary's key: UTF-8 text held as a string Value holds it (up to 14 bytes inline, a longer key
// in a shared block). It reads as a std::string_view and converts to a std::string.
class ValueDictionary::Key {
public:
    Key() noexcept = default;
    Key(std::string_view text) : text_(text) {}
    Key(const std::string& text) : text_(std::string_view(text)) {}
    Key(const char* text) : text_(text) {}

    std::string_view view() const noexcept { return text_.stringView(); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return view().empty(); }

    friend bool operator==(const Key& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Key& a, std::string_view b) noexcept { return a.view() <=> b; }

    // The first eight bytes as a big-endian number, zeros after a shorter key: the order of most keys.
    uint64_t prefix() const noexcept {
        uint64_t word = 0;
        if (text_.tag() == Value::Tag::ShortString)
            word = text_.word<uint64_t>();  // its bytes after the text are zeros
        else if (text_.tag() == Value::Tag::String)
            std::memcpy(&word, view().data(), sizeof word);  // more than 14 bytes
        return __builtin_bswap64(word);
    }
    // The same of the eight bytes from `offset` (at most size()); `text` is this key's view, taken once
    // by a caller that reads it more than once. Keys that agree before `offset` are ordered by it, save
    // those it cannot tell apart.
    uint64_t wordAt(std::string_view text, size_t offset) const noexcept {
        const size_t left = text.size() - offset;
        uint64_t word;
        if (left >= 8) {
            std::memcpy(&word, text.data() + offset, sizeof word);
        } else if (left == 0) {
            return 0;
        } else if (text.size() >= 8) {
            // The key's last eight bytes, shifted down past those before `offset`.
            std::memcpy(&word, text.data() + text.size() - 8, sizeof word);
            word >>= 8 * (8 - left);
        } else {
            // A key this short is held inline, with the Value's bytes after it.
            std::memcpy(&word, text_.raw_ + offset, sizeof word);
            word &= ~uint64_t{0} >> 8 * (8 - left);
        }
        return __builtin_bswap64(word);
    }

private:
    Value text_;
};

std::ostream& operator<<(std::ostream& os, const ValueDictionary::Key& key);

inline ValueArray::iterator ValueArray::begin() noexcept { return room_.begin(); }
inline ValueArray::iterator ValueArray::end() noexcept { return room_.end(); }
inline ValueArray::const_iterator ValueArray::begin() const noexcept { return room_.begin(); }
inline ValueArray::const_iterator ValueArray::end() const noexcept { return room_.end(); }
inline Value& ValueArray::operator[](size_t index) noexcept { return room_.items()[index]; }
inline const Value& ValueArray::operator[](size_t index) const noexcept { return room_.items()[index]; }

template <std::input_iterator It>
ValueArray::ValueArray(It first, It last) {
    if constexpr (std::forward_iterator<It>) reserve(static_cast<size_t>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
}

template <typename... Args>
Value& ValueArray::emplace_back(Args&&... args) {
    Value made(std::forward<Args>(args)...);
    if (room_.size == room_.capacity()) room_.grow(size_t{room_.size} + 1);
    append(std::move(made));
    return back();
}

inline ValueDictionary::iterator ValueDictionary::begin() noexcept { return room_.begin(); }
inline ValueDictionary::iterator ValueDictionary::end() noexcept { return room_.end(); }
inline ValueDictionary::const_iterator ValueDictionary::begin() const noexcept { return room_.begin(); }
inline ValueDictionary::const_iterator ValueDictionary::end() const noexcept { return room_.end(); }

// For GoogleTest and logs.
void PrintTo(const Value& v, std::ostream* os);
std::ostream& operator<<(std::ostream& os, const Value& v);

}  // namespace gw
