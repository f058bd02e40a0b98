#pragma once
// The parser's private state and the helpers its source files share. Not for users of the parser.

#include <array>
#include <cstdint>

#include "sdk/kernel/xml/XMLNameChars.h"
#include "sdk/kernel/xml/XMLParser.h"

namespace gw {

// One open element on the tag stack.
struct XMLTAG {
    char* qname;
    const char* uri;        // owned by a namespace table in force while the element is open, or static
    char* localName;        // inside qname
    char* prefix;           // "" when none
    LPXMLHTABLE prevScope;  // the namespace table in force before the element
    LPXMLHTABLE scope;      // the element's own declarations (chained to prevScope), else null
    XMLSTRINGBUF nameBuf;   // holds qname and prefix
};

struct XMLRUNTIME {
    LPXMLVECTOR tagstack;   // XMLTAG, innermost last
    LPXMLVECTOR atts;       // XMLRUNTIMEATT of the current start tag
    LPXMLHTABLE attNames;   // qualified names of the current start tag (borrowed keys)
    LPXMLHTABLE nsScope;    // innermost namespace table (prefix, "" for the default, to URI); may be null
    XMLSTRINGBUF textbuf;   // a text run, comment, CDATA section or instruction being assembled
    XMLSTRINGBUF atttext;   // the names and values of the current start tag's attributes, one after another
    LPXMLPOOL pool;         // 128-byte blocks for tag names

    int started;            // the reader was set up: positions are meaningful
    int atEnd;              // the input is exhausted
    int seenDoctype;
    int rootClosed;         // the document element has ended

    // Position of `counted` (an offset in the reader's buffer), for line and column numbers.
    int line;
    int column;             // characters before `counted` on its line
    int pendingCR;          // the last counted byte was a carriage return
    int counted;
};

// Text character classes of UTF-8 bytes (kTextClass).
enum : uint8_t {
    TC_PLAIN = 0,   // ASCII that needs nothing
    TC_WS = 1,      // space, tab, line feed
    TC_LEAD2 = 2,   // lead of a two-byte sequence: always a legal character
    TC_LT = 3,
    TC_AMP = 4,
    TC_CR = 5,
    TC_RSQB = 6,
    TC_LEAD = 7,    // lead of a three- to six-byte sequence: check the code point
    TC_ILLEGAL = 8, // C0 controls, the zero byte (also the end-of-data sentinel), stray continuation bytes
};
extern const std::array<uint8_t, 256> kTextClass;

// Moves the reader's read position to buffer offset `offset` (within the available data).
inline void moveTo(BUFFEREDISTREAM* r, int offset) {
    r->bytesavail -= offset - r->pos;
    r->pos = offset;
}

inline bool isXmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Decodes the (already validated) UTF-8 sequence at `p`; stores its length in *len.
uint32_t decodeUtf8(const unsigned char* p, int* len);
// True for the characters XML allows in a document.
inline bool isLegalChar(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}
// Appends the UTF-8 form of `c` (a legal character); 0 when memory runs out.
int appendUtf8(XMLSTRINGBUF* sbuf, uint32_t c);
// The first illegal character in [p, end) (a validated UTF-8 range), or null.
const unsigned char* findIllegalChar(const unsigned char* p, const unsigned char* end);

// The end of the name starting at p (not past `limit`): the first byte that cannot continue it.
// Returns p itself when the first character cannot start a name.
const unsigned char* scanName(const unsigned char* p, const unsigned char* limit);

// --- the parser's steps (one file each) ---

// Errors: records code, message, position (at `at`, a pointer into the reader's buffer; null for the
// read position) and calls the error callback. Returns 0 so that callers can `return fail(...)`.
int fail(LPXMLPARSER parser, const unsigned char* at, int code, ...);
// Records an error at an explicit line and column.
int failAt(LPXMLPARSER parser, int line, int column, int code, ...);
// Maps a reader status (BIS_ERR_*) to the parser's error at the end of the available data.
int failReader(LPXMLPARSER parser, int status);
// The line and column of buffer offset `offset` (at or after the counted position).
void positionOf(LPXMLPARSER parser, int offset, int* line, int* column);
// Once more than a thousand consumed bytes lie before the read position, counts lines up to it
// and drops them from the buffer.
void dropConsumed(LPXMLPARSER parser);
// Runs a callback's result through the abort rule; 0 after recording XMLERR_ABORTED.
int checkCallback(LPXMLPARSER parser, int result);
// Makes `count` bytes available from buffer offset `offset`. Returns 0, BIS_EOF or an error already
// recorded as the parser's (then the caller returns 0: check parser->ErrorCode).
// May return 0 with fewer bytes when the reader failed after delivering some: the fault is reported
// by a later call, once the bytes before it are used up. Callers re-check what is available.
int ensureBytes(LPXMLPARSER parser, int offset, int count);
// Makes `count` bytes available from `offset`: 1 when they are, 0 when the input ends first (atEnd
// is set), -1 on an error (recorded).
int needBytes(LPXMLPARSER parser, int offset, int count);

// Encoding detection and the XML declaration; 1 to go on, 0 on error.
int parseProlog(LPXMLPARSER parser, const char* encoding);
// A text run up to the next '<' or the end of input; 1 to go on, 0 on error.
int parseText(LPXMLPARSER parser);
// Replaces the reference at buffer offset *offset ('&') within [.., limit) and appends it to `out`,
// moving *offset past it. `atEnd`: limit is the end of the input, not of the data read so far.
// Returns 1, 0 on error, or -1 when more data is needed (nothing consumed).
int parseReference(LPXMLPARSER parser, int* offset, int limitOffset, int atEnd, XMLSTRINGBUF* out);
// Markup at the read position ('<'); 1 to go on, 0 on error.
int parseMarkup(LPXMLPARSER parser);
int parseStartTag(LPXMLPARSER parser);
int parseEndTag(LPXMLPARSER parser);
// Frees open tags and namespace tables after a parse.
void releaseTags(LPXMLPARSER parser);
// Finds the '>' that ends a tag starting at the read position, outside quoted values; loads data
// as needed. Stores its offset (or the end of the input when there is none) in *gtOffset and
// whether it was found in *found. Returns 1, 0 on error.
int findTagEnd(LPXMLPARSER parser, int* gtOffset, int* found);

}  // namespace gw
