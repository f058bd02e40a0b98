#pragma once
// Turns a Plaza XML reply into plain values: an element with text becomes that text, an element with
// children a dictionary of them by name (a later sibling of the same name replaces an earlier one),
// an element marked list="true" an array of its children, and an empty element null. A text child of
// a list becomes a one-entry dictionary {name: text}. Text that is only white space is dropped; other
// text is kept as it stands, white space included. Other attributes are ignored.
//
// Parses with the SDK's own XML parser (sdk/kernel/xml). Replies are outside input: nesting deeper
// than kMaxDepth, document type declarations (and so entity declarations) and malformed XML are parse
// errors, never crashes. So is a reply whose values would take more than kValueBytesPerReplyByte
// times its bytes and kValueBytesAllowance beside (an element of a few bytes becomes a value and an
// entry of tens): each element's value, entry and texts are counted as they are read. A dictionary's
// children are gathered and made into it once, when it ends, so that many children cost time in
// proportion to their number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace gw {

class PZXMLHandler {
public:
    static constexpr size_t kMaxDepth = 256;
    static constexpr size_t kValueBytesPerReplyByte = 6;
    static constexpr size_t kValueBytesAllowance = 64 * 1024;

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
    // An element being read.
    struct Open {
        std::string name;
        bool isList = false;
        bool hasChildren = false;
        size_t firstChild = 0;  // where its children begin in mItems (a list) or mMembers
        Value text;             // its text while it has no children
    };

    void flushCharacters();
    // Counts `bytes` more of values; false (and the parse failed) past the reply's bound.
    bool charge(size_t bytes);

    std::vector<Open> mStack;                         // the open elements, innermost last
    std::vector<Value> mItems;                        // the children of open lists, in order
    std::vector<Value::Dictionary::value_type> mMembers;  // the children of other open elements
    Value mRootObject;
    std::string mRootName;
    std::string mChars;                   // text since the last element boundary
    std::optional<std::string> mParseError;
    size_t mValueBytes = 0;               // what the values read so far take
    size_t mValueBudget = 0;              // what they may take
};

}  // namespace gw
