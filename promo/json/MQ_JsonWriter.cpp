#include "promo/json/MQ_JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "promo/json/MQUtf8.h"

namespace gw {
namespace {

// Bytes that make a string need escaping (control characters, the quote and the backslash), and
// bytes that need the UTF-8 check.
enum : uint8_t { kPlain = 0, kEscape = 1, kHigh = 2 };
constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 32; ++i) t[i] = kEscape;
    t['"'] = kEscape;
    t['\\'] = kEscape;
    for (int i = 128; i < 256; ++i) t[i] = kHigh;
    return t;
}();

}  // namespace

std::optional<std::string> MQ_JsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    depth_ = 0;
    std::string out;
    out.reserve(128);
    if (!appendValue(out, value)) return std::nullopt;
    return out;
}

std::optional<std::string> MQ_JsonWriter::stringWithObject(const Value& value) {
    if (!value.isArray() && !value.isDictionary()) {
        clearErrorTrace();
        addErrorWithCode(MQJsonError::NotACollection, "Not valid type for JSON");
        return std::nullopt;
    }
    return stringWithFragment(value);
}

void MQ_JsonWriter::appendIndent(std::string& out) const {
    out.push_back('\n');
    out.append(2 * static_cast<size_t>(depth_), ' ');
}

bool MQ_JsonWriter::appendValue(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Dictionary: {
            if (!enterLevel()) return false;
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : value.dictRef()) {
                if (!first) out.push_back(',');
                first = false;
                if (humanReadable_) appendIndent(out);
                if (!appendString(out, key)) return false;
                out.append(humanReadable_ ? " : " : ":");
                if (!appendValue(out, member)) {
                    addErrorWithCode(MQJsonError::NotWritable, "Unsupported value for key " + key + " in object");
                    return false;
                }
            }
            leaveLevel();
            if (humanReadable_ && !first) appendIndent(out);
            out.push_back('}');
            return true;
        }
        case Value::Kind::Array: {
            if (!enterLevel()) return false;
            out.push_back('[');
            bool first = true;
            for (const Value& item : value.arrayRef()) {
                if (!first) out.push_back(',');
                first = false;
                if (humanReadable_) appendIndent(out);
                if (!appendValue(out, item)) return false;
            }
            leaveLevel();
            if (humanReadable_ && !first) appendIndent(out);
            out.push_back(']');
            return true;
        }
        case Value::Kind::String: return appendString(out, value.stringView());
        case Value::Kind::Bool: out.append(value.asBool() ? "true" : "false"); return true;
        case Value::Kind::Integer: {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof buf, value.asInt());
            out.append(buf, r.ptr);
            return true;
        }
        case Value::Kind::Double: {
            const double d = value.asDouble();
            if (!std::isfinite(d)) break;
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            out.append(buf, r.ptr);
            // An integral double keeps a fraction, so that it reads back as a double (and -0 as -0).
            if (std::find_if(buf, r.ptr, [](char ch) { return ch == '.' || ch == 'e' || ch == 'n' || ch == 'i'; }) == r.ptr)
                out.append(".0");
            return true;
        }
        case Value::Kind::Null: out.append("null"); return true;
        case Value::Kind::Data:
        case Value::Kind::Date: break;
    }
    addErrorWithCode(MQJsonError::NotWritable,
                     std::string("JSON serialisation not supported for ") + Value::kindName(value.kind()));
    return false;
}

bool MQ_JsonWriter::appendString(std::string& out, std::string_view s) {
    // Most strings need no escape: one scan finds that out, and whether there is anything to check.
    bool ascii = true;
    const char* run = mqScanPlainRun(s.data(), s.data() + s.size(), ascii);
    unsigned seen = ascii ? kPlain : kHigh;
    if (run != s.data() + s.size()) {
        seen = kEscape;
        for (unsigned char b : s) seen |= kByteClass[b];
    }
    if ((seen & kHigh) && !mqIsValidUtf8(s)) {
        addErrorWithCode(MQJsonError::NotWritable, "JSON serialisation not supported for a string that is not UTF-8");
        return false;
    }
    out.push_back('"');
    if (!(seen & kEscape)) {
        out.append(s);
    } else {
        size_t runStart = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(s[i]);
            if (kByteClass[b] != kEscape) continue;
            out.append(s, runStart, i - runStart);
            runStart = i + 1;
            switch (b) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\b': out.append("\\b"); break;
                case '\t': out.append("\\t"); break;
                case '\n': out.append("\\n"); break;
                case '\f': out.append("\\f"); break;
                case '\r': out.append("\\r"); break;
                default: {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", b);
                    out.append(buf);
                }
            }
        }
        out.append(s, runStart, std::string::npos);
    }
    out.push_back('"');
    return true;
}

}  // namespace gw
