#pragma once
// Turns a Plaza XML reply into plain values: an element with text becomes that text, an element with
// children a dictionary of them by name (a later sibling of the same name replaces an earlier one),
// an element marked list="true" an array of its children, and an empty element null. A text child of
// a list becomes a one-entry dictionary {name: text}. Text that is only white space is dropped; other
// text is kept as it stands, white space included. Other attributes are ignored.
//
// Parses with the SDK's own XML parser (sdk/kernel/xml). Replies are outside input: nesting deeper
// than kMaxDepth, document type declarations (and so entity declarations) and malformed XML are parse
// errors, never crashes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {

class PZXMLHandler {
public:
    static constexpr size_t kMaxDepth = 256;

    // Parses a whole reply. Answers false when it could not; parseError() then says why, and
    // rootObject() and rootName() are empty.
    bool parse(std::string_view bytes);

    const Value& rootObject() const { return mRootObject; }
    const std::string& rootName() const { return mRootName; }
    const std::optional<std::string>& parseError() const { return mParseError; }

    // The parser's callbacks; not for other callers. `attributes` alternates names and values and
    // ends with null. A failure stops the parse.
    void startElement(const char* name, const char** attributes);
    void endElement();
    void characters(const char* text, int length);
    void fail(std::string why);

private:
    void flushCharacters();

    std::vector<Value> mStack;            // values of the open elements, innermost last
    std::vector<std::string> mNameStack;  // their names
    Value mRootObject;
    std::string mRootName;
    std::string mChars;                   // text since the last element boundary
    std::optional<std::string> mParseError;
};

}  // namespace gw
