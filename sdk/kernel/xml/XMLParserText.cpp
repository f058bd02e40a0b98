// Character data: text runs between markup, references, and the character checks the other steps
// share. The text scan is the parser's hot path: a table lookup per byte, no copy unless the run
// needs rewriting (references, carriage returns) and one callback per run.

#include <array>
#include <cstring>

#include "platform/foundation/TextCodec.h"
#include "sdk/kernel/xml/XMLParserInternal.h"

namespace gw {
namespace {

constexpr std::array<uint8_t, 256> makeTextClass() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint8_t k = TC_PLAIN;
        if (c < 0x20) k = TC_ILLEGAL;
        else if (c >= 0x80 && c < 0xC0) k = TC_ILLEGAL;
        else if (c >= 0xC0 && c < 0xE0) k = TC_LEAD2;
        else if (c >= 0xE0) k = TC_LEAD;
        t[static_cast<size_t>(c)] = k;
    }
    t[' '] = t['\t'] = t['\n'] = TC_WS;
    t['\r'] = TC_CR;
    t['<'] = TC_LT;
    t['&'] = TC_AMP;
    t[']'] = TC_RSQB;
    return t;
}

// Letters, digits and the punctuation allowed in names, for the ASCII fast path: 2 may start a
// name, 1 may only continue one.
constexpr std::array<uint8_t, 128> makeAsciiName() {
    std::array<uint8_t, 128> t{};
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<size_t>(c)] = 2;
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<size_t>(c)] = 2;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<size_t>(c)] = 1;
    t['_'] = t[':'] = 2;
    t['.'] = t['-'] = 1;
    return t;
}
constexpr std::array<uint8_t, 128> kAsciiName = makeAsciiName();

constexpr int kSplitAt = 4091;

struct Predefined {
    const char* name;
    int length;
    char value;
};
constexpr Predefined kPredefined[] = {{"lt", 2, '<'}, {"gt", 2, '>'}, {"amp", 3, '&'}, {"apos", 4, '\''}, {"quot", 4, '"'}};

}  // namespace

constinit const std::array<uint8_t, 256> kTextClass = makeTextClass();

uint32_t decodeUtf8(const unsigned char* p, int* len) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        *len = 1;
        return c;
    }
    int n;
    uint32_t value;
    if (c < 0xE0) { n = 2; value = c & 0x1F; }
    else if (c < 0xF0) { n = 3; value = c & 0x0F; }
    else if (c < 0xF8) { n = 4; value = c & 0x07; }
    else if (c < 0xFC) { n = 5; value = c & 0x03; }
    else { n = 6; value = c & 0x01; }
    for (int i = 1; i < n; ++i) value = (value << 6) | (p[i] & 0x3F);
    *len = n;
    return value;
}

int appendUtf8(XMLSTRINGBUF* sbuf, uint32_t c) {
    char bytes[4];
    int n;
    if (c < 0x80) { bytes[0] = static_cast<char>(c); n = 1; }
    else if (c < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        n = 2;
    } else if (c < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        n = 3;
    } else {
        bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        n = 4;
    }
    return XMLStringbuf_Append(sbuf, bytes, n) != nullptr;
}

const unsigned char* findIllegalChar(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c < 0x80) { ++p; continue; }
        if (c < 0x80) {
            if (c != '\t' && c != '\n' && c != '\r') return p;
            ++p;
            continue;
        }
        int n;
        if (!isLegalChar(decodeUtf8(p, &n))) return p;
        p += n;
    }
    return nullptr;
}

const unsigned char* scanName(const unsigned char* p, const unsigned char* limit) {
    bool first = true;
    while (p < limit) {
        const unsigned char c = *p;
        int n = 1;
        bool ok;
        if (c < 0x80) {
            ok = first ? kAsciiName[c] == 2 : kAsciiName[c] != 0;
        } else {
            const uint32_t cp = decodeUtf8(p, &n);
            ok = first ? XMLIsNameStartChar(cp) : XMLIsNameChar(cp);
        }
        if (!ok) break;
        p += n;
        first = false;
    }
    return p;
}

