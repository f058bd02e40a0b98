#pragma once
// The header fields of a request or a reply, in the order written. Names compare without regard to
// case, as HTTP wants; a name may occur more than once (Set-Cookie does).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw {

class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    // The first value of `name`, or nothing.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of `name`, in order.
    std::vector<std::string> values(std::string_view name) const;
    // Replaces every field of `name` by one with `value`.
    void set(std::string name, std::string value);
    // Joins `value` to the field's current value with a comma (the platform's add-value), or adds the
    // field when absent.
    void add(std::string name, std::string value);
    // Adds one more field, keeping any of the same name (a reply's repeated fields).
    void append(std::string name, std::string value);
    void remove(std::string_view name);

    const std::vector<Field>& fields() const { return mFields; }
    bool empty() const { return mFields.empty(); }
    size_t size() const { return mFields.size(); }

    static bool namesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> mFields;
};

// A reply's status line: the code of "HTTP/1.1 200 OK"; nothing when the line is not a status line.
std::optional<int> parseHttpStatusLine(std::string_view line);
// One header line ("Name: value", any CR LF stripped, blanks around the value dropped); nothing for a
// line without a colon, with an empty name or a name holding blanks or control characters.
std::optional<HttpHeaders::Field> parseHttpHeaderLine(std::string_view line);
// The "charset" parameter of a Content-Type value, lower-cased without quotes; empty when none.
std::string charsetOfContentType(std::string_view contentType);

}  // namespace gw
