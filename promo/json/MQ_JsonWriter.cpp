#include "promo/json/MQ_JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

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

}  // namespace

// The text being written: a std::string whose size runs ahead of what is written, so a token is put
// down with plain stores after one test for room (the string's own push_back and append test for room,
// store the terminating NUL and update the size on every call). finish() cuts it to what was written.
class MQ_JsonWriter::Output {
public:
    explicit Output(std::string& text) : text_(text), at_(text.data()), end_(text.data()) { grow(128); }

    // Room for `n` more bytes from the answered position; commit() the position past what was written.
    char* room(size_t n) {
        if (static_cast<size_t>(end_ - at_) < n) grow(n);
        return at_;
    }
    void commit(char* p) { at_ = p; }
    void put(char ch) {
        room(1);
        *at_++ = ch;
    }
    void put(const char* s, size_t n) {
        char* p = room(n);
        std::memcpy(p, s, n);
        at_ = p + n;
    }
    // `s` between quotes, as it is.
    void putQuoted(std::string_view s) {
        char* p = room(s.size() + 2);
        *p = '"';
        std::memcpy(p + 1, s.data(), s.size());
        p[s.size() + 1] = '"';
        at_ = p + s.size() + 2;
    }
    // Takes back the last byte written.
    void drop() { --at_; }
    void finish() { text_.resize(static_cast<size_t>(at_ - text_.data())); }

private:
    void grow(size_t n) {
        const size_t used = static_cast<size_t>(at_ - text_.data());
        text_.resize(std::max(text_.size() * 2, used + n));
        at_ = text_.data() + used;
        end_ = text_.data() + text_.size();
    }

    std::string& text_;
    char* at_;
    char* end_;
};

std::optional<std::string> MQ_JsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    depth_ = 0;
    std::string text;
    Output out(text);
    if (!appendValue(out, value)) return std::nullopt;
    out.finish();
    return text;
}

std::optional<std::string> MQ_JsonWriter::stringWithObject(const Value& value) {
    if (!value.isArray() && !value.isDictionary()) {
        clearErrorTrace();
        addErrorWithCode(MQJsonError::NotACollection, "Not valid type for JSON");
        return std::nullopt;
    }
    return stringWithFragment(value);
}

void MQ_JsonWriter::appendIndent(Output& out) const {
    const size_t spaces = 2 * static_cast<size_t>(depth_);
    char* p = out.room(1 + spaces);
    *p = '\n';
    std::memset(p + 1, ' ', spaces);
    out.commit(p + 1 + spaces);
}

bool MQ_JsonWriter::appendValue(Output& out, const Value& value) {
    // A container's members are each followed by a comma, and the last one is taken back at its end.
    switch (value.kind()) {
        case Value::Kind::Dictionary: {
            if (!enterLevel()) return false;
            const Value::Dictionary& dict = value.dictRef();
            out.put('{');
            for (const auto& [key, member] : dict) {
                if (humanReadable_) appendIndent(out);
                if (!appendString(out, key)) return false;
                if (humanReadable_)
                    out.put(" : ", 3);
                else
                    out.put(':');
                if (!appendValue(out, member)) {
                    addErrorWithCode(MQJsonError::NotWritable, "Unsupported value for key " + key.str() + " in object");
                    return false;
                }
                out.put(',');
            }
            leaveLevel();
            if (!dict.empty()) {
                out.drop();
                if (humanReadable_) appendIndent(out);
            }
            out.put('}');
            return true;
        }
        case Value::Kind::Array: {
            if (!enterLevel()) return false;
            const Value::Array& array = value.arrayRef();
            out.put('[');
            for (const Value& item : array) {
                if (humanReadable_) appendIndent(out);
                if (!appendValue(out, item)) return false;
                out.put(',');
            }
            leaveLevel();
            if (!array.empty()) {
                out.drop();
                if (humanReadable_) appendIndent(out);
            }
            out.put(']');
            return true;
        }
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
        case Value::Kind::Double: {
            const double d = value.asDouble();
            if (!std::isfinite(d)) break;
            constexpr size_t kMost = 32;  // the longest is 24 ("-2.2250738585072014e-308"); ".0" fits after
            char* p = out.room(kMost + 2);
            char* const written = std::to_chars(p, p + kMost, d).ptr;
            // An integral double keeps a fraction, so that it reads back as a double (and -0 as -0).
            if (std::find_if(p, written, [](char ch) { return ch == '.' || ch == 'e'; }) != written) {
                out.commit(written);
            } else {
                written[0] = '.';
                written[1] = '0';
                out.commit(written + 2);
            }
            return true;
        }
        case Value::Kind::Null: out.put("null", 4); return true;
        case Value::Kind::Data:
        case Value::Kind::Date: break;
    }
    addErrorWithCode(MQJsonError::NotWritable,
                     std::string("JSON serialisation not supported for ") + Value::kindName(value.kind()));
    return false;
}

bool MQ_JsonWriter::appendString(Output& out, std::string_view s) {
    // Most strings (keys above all) are short plain ASCII: such a one is classed a byte at a time and
    // put down whole.
    if (s.size() <= 16) {
        bool plain = true;
        for (unsigned char b : s) plain &= !kNotPlain[b];
        if (plain) {
            out.putQuoted(s);
            return true;
        }
    }
    return appendScannedString(out, s);
}

bool MQ_JsonWriter::appendScannedString(Output& out, std::string_view s) {
    // Run by run: each scanned in blocks for the byte that ends it and checked as UTF-8 on the way,
    // copied whole, then that byte escaped.
    out.put('"');
    const char* at = s.data();
    const char* const end = at + s.size();
    for (;;) {
        bool utf8 = true;
        const char* const run = mqScanPlainRun(at, end, utf8);
        if (!utf8) {
            addErrorWithCode(MQJsonError::NotWritable, "JSON serialisation not supported for a string that is not UTF-8");
            return false;
        }
        const auto length = static_cast<size_t>(run - at);
        constexpr size_t kLongestEscape = 6;  // "\u001f"
        char* p = out.room(length + kLongestEscape + 1);
        std::memcpy(p, at, length);
        p += length;
        if (run == end) {
            *p++ = '"';
            out.commit(p);
            return true;
        }
        const auto b = static_cast<unsigned char>(*run);
        *p++ = '\\';
        switch (b) {
            case '"': *p++ = '"'; break;
            case '\\': *p++ = '\\'; break;
            case '\b': *p++ = 'b'; break;
            case '\t': *p++ = 't'; break;
            case '\n': *p++ = 'n'; break;
            case '\f': *p++ = 'f'; break;
            case '\r': *p++ = 'r'; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                p[0] = 'u';
                p[1] = '0';
                p[2] = '0';
                p[3] = kHex[b >> 4];
                p[4] = kHex[b & 0xF];
                p += 5;
            }
        }
        out.commit(p);
        at = run + 1;
    }
}

}  // namespace gw
