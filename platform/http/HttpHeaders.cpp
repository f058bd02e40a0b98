/*
 * Keeps header fields in a plain ordered list and parses the text of status lines, header lines
 * and Content-Type values. Lookups scan the list with namesEqual(), so order and repeated names
 * survive. The parsers keep no state and answer with an empty result for input they cannot read.
 */
#include "platform/http/HttpHeaders.h"

#include "platform/foundation/Ascii.h"

namespace gw {
namespace {

std::string_view trimmedField(std::string_view s) { return Ascii::trimmed(s, " \t\r\n"); }

}  // namespace

bool HttpHeaders::namesEqual(std::string_view a, std::string_view b) {
    return Ascii::equalIgnoringCase(a, b);
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const {
    for (const auto& [n, v] : mFields)
        if (namesEqual(n, name)) return v;
    return std::nullopt;
}

std::vector<std::string> HttpHeaders::values(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [n, v] : mFields)
        if (namesEqual(n, name)) out.push_back(v);
    return out;
}

void HttpHeaders::set(std::string name, std::string value) {
    // The old fields go while `name` still holds its text; moving it first would leave remove()
    // nothing reliable to compare. The new field lands at the end, not in the old one's place.
    remove(name);
    mFields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::add(std::string name, std::string value) {
    for (auto& [n, v] : mFields) {
        if (namesEqual(n, name)) {
            // Only the first field of the name grows: "a" and then "b" give "a,b". Set-Cookie
            // fields need append() instead, because their dates contain commas.
            v += "," + value;
            return;
        }
    }
    mFields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::append(std::string name, std::string value) { mFields.emplace_back(std::move(name), std::move(value)); }

void HttpHeaders::remove(std::string_view name) {
    std::erase_if(mFields, [&](const Field& f) { return namesEqual(f.first, name); });
}

std::optional<int> parseHttpStatusLine(std::string_view line) {
    if (!line.starts_with("HTTP/")) return std::nullopt;
    size_t sp = line.find(' ');
    // Three characters must follow the blank: in "HTTP/1.1 200" the blank is at 8, and 8 + 4
    // equals the length of 12, so a line without a reason phrase passes.
    if (sp == std::string_view::npos || sp + 4 > line.size()) return std::nullopt;
    int code = 0;
    for (size_t i = sp + 1; i < sp + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') return std::nullopt;
        code = code * 10 + (line[i] - '0');
    }
    // The code must end after three digits, so "2000" is refused rather than read as 200.
    if (sp + 4 < line.size() && line[sp + 4] != ' ' && line[sp + 4] != '\r' && line[sp + 4] != '\n') return std::nullopt;
    if (code < 100) return std::nullopt;
    return code;
}

std::optional<HttpHeaders::Field> parseHttpHeaderLine(std::string_view line) {
    size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view name = line.substr(0, colon);
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        // This also refuses a blank before the colon, as in "Name : value", and a folded line that
        // begins with a blank.
        if (u <= 32 || u == 127) return std::nullopt;
    }
    return HttpHeaders::Field{std::string(name), std::string(trimmedField(line.substr(colon + 1)))};
}

std::string charsetOfContentType(std::string_view contentType) {
    size_t pos = 0;
    // The search starts at the first ";", so the media type itself is never taken for a parameter.
    // `text/html; Charset="UTF-8"` gives "utf-8"; the first charset found decides, even when its
    // value is empty.
    while ((pos = contentType.find(';', pos)) != std::string_view::npos) {
        ++pos;
        std::string_view param = contentType.substr(pos);
        param = param.substr(0, param.find(';'));
        param = trimmedField(param);
        size_t eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        if (!HttpHeaders::namesEqual(trimmedField(param.substr(0, eq)), "charset")) continue;
        std::string_view v = trimmedField(param.substr(eq + 1));
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        return Ascii::lowered(v);
    }
    return {};
}

}  // namespace gw
