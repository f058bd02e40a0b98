/*
 * Turns the query and body of an HTTP request into one ordered list of name and value pairs, plus
 * a separate list of uploaded files. requestParameters() reads the query first, then picks a body
 * parser by Content-Type. A multipart body is cut up by the boundary taken from that header, and
 * each part's own headers decide whether it becomes a pair or a file. Lookups scan the pairs from
 * the front, so a query value hides a body value of the same name.
 */
#include "server/http/FormParameters.h"

#include <algorithm>
#include <cctype>

namespace gw::server {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for negative values, which a plain char
               // above 127 can give.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

FormParameters FormParameters::parse(std::string_view text) {
    FormParameters out;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Moves past this pair before the skip below, so the loop always ends: "a=1&&b" yields
        // "a=1", an empty pair and "b".
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        // Decoding comes after splitting, so an escaped separator stays data: "a=1%262" gives a
        // the value "1&2".
        out.add(percentDecode(name, true), percentDecode(value, true));
    }
    return out;
}

std::optional<std::string> FormParameters::get(std::string_view name) const {
    for (const auto& [k, v] : mPairs)
        if (k == name) return v;
    return std::nullopt;
}

std::string FormParameters::value(std::string_view name, std::string fallback) const {
    auto found = get(name);
    return found ? *found : std::move(fallback);
}

std::vector<std::string> FormParameters::all(std::string_view name) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : mPairs)
        if (k == name) out.push_back(v);
    return out;
}

std::optional<long long> FormParameters::integer(std::string_view name) const {
    auto found = get(name);
    return found ? parseInteger(*found) : std::nullopt;
}

bool FormParameters::boolean(std::string_view name, bool fallback) const {
    auto found = get(name);
    if (!found) return fallback;
    // Any other value that is present, even an empty one, is false; the fallback does not apply to
    // it.
    return *found == "1" || equalsIgnoringCase(*found, "true") || equalsIgnoringCase(*found, "yes");
}

namespace {

// The value of `attribute` ("name", "filename") in a Content-Disposition header value; quoted or not.
std::string dispositionAttribute(std::string_view header, std::string_view attribute) {
    size_t at = 0;
    while ((at = header.find(attribute, at)) != std::string_view::npos) {
        // Rejects a match inside a longer word: looking for "name" in "filename=x" finds it after
        // an "e", so the search goes on.
        bool startsWord = at == 0 || header[at - 1] == ' ' || header[at - 1] == ';';
        size_t after = at + attribute.size();
        if (!startsWord || after >= header.size() || header[after] != '=') {
            at = after;
            continue;
        }
        std::string_view value = header.substr(after + 1);
        if (!value.empty() && value.front() == '"') {
            size_t close = value.find('"', 1);
            // Counts from after the opening quote: for "ab" in quotes, close is 3 and two
            // characters are taken. Without a closing quote the rest of the header is the value.
            return std::string(value.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        }
        return std::string(value.substr(0, value.find(';')));
    }
    return {};
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
    return true;
}

}  // namespace

std::optional<std::string> multipartBoundary(std::string_view contentType) {
    size_t at = contentType.find("boundary=");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view value = contentType.substr(at + 9);
    // Drops any parameter that follows; without a ";" find gives npos and the whole rest is kept.
    value = value.substr(0, value.find(';'));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.empty()) return std::nullopt;
    return std::string(value);
}

std::optional<std::vector<UploadedFile>> parseMultipart(std::string_view body, std::string_view boundary) {
    if (boundary.empty()) return std::nullopt;
    const std::string delimiter = "--" + std::string(boundary);
    // The line break before a delimiter belongs to the delimiter, so content does not end with it.
    // Only the first delimiter, at the very start of the body, has none.
    const std::string between = "\r\n" + delimiter;
    if (body.substr(0, delimiter.size()) != delimiter) return std::nullopt;
    std::vector<UploadedFile> parts;
    size_t at = delimiter.size();
    // On each pass `at` stands just after a delimiter. It is at most the body's size, so substr()
    // cannot throw; at the very end it gives an empty view, which fails both checks.
    for (;;) {
        // After a delimiter: "--" closes the form, a line break opens the next part.
        if (body.substr(at, 2) == "--") return parts;
        if (body.substr(at, 2) != "\r\n") return std::nullopt;
        at += 2;
        size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string_view::npos) return std::nullopt;
        UploadedFile part;
        for (size_t line = at; line < headersEnd;) {
            size_t end = body.find("\r\n", line);
            // The last header line ends at the blank line's first break, which is headersEnd
            // itself; `line` then moves beyond it and the loop stops.
            if (end == std::string_view::npos || end > headersEnd) end = headersEnd;
            std::string_view header = body.substr(line, end - line);
            if (startsWithNoCase(header, "Content-Disposition:")) {
                part.name = dispositionAttribute(header, "name");
                part.filename = dispositionAttribute(header, "filename");
            } else if (startsWithNoCase(header, "Content-Type:")) {
                // 13 is the length of "Content-Type:".
                std::string_view type = header.substr(13);
                while (!type.empty() && type.front() == ' ') type.remove_prefix(1);
                if (type.size() >= 2 && type.front() == '"' && type.back() == '"') type = type.substr(1, type.size() - 2);
                part.contentType = std::string(type);
            }
            line = end + 2;
        }
        // Skips the two line breaks that end the header block. Empty content still needs its own
        // break before the next delimiter.
        size_t contentStart = headersEnd + 4;
        size_t contentEnd = body.find(between, contentStart);
        if (contentEnd == std::string_view::npos) return std::nullopt;
        part.content = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(part));
        at = contentEnd + between.size();
    }
}

std::optional<FormParameters> requestParameters(const HttpRequest& request, std::vector<UploadedFile>& files) {
    FormParameters params = FormParameters::parse(request.query());
    const std::string type = request.field("Content-Type");
    if (startsWithNoCase(type, "multipart/form-data")) {
        auto boundary = multipartBoundary(type);
        auto parts = boundary ? parseMultipart(request.body, *boundary) : std::nullopt;
        // Returns before the loop below, so a malformed body leaves `files` untouched.
        if (!parts) return std::nullopt;
        for (UploadedFile& part : *parts) {
            // A part with no file name, or an empty one, counts as a text value.
            if (part.filename.empty())
                params.add(std::move(part.name), std::move(part.content));
            else
                files.push_back(std::move(part));
        }
    } else if (startsWithNoCase(type, "application/x-www-form-urlencoded")) {
        params.append(FormParameters::parse(request.body));
    }
    return params;
}

}  // namespace gw::server