int parseReference(LPXMLPARSER parser, int* offset, int limitOffset, int atEnd, XMLSTRINGBUF* out) {
    BUFFEREDISTREAM* r = parser->reader;
    const unsigned char* amp = r->buf + *offset;
    const unsigned char* limit = r->buf + limitOffset;
    const unsigned char* p = amp + 1;
    auto needMore = [&](const unsigned char* at, int code, const char* arg) {
        if (at >= limit) return atEnd ? fail(parser, limit, XMLERR_EXPECTED, ";") : -1;
        return arg ? fail(parser, at, code, arg) : fail(parser, at, code);
    };
    if (p < limit && *p == '#') {
        ++p;
        const bool hex = p < limit && *p == 'x';
        if (hex) ++p;
        const unsigned char* digits = p;
        uint32_t value = 0;
        for (; p < limit; ++p) {
            const int d = hex ? TextCodec::hexDigitValue(static_cast<char>(*p)) : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
            if (d < 0) break;
            value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            if (value > 0x10FFFF) value = 0x110000;  // stays out of range, never overflows
        }
        if (p >= limit) return needMore(p, 0, nullptr);
        if (p == digits || *p != ';') return fail(parser, p, XMLERR_INVALID_TOKEN);
        if (!isLegalChar(value)) return fail(parser, amp, XMLERR_ILLEGAL_CHARACTER);
        if (!appendUtf8(out, value)) return fail(parser, amp, XMLERR_MEMORY);
        *offset = static_cast<int>(p + 1 - r->buf);
        return 1;
    }
    const unsigned char* name = p;
    p = scanName(p, limit);
    if (p >= limit) return needMore(p, 0, nullptr);
    if (p == name) return fail(parser, p, XMLERR_INVALID_NAME);
    if (*p != ';') return fail(parser, p, XMLERR_INVALID_TOKEN);
    const int length = static_cast<int>(p - name);
    bool done = false;
    for (const Predefined& e : kPredefined) {
        if (e.length == length && std::memcmp(name, e.name, static_cast<size_t>(length)) == 0) {
            if (!XMLStringbuf_AppendCh(out, e.value)) return fail(parser, amp, XMLERR_MEMORY);
            done = true;
            break;
        }
    }
    // Entities are never declared here, so any other reference stays as written.
    if (!done && !XMLStringbuf_Append(out, reinterpret_cast<const char*>(amp), length + 2))
        return fail(parser, amp, XMLERR_MEMORY);
    *offset = static_cast<int>(p + 1 - r->buf);
    return 1;
}

