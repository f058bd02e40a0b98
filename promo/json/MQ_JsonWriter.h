#pragma once
// The promotion client's JSON writer: a gw::Value to compact or indented UTF-8 text.
//
// Dictionaries are written in their key order (gw::Value keeps keys sorted, so the output is the same
// with or without sortKeys). Strings are copied whole when they need no escaping; otherwise the
// quote, the backslash and control characters are escaped, and everything else (the slash and
// non-ASCII characters too) is written as it is. Bools are true and false; every other number is
// written as its plain decimal digits, without an exponent: an integer and a decimal exactly, a double
// as the shortest decimal that reads back as it (100.0 is "100", 1e-7 is "0.0000001", either zero
// "0"). The reader makes a decimal of each, equal to what was written.
//
// Not writable (code 1): data, dates, doubles that are not finite and strings that are not UTF-8,
// since none of them has a JSON text that reads back as the same value.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "promo/json/MQ_JsonBase.h"

namespace gw {

class MQJsonText;

class MQ_JsonWriter : public MQ_JsonBase {
public:
    // Any writable value at top level. Answers the text, or nullopt with the reasons in errorTrace().
    std::optional<std::string> stringWithFragment(const Value& value);
    // As stringWithFragment, but the value must be a dictionary or an array (else code 4 alone).
    std::optional<std::string> stringWithObject(const Value& value);

    bool sortKeys() const { return sortKeys_; }
    void setSortKeys(bool on) { sortKeys_ = on; }
    // Indented output: a new line and two spaces a level before each member, " : " between key
    // and value. Compact output has no white space at all.
    bool humanReadable() const { return humanReadable_; }
    void setHumanReadable(bool on) { humanReadable_ = on; }

private:
    bool appendValue(MQJsonText& out, const Value& value);
    // A value that is no container.
    bool appendScalar(MQJsonText& out, const Value& value);
    bool appendString(MQJsonText& out, std::string_view s);
    // appendString's way for a string that is long, or has bytes to escape or to check as UTF-8.
    bool appendScannedString(MQJsonText& out, std::string_view s);
    void appendIndent(MQJsonText& out) const;

    bool sortKeys_ = false;
    bool humanReadable_ = false;
};

}  // namespace gw
