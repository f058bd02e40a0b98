#pragma once
// Request parameters as the server reads them: name and value pairs in the order they arrived, from
// the query, from a form-encoded body and from the text parts of a multipart body. Files of a
// multipart body are kept apart: they are not signed and not form values.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/base/DecimalNumber.h"
#include "server/http/HttpMessage.h"
#include "server/http/PercentCoding.h"

namespace gw::server {

// One uploaded file part: its field name, file name, content type and bytes.
struct UploadedFile {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

class FormParameters {
public:
    using Pair = std::pair<std::string, std::string>;

    // Parses "a=1&b=x%20y": pairs split at "&" and at the first "="; both sides percent-decoded, "+"
    // read as a blank (form encoding). A pair without "=" has an empty value; empty pairs are skipped.
    // Malformed escapes stay as they are.
    static FormParameters parse(std::string_view text);

    void add(std::string name, std::string value) { mPairs.emplace_back(std::move(name), std::move(value)); }
    void append(const FormParameters& other) { mPairs.insert(mPairs.end(), other.mPairs.begin(), other.mPairs.end()); }

    const std::vector<Pair>& pairs() const { return mPairs; }
    bool empty() const { return mPairs.empty(); }
    size_t size() const { return mPairs.size(); }
    // The first value of `name`, or nothing.
    std::optional<std::string> get(std::string_view name) const;
    // The first value of `name`, or `fallback`.
    std::string value(std::string_view name, std::string fallback = {}) const;
    bool has(std::string_view name) const { return get(name).has_value(); }
    // Every value of `name`, in arrival order.
    std::vector<std::string> all(std::string_view name) const;

    // The first value of `name` as a whole decimal number (optional sign); nothing when absent or not
    // a number that fits.
    std::optional<long long> integer(std::string_view name) const;
    // The first value of `name` as a boolean: "1", "true" and "yes" (any case) are true; absent is
    // `fallback`.
    bool boolean(std::string_view name, bool fallback = false) const;

private:
    std::vector<Pair> mPairs;
};

// The parts of a multipart/form-data `body` delimited by `boundary`, in order: text parts have an
// empty file name. The closing delimiter may end the body with or without a line break after it
// (storage clients write none). Nothing when the body is not such a form (no opening delimiter, a part
// without its header block, no closing delimiter).
std::optional<std::vector<UploadedFile>> parseMultipart(std::string_view body, std::string_view boundary);
// The boundary named by a multipart Content-Type value ("multipart/form-data; boundary=X", the value
// possibly quoted); nothing when there is none.
std::optional<std::string> multipartBoundary(std::string_view contentType);

// The parameters of an HTTP request: its query's, then those of a form body
// (application/x-www-form-urlencoded) or the text parts of a multipart body, whose file parts go to
// `files`. Nothing when a multipart body is malformed.
std::optional<FormParameters> requestParameters(const HttpRequest& request, std::vector<UploadedFile>& files);

}  // namespace gw::server
