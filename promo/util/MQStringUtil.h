#pragma once
// String helpers of the promotion client: the digests and encodings behind signed queries, query
// strings, URL escaping and HTML escaping. Stateless and safe from any thread.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class MQStringUtil {
public:
    // The 20-byte SHA-1 digest of `text`'s bytes (UTF-8), from the platform's digest library.
    static Value::Bytes dataDigestForString(std::string_view text);
    // That digest in URL-safe Base64 without padding: always 27 characters of [A-Za-z0-9_-].
    static std::string b64DigestForString(std::string_view text);
    // That digest as 40 lowercase hexadecimal digits.
    static std::string hexDigestForString(std::string_view text);

    // Two lowercase hex digits a byte; "" for no bytes.
    static std::string hexEncodedStringForData(const Value::Bytes& data);
    // URL-safe Base64 (RFC 4648 base64url) without "=" padding: (8n + 5) / 6 characters for n bytes.
    static std::string base64EncodedStringForData(const Value::Bytes& data);

    // A fresh 27-character nonce: b64DigestForString of a newly made UUID's text.
    static std::string uuid();

    // `text` (UTF-8) with every byte percent-encoded ("%2F", upper-case hex) except the letters, the
    // digits and "-", ".", "_", "~". So every reserved character ("!*'();:@&=+$,/?%#[]") and every
    // byte of a character beyond ASCII is escaped.
    static std::string stringByUrlEncodingString(std::string_view text);
    // `text` with its percent escapes replaced; "+" stays "+". nullopt when an escape is malformed
    // ("%4", "%zz") or the decoded bytes are not UTF-8, so that no caller acts on a half-read text.
    static std::optional<std::string> stringByUrlDecodingString(std::string_view text);

    // "key=value" pairs of the dictionary `query`, in its key order, joined with "&". Keys are written
    // as they are; values are URL-encoded after taking their text: a string as it is, a number in its
    // decimal form (true and false as "1" and "0"), null as "", and any other value as its JSON text
    // ("" when it has none). A value that is not a dictionary gives "". The form of launch requests.
    static std::string stringWithQuery(const Value& query);
    // The form of service requests and authorised URLs. The server reads both forms alike: they differ
    // only in how a value with no text form is taken, and both write such a value as stringWithQuery
    // does, so neither fails on a value a page sent.
    static std::string stringWithQueryQuirky(const Value& query);
    // The pairs of a query string, split at every "&" and ";": a dictionary of strings. A piece is kept
    // only when it has exactly one "=" and both its sides URL-decode; a later key overwrites an
    // earlier one. "a=1;b=2&c&d=x=y" gives {a: "1", b: "2"}. Never fails; an empty text gives {}.
    static Value dictionaryWithQueryString(std::string_view text);

    // `text` (UTF-8) safe to put into HTML: the five markup characters and the HTML 4.01 special
    // characters (OElig ... euro) become their named entities, every other character above ASCII
    // a decimal reference of its code point ("&#233;"), ASCII stays. Bytes that are not UTF-8 become
    // U+FFFD's reference.
    static std::string stringByHtmlEscapingString(std::string_view text);
};

}  // namespace gw
