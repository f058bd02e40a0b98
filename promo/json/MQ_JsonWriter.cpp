#include "promo/json/MQ_JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "promo/json/MQJsonText.h"
#include "promo/json/MQUtf8.h"

namespace gw {
namespace {

// Bytes that a string cannot hold as they are (control characters, the quote and the backslash) or
// that need the UTF-8 check (0x80 and above).
constexpr std::array<bool, 256> kNotPlain = [] {
    std::array<bool, 256> t{};
    for (int i = 0; i < 32; ++i) t[i] = true;
    t['"'] = true;
    t['\\'] = true;
    for (int i = 128; i < 256; ++i) t[i] = true;
    return t;
}();

// Nonzero when a byte of `w` is one that kNotPlain marks: a control byte, the quote, the backslash, or
// one of 0x80 and above. Bytes are tested all at once: a byte below 0x20 borrows into its high bit
// when 0x20 is taken from it, and a byte equal to the quote or the backslash is zero once xored with it.
template <typename Word>
constexpr Word jsonNotPlainBytes(Word w) {
    constexpr Word kOnes = static_cast<Word>(0x0101010101010101ull), kHighs = static_cast<Word>(0x8080808080808080ull);
    auto anyZero = [](Word v) { return static_cast<Word>((v - kOnes) & ~v & kHighs); };
    return static_cast<Word>((w & kHighs) | ((w - kOnes * 0x20) & ~w & kHighs) | anyZero(w ^ (kOnes * '"')) |
                             anyZero(w ^ (kOnes * '\\')));
}

// How each byte that a string cannot hold as it is (the quote, the backslash, control characters) is
// written: its escape, padded to eight bytes so that it is stored in one move.
struct JsonEscape {
    char text[8];
    size_t length;
};
constexpr std::array<JsonEscape, 256> kJsonEscapes = [] {
    std::array<JsonEscape, 256> t{};
    constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 32; ++b) t[b] = {{'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]}, 6};
    auto two = [&t](int b, char letter) { t[b] = {{'\\', letter}, 2}; };
    two('"', '"');
    two('\\', '\\');
    two('\b', 'b');
    two('\t', 't');
    two('\n', 'n');
    two('\f', 'f');
    two('\r', 'r');
    return t;
}();

}  // namespace

[[MQ_JSON_WRITE_HOT]] std::optional<std::string> MQ_JsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    depth_ = 0;
    MQJsonText out;
    if (!appendValue(out, value)) return std::nullopt;
    return out.take();
}

[[MQ_JSON_WRITE_HOT]] std::optional<std::string> MQ_JsonWriter::stringWithObject(const Value& value) {
    if (!value.isArray() && !value.isDictionary()) {
        clearErrorTrace();
        addErrorWithCode(MQJsonError::NotACollection, "Not valid type for JSON");
        return std::nullopt;
    }
    return stringWithFragment(value);
}

[[MQ_JSON_WRITE_HOT]] void MQ_JsonWriter::appendIndent(MQJsonText& out) const {
    const size_t spaces = 2 * static_cast<size_t>(depth_);
    char* p = out.room(1 + spaces);
    *p = '\n';
    std::memset(p + 1, ' ', spaces);
    out.commit(p + 1 + spaces);
}

// A container and everything in it in one loop, without recursion: each open container has a frame
// of its own here, so that a nest of any depth costs no call a level (nor the stack a recursion would
// touch page by page, the first time a process writes). Each container's items are each followed by
// a comma, and the last one is taken back at its end. A failure leaves the errors a writer recursing a
// level at a time would: the innermost value's own, then one for each object around it.
[[MQ_JSON_WRITE_HOT]] bool MQ_JsonWriter::appendValue(MQJsonText& out, const Value& root) {
    if (!root.isArray() && !root.isDictionary()) return appendScalar(out, root);
    struct Frame {
        const void* next;  // the next item: an array's Value, or a dictionary's entry
        const void* end;
        bool dictionary;
        bool empty;  // no item written yet
    };
    using Entry = Value::Dictionary::value_type;
    // The frames of a few levels are here; a deeper nest moves them to a block as deep as the limit.
    constexpr uint32_t kFirstFrames = 32;
    Frame firstFrames[kFirstFrames];
    std::unique_ptr<Frame[]> deeperFrames;
    Frame* frames = firstFrames;
    Frame* top = frames;
    Frame* last = frames + kFirstFrames;
    // Enters a container: its level, its opening bracket or brace, its frame.
    auto open = [&](const Value& container) __attribute__((always_inline)) {
        if (!enterLevel()) return false;
        if (top == last) [[unlikely]] {
            const auto used = static_cast<size_t>(top - frames);
            deeperFrames.reset(new Frame[levelLimit()]);
            std::copy_n(frames, used, deeperFrames.get());
            frames = deeperFrames.get();
            top = frames + used;
            last = frames + levelLimit();
        }
        if (container.isDictionary()) {
            const Value::Dictionary& dict = container.dictRef();
            *top++ = {dict.begin(), dict.end(), true, true};
            out.put('{');
        } else {
            const Value::Array& array = container.arrayRef();
            *top++ = {array.begin(), array.end(), false, true};
            out.put('[');
        }
        return true;
    };
    // Each object around the item that failed adds the key whose value failed; the innermost one
    // adds none when its key itself failed.
    auto fail = [&](bool keyFailed) {
        for (const Frame* frame = top; frame-- != frames;) {
            if (!frame->dictionary || (keyFailed && frame == top - 1)) continue;
            const Entry* entry = static_cast<const Entry*>(frame->next) - 1;
            addErrorWithCode(MQJsonError::NotWritable, "Unsupported value for key " + entry->first.str() + " in object");
        }
        return false;
    };

    if (!open(root)) return false;
    for (;;) {
        Frame& frame = top[-1];
        if (frame.next == frame.end) {
            leaveLevel();
            if (!frame.empty) {
                out.drop();
                if (humanReadable_) appendIndent(out);
            }
            out.put(frame.dictionary ? '}' : ']');
            if (--top == frames) return true;
            out.put(',');
            continue;
        }
        frame.empty = false;
        if (humanReadable_) appendIndent(out);
        const Value* value;
        if (frame.dictionary) {
            const Entry* entry = static_cast<const Entry*>(frame.next);
            frame.next = entry + 1;
            if (!appendString(out, entry->first)) return fail(true);
            if (humanReadable_)
                out.put(" : ", 3);
            else
                out.put(':');
            value = &entry->second;
        } else {
            value = static_cast<const Value*>(frame.next);
            frame.next = value + 1;
        }
        if (value->isArray() || value->isDictionary()) {
            if (!open(*value)) return fail(false);
            continue;
        }
        if (!appendScalar(out, *value)) return fail(false);
        out.put(',');
    }
}

[[MQ_JSON_WRITE_HOT]] bool MQ_JsonWriter::appendScalar(MQJsonText& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::String: return appendString(out, value.stringView());
        case Value::Kind::Bool:
            if (value.asBool())
                out.put("true", 4);
            else
                out.put("false", 5);
            return true;
        case Value::Kind::Integer: {
            constexpr size_t kMost = 20;  // "-9223372036854775808"
            char* p = out.room(kMost);
            out.commit(std::to_chars(p, p + kMost, value.asInt()).ptr);
            return true;
        }
        case Value::Kind::Decimal: {
            char* p = out.room(value.decimalLengthBound());
            out.commit(value.writeDecimal(p));
            return true;
        }
        case Value::Kind::Double: {
            // As a decimal: the shortest digits that read back as the same double.
            const double d = value.asDouble();
            if (!std::isfinite(d)) break;
            const Value exact = Value::decimal(d);
            char* p = out.room(exact.decimalLengthBound());
            out.commit(exact.writeDecimal(p));
            return true;
        }
        case Value::Kind::Null: out.put("null", 4); return true;
        case Value::Kind::Array:
        case Value::Kind::Dictionary:  // written by appendValue
        case Value::Kind::Data:
        case Value::Kind::Date: break;
    }
    addErrorWithCode(MQJsonError::NotWritable,
                     std::string("JSON serialisation not supported for ") + Value::kindName(value.kind()));
    return false;
}

