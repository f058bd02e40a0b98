// The start of a document: which encoding it is in, and its XML declaration. Both are read from
// the raw input before anything is converted, since the declaration may change the encoding.

#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "sdk/kernel/xml/XMLParserInternal.h"

namespace gw {
namespace {

// Reads the raw input as a sequence of ASCII characters in units of `width` bytes, starting at
// raw offset `base` (past any byte-order mark).
struct RawText {
    LPXMLPARSER parser;
    int base;
    int width;       // 1, 2 or 4
    bool bigEndian;  // for width 2 and 4

    // The ASCII character at index i, -1 at the end of the input, -2 for anything else, -3 when the
    // reader failed (recorded).
    int at(int i) const {
        BUFFEREDISTREAM* r = parser->reader;
        const int need = base + (i + 1) * width;
        const int status = BufferedIStream_PeekRaw(r, need);
        if (status < 0) {
            failReader(parser, status);
            return -3;
        }
        if (status == BIS_EOF) return -1;
        const unsigned char* u = r->inbuf + r->inpos + base + i * width;
        unsigned value = 0;
        for (int k = 0; k < width; ++k) value = bigEndian ? (value << 8) | u[k] : value | (unsigned(u[k]) << (8 * k));
        return value < 0x80 ? static_cast<int>(value) : -2;
    }

    // Line and column of character i, counting from the start of the text.
    void position(int i, int* line, int* column) const {
        int l = 1, c = 0;
        for (int k = 0; k < i; ++k) {
            const int ch = at(k);
            if (ch == '\n' && k > 0 && at(k - 1) == '\r') continue;
            if (ch == '\n' || ch == '\r') {
                ++l;
                c = 0;
            } else {
                ++c;
            }
        }
        *line = l;
        *column = c + 1;
    }
};

int failRaw(const RawText& t, int i, int code, const char* arg = nullptr, const char* arg2 = nullptr) {
    if (t.parser->ErrorCode) return 0;  // the reader failed on the way
    int line, column;
    t.position(i, &line, &column);
    return failAt(t.parser, line, column, code, arg, arg2);
}

// Sets an encoding by name, after the alias callback. Returns 1, or 0 with the error recorded.
int setEncoding(LPXMLPARSER parser, const RawText* t, int i, const char* name) {
    if (parser->encodingAliasHandler)
        if (const char* alias = parser->encodingAliasHandler(parser->UserData, name)) name = alias;
    char stored[sizeof(parser->reader->encname)];
    std::memcpy(stored, parser->reader->encname, sizeof(stored));
    const int status = BufferedIStream_SetEncoding(parser->reader, name);
    if (status == 0) return 1;
    if (!t) {
        const int code = status == BIS_ERR_SWITCH ? XMLERR_ENCODING_SWITCH : XMLERR_UNSUPPORTED_ENCODING;
        return status == BIS_ERR_SWITCH ? failAt(parser, 1, 1, code, stored, name) : failAt(parser, 1, 1, code, name);
    }
    if (status == BIS_ERR_SWITCH) return failRaw(*t, i, XMLERR_ENCODING_SWITCH, stored, name);
    return failRaw(*t, i, XMLERR_UNSUPPORTED_ENCODING, name);
}

bool isAsciiSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Skips whitespace from *i; true when there was any.
bool skipPrologSpace(const RawText& t, int* i) {
    const int start = *i;
    while (isAsciiSpace(t.at(*i))) ++*i;
    return *i > start;
}

bool matchWord(const RawText& t, int* i, const char* word) {
    for (int k = 0; word[k]; ++k)
        if (t.at(*i + k) != word[k]) return false;
    *i += static_cast<int>(std::strlen(word));
    return true;
}

// Reads name = "value" (value into `out`, at most 63 characters kept). The name is already
// matched. Returns false at the first character out of place, leaving *i on it.
bool readPseudoAttribute(const RawText& t, int* i, char* out, int outSize) {
    skipPrologSpace(t, i);
    if (t.at(*i) != '=') return false;
    ++*i;
    skipPrologSpace(t, i);
    const int quote = t.at(*i);
    if (quote != '"' && quote != '\'') return false;
    ++*i;
    int n = 0;
    for (;;) {
        const int c = t.at(*i);
        if (c == quote) break;
        if (c < 0 || c == '<' || c == '&') return false;
        if (n < outSize - 1) out[n++] = static_cast<char>(c);
        ++*i;
    }
    out[n] = '\0';
    ++*i;
    return true;
}

bool isEncodingName(const char* s) {
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!alpha(s[0])) return false;
    for (const char* p = s + 1; *p; ++p)
        if (!alpha(*p) && !(*p >= '0' && *p <= '9') && *p != '.' && *p != '_' && *p != '-') return false;
    return true;
}

// Parses "<?xml ... ?>" at character 0 of `t`. `encodingRequired`: the document is in a wide
// encoding and must name it. Stores the length in characters in *length. Returns 1 or 0.
int parseXmlDeclaration(LPXMLPARSER parser, const RawText& t, bool encodingRequired, int* length) {
    char version[64] = "", encoding[64] = "", standalone[64] = "";
    bool hasEncoding = false, hasStandalone = false;
    int i = 5;  // past "<?xml"
    skipPrologSpace(t, &i);
    if (!matchWord(t, &i, "version") || !readPseudoAttribute(t, &i, version, sizeof(version)) ||
        std::strcmp(version, "1.0") != 0)
        return failRaw(t, i, XMLERR_INVALID_DECLARATION, "XML");
    bool space = skipPrologSpace(t, &i);
    if (space && t.at(i) == 'e') {
        const int at = i;
        if (!matchWord(t, &i, "encoding") || !readPseudoAttribute(t, &i, encoding, sizeof(encoding)) ||
            !isEncodingName(encoding))
            return failRaw(t, i > at ? i : at, XMLERR_INVALID_DECLARATION, "XML");
        hasEncoding = true;
        space = skipPrologSpace(t, &i);
    }
    if (space && t.at(i) == 's') {
        if (!matchWord(t, &i, "standalone") || !readPseudoAttribute(t, &i, standalone, sizeof(standalone)) ||
            (std::strcmp(standalone, "yes") != 0 && std::strcmp(standalone, "no") != 0))
            return failRaw(t, i, XMLERR_INVALID_DECLARATION, "XML");
        hasStandalone = true;
        skipPrologSpace(t, &i);
    }
    if (!matchWord(t, &i, "?>")) return failRaw(t, i, XMLERR_INVALID_DECLARATION, "XML");
    if (encodingRequired && !hasEncoding) return failRaw(t, 0, XMLERR_EXPECTED, "EncodingDecl");
    if (hasEncoding && !setEncoding(parser, &t, 0, encoding)) return 0;
    *length = i;
    if (parser->xmlDeclHandler &&
        !checkCallback(parser, parser->xmlDeclHandler(parser->UserData, version, hasEncoding ? encoding : nullptr,
                                                      hasStandalone ? standalone : nullptr)))
        return 0;
    return 1;
}

}  // namespace