int parseText(LPXMLPARSER parser) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;

    const bool inside = rt->tagstack->length > 0;
    int runStart = r->pos;  // first byte of the run
    int start = r->pos;     // first byte not yet copied to textbuf (while copying)
    bool copying = false;   // the run is being assembled in textbuf because it needed rewriting
    bool allSpace = true;
    int off = r->pos;       // scan position
    rt->textbuf.len = 0;

    // Inline at each use: as a call of its own it would keep the scan's state in memory.
    auto deliver = [&](int endOffset) __attribute__((always_inline)) -> int {
        const char* data = nullptr;
        int length = 0;
        if (copying) {
            if (!XMLStringbuf_Append(&rt->textbuf, reinterpret_cast<const char*>(r->buf + start), endOffset - start))
                return fail(parser, r->buf + endOffset, XMLERR_MEMORY);
            data = rt->textbuf.str;
            length = rt->textbuf.len;
        } else if (endOffset > runStart) {
            data = reinterpret_cast<const char*>(r->buf + runStart);
            length = endOffset - runStart;
        }
        if (length > 0 && inside) {
            XML_CHARACTERS_HANDLER handler = allSpace ? parser->ignorableWhitespaceHandler : parser->charactersHandler;
            if (handler && !checkCallback(parser, handler(parser->UserData, data, length))) return 0;
        }
        rt->textbuf.len = 0;
        copying = false;
        allSpace = true;
        start = runStart = endOffset;
        return 1;
    };
    // Copies the run up to `at` into textbuf: from here on the run is rewritten.
    auto flushTo = [&](int at) __attribute__((always_inline)) -> int {
        if (at > start &&
            !XMLStringbuf_Append(&rt->textbuf, reinterpret_cast<const char*>(r->buf + start), at - start))
            return fail(parser, r->buf + at, XMLERR_MEMORY);
        copying = true;
        start = at;
        return 1;
    };

    for (;;) {
        if (r->buf) {
            const unsigned char* p = r->buf + off;
            const unsigned char* end = r->buf + r->pos + r->bytesavail;
            // The zero byte after the data stops these loops at the end.
            if (allSpace) {
                while (kTextClass[*p] == TC_WS) ++p;
                const uint8_t k = kTextClass[*p];
                if (p < end && (k == TC_PLAIN || k == TC_LEAD2 || k == TC_LEAD || k == TC_AMP || k == TC_RSQB)) {
                    if (!inside) return fail(parser, p, XMLERR_INVALID_AT_TOP_LEVEL);
                    allSpace = false;
                }
            }
            if (!allSpace) {
                for (;;) {
                    const uint8_t k = kTextClass[*p];
                    if (k <= TC_WS) ++p;
                    else if (k == TC_LEAD2) p += 2;
                    else break;
                }
            }
            off = static_cast<int>(p - r->buf);
            if (p < end) {
                switch (kTextClass[*p]) {
                    case TC_LT:
                        moveTo(r, off);
                        if (!deliver(off)) return 0;
                        // After a run, what lies before it goes once it outgrows what is kept.
                        dropConsumed(parser);
                        return 1;
                    case TC_CR:
                        if (p + 1 >= end && !rt->atEnd) break;  // must see whether a line feed follows
                        if (!flushTo(off) || !XMLStringbuf_AppendCh(&rt->textbuf, '\n'))
                            return fail(parser, p, XMLERR_MEMORY);
                        off = start = off + ((p + 1 < end && p[1] == '\n') ? 2 : 1);
                        continue;
                    case TC_AMP: {
                        if (!flushTo(off)) return 0;
                        int next = off;
                        const int result =
                            parseReference(parser, &next, r->pos + r->bytesavail, rt->atEnd, &rt->textbuf);
                        if (result == 0) return 0;
                        if (result < 0) break;  // the reference is cut: read more
                        off = start = next;
                        continue;
                    }
                    case TC_RSQB:
                        if (p + 2 >= end && !rt->atEnd) break;
                        if (p + 2 < end && p[1] == ']' && p[2] == '>') return fail(parser, p, XMLERR_INVALID_TOKEN);
                        ++off;
                        continue;
                    case TC_LEAD: {
                        int n;
                        if (!isLegalChar(decodeUtf8(p, &n))) return fail(parser, p, XMLERR_ILLEGAL_CHARACTER);
                        off += n;
                        continue;
                    }
                    default:
                        return fail(parser, p, XMLERR_ILLEGAL_CHARACTER);
                }
            }
        }
        // Out of data, or a construct at `off` is cut. Long runs may go out in pieces.
        if ((parser->XMLFlags & XMLFLAG_SPLIT_TEXT) && inside && !allSpace && off > start &&
            (copying ? rt->textbuf.len + off - start : off - runStart) >= kSplitAt) {
            if (!deliver(off)) return 0;
        }
        if (rt->atEnd) {
            moveTo(r, off);
            return deliver(off);
        }
        // Ask for twice what is already waiting past `off`, so that a long cut construct is rescanned
        // only a logarithmic number of times.
        const int waiting = r->pos + r->bytesavail - off;
        const int status = ensureBytes(parser, off, waiting > 0 ? 2 * waiting + 1 : 1);
        if (status < 0) return 0;
        if (status == BIS_EOF) rt->atEnd = 1;
    }
}

}  // namespace gw