[[MQ_JSON_WRITE_HOT]] bool MQ_JsonWriter::appendString(MQJsonText& out, std::string_view s) {
    // Most strings (keys above all) are short plain ASCII: such a one is classed a word at a time (two
    // words that may overlap, read within the string) and put down whole.
    const size_t n = s.size();
    bool plain = false;
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, s.data(), 8);
        std::memcpy(&tail, s.data() + n - 8, 8);
        plain = (jsonNotPlainBytes<uint64_t>(head) | jsonNotPlainBytes<uint64_t>(tail)) == 0;
    } else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, s.data(), 4);
        std::memcpy(&tail, s.data() + n - 4, 4);
        plain = (jsonNotPlainBytes<uint32_t>(head) | jsonNotPlainBytes<uint32_t>(tail)) == 0;
    } else if (n < 4) {
        plain = true;
        for (unsigned char b : s) plain &= !kNotPlain[b];
    }
    if (plain) {
        out.putQuoted(s);
        return true;
    }
    return appendScannedString(out, s);
}

[[MQ_JSON_WRITE_HOT]] bool MQ_JsonWriter::appendScannedString(MQJsonText& out, std::string_view s) {
    // Run by run: each scanned for the byte that ends it and checked as UTF-8 on the way, copied
    // whole, then that byte escaped.
    out.put('"');
    const char* at = s.data();
    const char* const end = at + s.size();
    for (;;) {
#if defined(__SSE2__)
        // Runs of ASCII between escapes are often a few bytes: a block of sixteen is looked at once,
        // each run in it copied and each byte to escape escaped in turn from the block's mask, until
        // a block holds bytes above ASCII, which go through the scan that checks them.
        while (end - at >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const auto [stops, highs] = mqBlockMasks(block);
            if (highs) break;
            char* p = out.room(16 * 6 + 16);
            unsigned left = stops, done = 0;
            for (;;) {
                const auto stop = static_cast<unsigned>(__builtin_ctz(left | 0x10000u));
                if (end - (at + done) >= 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + done)));
                else
                    std::memcpy(p, at + done, stop - done);
                p += stop - done;
                if (stop == 16) break;
                const JsonEscape& escape = kJsonEscapes[static_cast<unsigned char>(at[stop])];
                std::memcpy(p, escape.text, sizeof escape.text);
                p += escape.length;
                done = stop + 1;
                left &= left - 1;
            }
            out.commit(p);
            at += 16;
        }
#endif
        bool utf8 = true;
        const char* const run = mqScanPlainRun(at, end, utf8);
        if (!utf8) {
            addErrorWithCode(MQJsonError::NotWritable, "JSON serialisation not supported for a string that is not UTF-8");
            return false;
        }
        const auto length = static_cast<size_t>(run - at);
        char* p = out.room(length + sizeof(JsonEscape::text) + 1);
        std::memcpy(p, at, length);
        p += length;
        if (run == end) {
            *p++ = '"';
            out.commit(p);
            return true;
        }
        const JsonEscape& escape = kJsonEscapes[static_cast<unsigned char>(*run)];
        std::memcpy(p, escape.text, sizeof escape.text);
        out.commit(p + escape.length);
        at = run + 1;
    }
}

}  // namespace gw