int parseProlog(LPXMLPARSER parser, const char* encoding) {
    BUFFEREDISTREAM* r = parser->reader;
    XMLRUNTIME* rt = parser->runtime;
    if (encoding && !setEncoding(parser, nullptr, 0, encoding)) return 0;

    const int status = BufferedIStream_PeekRaw(r, 4);
    if (status < 0) return failReader(parser, status);
    const int have = r->inlen - r->inpos;
    const unsigned char* b = r->inbuf + r->inpos;
    auto starts = [&](std::initializer_list<int> bytes) {
        if (static_cast<int>(bytes.size()) > have) return false;
        int k = 0;
        for (int v : bytes)
            if (b[k++] != v) return false;
        return true;
    };

    RawText text{parser, 0, 1, false};
    bool wide = false;
    if (starts({0xEF, 0xBB, 0xBF})) {
        text.base = 3;
        if (!setEncoding(parser, nullptr, 0, "UTF-8")) return 0;
    } else if (starts({0x00, 0x00, 0xFE, 0xFF}) || starts({0xFF, 0xFE, 0x00, 0x00})) {
        return setEncoding(parser, nullptr, 0, "UCS-4");
    } else if (starts({0xFE, 0xFF}) || starts({0xFF, 0xFE})) {
        return setEncoding(parser, nullptr, 0, "UTF-16");
    } else {
        // Without a mark, a document whose first character, '<' or white space, stands in a two- or
        // four-byte unit is in that width (the four-byte forms first: they begin as the two-byte
        // ones do). Whatever it starts with, such a document must then declare its encoding.
        for (const RawText& units : {RawText{parser, 0, 4, true}, RawText{parser, 0, 4, false},
                                     RawText{parser, 0, 2, true}, RawText{parser, 0, 2, false}}) {
            const int first = units.at(0);
            if (first == '<' || isAsciiSpace(first)) {
                text = units;
                wide = true;
                break;
            }
        }
        if (parser->ErrorCode) return 0;
    }

    int length = 0;
    int tmp = 0;
    const bool hasDeclaration = matchWord(text, &tmp, "<?xml") && isAsciiSpace(text.at(5));
    if (parser->ErrorCode) return 0;
    if (hasDeclaration) {
        if (!parseXmlDeclaration(parser, text, wide, &length)) return 0;
    } else if (wide) {
        return failRaw(text, 0, XMLERR_EXPECTED, "EncodingDecl");
    }

    // Continue after the declaration; its characters count for line and column numbers.
    text.position(length, &rt->line, &rt->column);
    rt->column -= 1;
    rt->pendingCR = length > 0 && text.at(length - 1) == '\r';
    r->inpos += text.base + length * text.width;
    return 1;
}

}  // namespace gw
