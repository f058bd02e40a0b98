#pragma once
// The text codecs every part of the program shares: percent-encoding, XML and HTML escaping, Base64,
// hexadecimal and the UTF-8 check. One function a job; where callers need different output (the
// OAuth signature's unreserved set against the parameter set of request values, Base64 lines for the
// OAuth signature against URL-safe digests), the variant is a named option, never a second copy.
//
// Stateless, no allocation beyond the returned strings (the buffer forms of Base64 allocate nothing);
// safe from any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Base64Short.h"

namespace gw {

// The form of Base64 text that TextCodec writes. `{}` is RFC 4648's plain form.
struct TextCodecBase64Options {
    bool urlSafe = false;     // "-" and "_" in place of "+" and "/" (base64url)
    bool padding = true;      // "=" to a multiple of four characters
    bool lineBreaks = false;  // CR LF after every 72 characters (also after a last full line)
};

class TextCodec {
public:
    // Percent-encoding ---------------------------------------------------------------------------------
    // The bytes a percent-encoding keeps as they are; every other byte becomes "%" and two upper-case
    // hexadecimal digits.
    enum class PercentSet {
        Unreserved,  // RFC 3986 unreserved: A-Z a-z 0-9 "-" "." "_" "~" (OAuth, query strings)
        Parameter,   // A-Z a-z 0-9 "-" "_" (request parameter values: "." and "~" escaped too)
    };
    static std::string percentEncode(std::string_view text, PercentSet keep = PercentSet::Unreserved);
    // `text` with every %XX escape (either case) replaced by its byte; "+" stays "+". Nothing when an
    // escape is malformed ("%4", "%zz") or the decoded bytes are not UTF-8, so that no caller acts on a
    // half-read text.
    static std::optional<std::string> percentDecode(std::string_view text);

    // XML and HTML escaping ----------------------------------------------------------------------------
    // What XML text escaping does with what XML 1.0 cannot carry (C0 controls other than tab and line
    // feed, bytes that are not UTF-8, U+FFFE and U+FFFF).
    enum class XmlInvalid {
        Replace,  // U+FFFD in its place
        Drop,     // left out
    };
    // Appends `text` as XML character data: "&", "<", ">" as entities, CR as "&#13;" (a parser would
    // turn a bare one into a line feed), tab and line feed as they are.
    static void appendXmlText(std::string& out, std::string_view text, XmlInvalid invalid = XmlInvalid::Replace);

    // `text` with the five predefined entities (&amp; &lt; &gt; &quot; &apos;) and character
    // references (&#13; &#x41;) replaced, in one pass (so "&amp;lt;" gives "&lt;"). A reference that
    // is not one of those, or names no Unicode scalar value, stays as written.
    static std::string xmlUnescape(std::string_view text);

    enum class HtmlEntities {
        Markup,  // only the five markup characters: &amp; &lt; &gt; &quot; &#39;; other bytes as they are
        All,     // the markup characters (&apos; for "'"), the HTML 4.01 special characters (OElig ...
                 // euro) by name, every other non-ASCII character as "&#N;", bytes that are not UTF-8
                 // as U+FFFD's reference
    };
    static std::string htmlEscape(std::string_view text, HtmlEntities entities = HtmlEntities::Markup);

    // Base64 (RFC 4648) -----------------------------------------------------------------------------
    using Base64Options = TextCodecBase64Options;
    // Exactly the number of characters base64Encode writes for `length` bytes.
    static size_t base64EncodedSize(size_t length, Base64Options options = {});
    // Encodes into `output`, which holds `*outputSize` characters: false, nothing written, when that is
    // less than base64EncodedSize; else sets `*outputSize` to it, writes that many characters (no
    // terminator) and answers true.
    static bool base64Encode(const void* data, size_t length, char* output, size_t* outputSize, Base64Options options = {}) {
        if (length <= Base64Short::kMaxBytes && outputSize)
            return Base64Short::encode(options.urlSafe ? Base64Short::urlSafePairs : Base64Short::standardPairs,
                                       static_cast<const uint8_t*>(data), length, output, outputSize, options.padding);
        // The options as three arguments of their own: held in one register, they went through memory.
        return base64Encode(data, length, output, outputSize, options.urlSafe, options.padding, options.lineBreaks);
    }
    static std::string base64Encode(const void* data, size_t length, Base64Options options = {});
    static std::string base64Encode(const std::vector<uint8_t>& data, Base64Options options = {}) {
        return base64Encode(data.data(), data.size(), options);
    }

    // An upper bound of the bytes base64Decode writes for `length` characters.
    static size_t base64DecodedSizeBound(size_t length) { return length / 4 * 3 + (length % 4 ? 3 : 0); }
    // Decodes the standard alphabet into `output`, which holds `*outputSize` bytes. Spaces, tabs, CR
    // and LF are skipped anywhere; padding may be left out of the last group. False, `*outputSize`
    // unchanged, when the text is not Base64 (a character outside the alphabet, data after padding,
    // padding that does not complete a group, a lone last character) or the output is too small; the
    // output may be written to in part before a failure is found. Else sets `*outputSize` to the bytes
    // written and answers true.
    static bool base64Decode(const char* text, size_t length, uint8_t* output, size_t* outputSize);
    static std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

    // Hexadecimal ----------------------------------------------------------------------------------------
    enum class HexCase { Lower, Upper };
    // Two digits a byte; "" for no bytes.
    static std::string hexEncode(const void* data, size_t length, HexCase letters = HexCase::Lower);
    static std::string hexEncode(const std::vector<uint8_t>& data, HexCase letters = HexCase::Lower) {
        return hexEncode(data.data(), data.size(), letters);
    }
    // The value of one hexadecimal digit (either case); -1 for any other character.
    static int hexDigitValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // UTF-8 ------------------------------------------------------------------------------------------------
    // Whether `bytes` is well-formed UTF-8: no overlong forms, surrogates, values above U+10FFFF or
    // sequences cut short.
    static bool isValidUtf8(std::string_view bytes);
    // The length of the well-formed UTF-8 character at `i` (1 to 4) and its code point in
    // `*codePoint`; 0 when the bytes there are not one.
    static size_t decodeUtf8(std::string_view bytes, size_t i, uint32_t* codePoint);

private:
    static bool base64Encode(const void* data, size_t length, char* output, size_t* outputSize, bool urlSafe,
                             bool padding, bool lineBreaks);
};

}  // namespace gw
