// Markup other than tags: comments, processing instructions, CDATA sections and the document type
// declaration, and the dispatch on what follows a '<'.

#include <cstring>
#include <strings.h>

#include "sdk/kernel/xml/XMLParserInternal.h"

namespace gw {
namespace {

// Finds `term` at or after buffer offset `from`, loading data as needed. Stores the offset of its
// first byte (or the end of the input) in *at and whether it was found in *found. Returns 1, 0 on
// error.
int findTerminator(LPXMLPARSER parser, const char* term, int from, int* at, int* found) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    const int length = static_cast<int>(std::strlen(term));
    int off = from;
    for (;;) {
        // These pointers are rebuilt on every pass, since loading more data can change the buffer
        // and the amount available. Between passes, progress is held only as the offset `off`.
        const unsigned char* end = r->buf + r->pos + r->bytesavail;
        const unsigned char* p = r->buf + off;
        while (end - p >= length) {
            // The search covers only positions where the whole terminator still fits, so the
            // memcmp below cannot read past the loaded data.
            const void* hit = std::memchr(p, term[0], static_cast<size_t>(end - p - length + 1));
            if (!hit) {
                // Keeps the last length - 1 bytes for the next pass, because a terminator may be
                // split across two loads. With "]]>" and "a]]" loaded, only 'a' is ruled out and
                // the scan resumes at the first ']'.
                p = end - length + 1;
                break;
            }
            p = static_cast<const unsigned char*>(hit);
            if (std::memcmp(p, term, static_cast<size_t>(length)) == 0) {
                *at = static_cast<int>(p - r->buf);
                *found = 1;
                return 1;
            }
            ++p;
        }
        off = static_cast<int>(p - r->buf);
        if (rt->atEnd) {
            *at = static_cast<int>(end - r->buf);
            *found = 0;
            return 1;
        }
        // Asking for one byte more than is buffered forces progress on each pass.
        const int status = ensureBytes(parser, r->pos, r->bytesavail + 1);
        if (status < 0) return 0;
        // The end of input does not return at once: one more pass scans whatever the last load
        // brought, and then the atEnd test above reports "not found".
        if (status == BIS_EOF) rt->atEnd = 1;
    }
}

// Makes `count` bytes available at the read position; false when the input ends first (or on an
// error, then recorded).
bool have(LPXMLPARSER parser, int count) { return needBytes(parser, parser->reader->pos, count) == 1; }

// False can mean a mismatch, input that is too short or a reader error. A caller that has run out
// of alternatives must look at ErrorCode to tell these apart.
bool startsWith(LPXMLPARSER parser, const char* s) {
    const int n = static_cast<int>(std::strlen(s));
    return have(parser, n) && std::memcmp(parser->reader->buf + parser->reader->pos, s, static_cast<size_t>(n)) == 0;
}

// Checks the characters of [from, to) and hands them, line ends normalised, to `handler` (may be
// null). Returns 1, 0 on error.
int deliver(LPXMLPARSER parser, XML_CHARACTERS_HANDLER handler, int from, int to) {
    BUFFEREDISTREAM* r = parser->reader;
    XMLRUNTIME* rt = parser->runtime;
    const unsigned char* p = r->buf + from;
    const unsigned char* end = r->buf + to;
    // The whole range is checked before the handler runs, so a handler does not receive the part
    // before a bad character. The check also applies when no handler is set.
    if (const unsigned char* bad = findIllegalChar(p, end)) return fail(parser, bad, XMLERR_ILLEGAL_CHARACTER);
    if (!handler) return 1;
    const char* data = reinterpret_cast<const char*>(p);
    int length = to - from;
    // Without a carriage return the handler gets a pointer straight into the read buffer, with no
    // copy. That text is not zero-terminated, so the length must be honoured.
    if (std::memchr(p, '\r', static_cast<size_t>(length))) {
        rt->textbuf.len = 0;
        for (; p < end; ++p) {
            // The CR of a CR LF pair is dropped and its LF copied on the next turn, while a lone
            // CR becomes LF. The six bytes "a\r\nb\rc" are delivered as the five of "a\nb\nc".
            if (*p == '\r' && p + 1 < end && p[1] == '\n') continue;
            if (!XMLStringbuf_AppendCh(&rt->textbuf, *p == '\r' ? '\n' : static_cast<char>(*p)))
                return fail(parser, p, XMLERR_MEMORY);
        }
        data = rt->textbuf.str;
        length = rt->textbuf.len;
    }
    return checkCallback(parser, handler(parser->UserData, data, length));
}

// Finds the first "--" after the opening and insists that '>' follows it, then delivers the text
// between. An empty comment still reaches the handler, with length 0.
int parseComment(LPXMLPARSER parser) {
    BUFFEREDISTREAM* r = parser->reader;
    // Skips "<!--" so that its own dashes cannot serve as the end: in "<!-->" the '>' is already
    // comment text.
    const int from = r->pos + 4;
    int at, found;
    if (!findTerminator(parser, "--", from, &at, &found)) return 0;
    if (!found) return fail(parser, r->buf + at, XMLERR_EXPECTED, "-->");
    // "--" must end the comment.
    const int more = needBytes(parser, at, 3);
    if (more < 0) return 0;
    if (more == 0) return fail(parser, r->buf + r->pos + r->bytesavail, XMLERR_EXPECTED, "-->");
    // Both "a--b" and a comment closed by "--->" fail here, because the first "--" found is not
    // followed directly by '>'.
    if (r->buf[at + 2] != '>') return fail(parser, r->buf + at, XMLERR_INVALID_TOKEN);
    if (!deliver(parser, parser->commentHandler, from, at)) return 0;
    moveTo(r, at + 3);
    return 1;
}

// Locates "]]>" before making any callback, so an unterminated section produces none. An illegal
// character, however, is only noticed by deliver, after the start callback has run.
int parseCData(LPXMLPARSER parser) {
    BUFFEREDISTREAM* r = parser->reader;
    // Character data needs an open element, so a section before the root tag or after its end is
    // refused.
    if (parser->runtime->tagstack->length == 0) return fail(parser, r->buf + r->pos, XMLERR_INVALID_AT_TOP_LEVEL);
    const int from = r->pos + 9;
    int at, found;
    if (!findTerminator(parser, "]]>", from, &at, &found)) return 0;
    if (!found) return fail(parser, r->buf + at, XMLERR_EXPECTED, "]]>");
    if (parser->startCDATAHandler && !checkCallback(parser, parser->startCDATAHandler(parser->UserData))) return 0;
    // An empty section gives the start and end callbacks with no characters callback in between.
    if (at > from && !deliver(parser, parser->charactersHandler, from, at)) return 0;
    moveTo(r, at + 3);
    if (parser->endCDATAHandler && !checkCallback(parser, parser->endCDATAHandler(parser->UserData))) return 0;
    return 1;
}

// Bounds the instruction by its "?>", validates the target name and passes target and data to the
// handler as two strings that share the text buffer.
int parseProcessingInstruction(LPXMLPARSER parser) {
    BUFFEREDISTREAM* r = parser->reader;
    XMLRUNTIME* rt = parser->runtime;
    int at, found;
    if (!findTerminator(parser, "?>", r->pos + 2, &at, &found)) return 0;
    const unsigned char* limit = r->buf + at;
    const unsigned char* target = r->buf + r->pos + 2;
    const unsigned char* p = scanName(target, limit);
    if (p == target) {
        if (p >= limit && !found) return fail(parser, limit, XMLERR_EXPECTED, "?>");
        return fail(parser, p, XMLERR_INVALID_NAME);
    }
    const int targetLength = static_cast<int>(p - target);
    // The target "xml" is refused in any letter case, since parseProlog has already consumed a
    // genuine declaration. Only the exact three letters count, so "xml-stylesheet" passes.
    if (targetLength == 3 && strncasecmp(reinterpret_cast<const char*>(target), "xml", 3) == 0)
        return fail(parser, target, XMLERR_INVALID_DECLARATION, "xml");
    if (p < limit && !isXmlSpace(*p)) return fail(parser, p, XMLERR_INVALID_NAME);
    // Tested only after the name checks, so a malformed target is reported in preference to the
    // missing "?>".
    if (!found) return fail(parser, limit, XMLERR_EXPECTED, "?>");
    while (p < limit && isXmlSpace(*p)) ++p;
    const int dataFrom = static_cast<int>(p - r->buf);
    if (const unsigned char* bad = findIllegalChar(p, limit)) return fail(parser, bad, XMLERR_ILLEGAL_CHARACTER);
    if (parser->processingInstructionHandler) {
        // "target\0data\0", line ends normalised in the data.
        rt->textbuf.len = 0;
        bool ok = XMLStringbuf_Append(&rt->textbuf, reinterpret_cast<const char*>(target), targetLength) &&
                  XMLStringbuf_AppendCh(&rt->textbuf, '\0');
        for (const unsigned char* q = r->buf + dataFrom; ok && q < limit; ++q) {
            if (*q == '\r' && q + 1 < limit && q[1] == '\n') continue;
            ok = XMLStringbuf_AppendCh(&rt->textbuf, *q == '\r' ? '\n' : static_cast<char>(*q)) != nullptr;
        }
        if (!ok || !XMLStringbuf_ToString(&rt->textbuf)) return fail(parser, target, XMLERR_MEMORY);
        // The pointer is taken after the last append, because growing the buffer may move its
        // text. For target "a" and data "b" the buffer holds "a\0b\0" and the data starts at text
        // + 2.
        const char* text = rt->textbuf.str;
        if (!checkCallback(parser, parser->processingInstructionHandler(parser->UserData, text, text + targetLength + 1)))
            return 0;
    }
    moveTo(r, at + 2);
    return 1;
}

// Reads a quoted literal at *p into the text buffer at the current length, zero-terminated;
// `pubid` restricts the characters. Returns the offset of the literal in textbuf, -1 on error.
int readLiteral(LPXMLPARSER parser, const unsigned char** p, const unsigned char* limit, bool atEnd, bool pubid) {
    XMLRUNTIME* rt = parser->runtime;
    const unsigned char* q = *p;
    if (q >= limit || (*q != '"' && *q != '\'')) {
        fail(parser, q, XMLERR_EXPECTED, "String");
        return -1;
    }
    const unsigned char quote = *q++;
    const unsigned char* start = q;
    while (q < limit && *q != quote) {
        if (pubid) {
            const unsigned char c = *q;
            // A tab is not accepted here, unlike space, CR and LF. The final `&& c` is needed
            // because strchr also matches the string's terminating zero, which would let a zero
            // byte through.
            const bool ok = c == ' ' || c == '\r' || c == '\n' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || (c != quote && std::strchr("-'()+,./:=?;!*#@$_%", c) && c);
            if (!ok) {
                fail(parser, q, XMLERR_INVALID_TOKEN);
                return -1;
            }
        }
        ++q;
    }
    if (q >= limit) {
        const char term[2] = {static_cast<char>(quote), 0};
        fail(parser, limit, atEnd ? XMLERR_EXPECTED : XMLERR_INVALID_TOKEN, term);
        return -1;
    }
    if (const unsigned char* bad = findIllegalChar(start, q)) {
        fail(parser, bad, XMLERR_ILLEGAL_CHARACTER);
        return -1;
    }
    // Line ends become line feeds; a public identifier's whitespace runs become single spaces,
    // trimmed at both ends, as it is compared.
    const int offset = rt->textbuf.len;
    bool ok = true;
    bool pendingSpace = false;
    for (const unsigned char* c = start; ok && c < q; ++c) {
        if (pubid && isXmlSpace(*c)) {
            // A space is only remembered once some text has been stored, which drops leading
            // whitespace; it is written when another character follows, which drops trailing
            // whitespace. "  a \n b " becomes "a b".
            pendingSpace = rt->textbuf.len > offset;
            continue;
        }
        if (pendingSpace) ok = XMLStringbuf_AppendCh(&rt->textbuf, ' ') != nullptr;
        pendingSpace = false;
        if (*c == '\r' && c + 1 < q && c[1] == '\n') continue;
        if (ok) ok = XMLStringbuf_AppendCh(&rt->textbuf, *c == '\r' ? '\n' : static_cast<char>(*c)) != nullptr;
    }
    if (!ok || !XMLStringbuf_AppendCh(&rt->textbuf, '\0')) {
        fail(parser, start, XMLERR_MEMORY);
        return -1;
    }
    *p = q + 1;
    return offset;
}

// Reads the name and the optional identifiers into the text buffer one after another, then reports
// them together. It must come before the root element, and only once.
int parseDoctype(LPXMLPARSER parser) {
    BUFFEREDISTREAM* r = parser->reader;
    XMLRUNTIME* rt = parser->runtime;
    if (rt->seenDoctype || parser->DocumentElement) return fail(parser, r->buf + r->pos, XMLERR_INVALID_TOKEN);
    rt->seenDoctype = 1;
    int gt, found;
    // Since findTagEnd ignores '>' inside quotes, a system identifier such as "a>b" does not cut
    // the declaration short.
    if (!findTagEnd(parser, &gt, &found)) return 0;
    const unsigned char* limit = r->buf + gt;
    const bool atEnd = !found;
    const unsigned char* p = r->buf + r->pos + 9;
    auto space = [&]() {
        const unsigned char* s = p;
        while (p < limit && isXmlSpace(*p)) ++p;
        return p > s;
    };
    if (!space()) return fail(parser, p, p >= limit && atEnd ? XMLERR_EXPECTED : XMLERR_WHITESPACE_REQUIRED, ">");
    const unsigned char* name = p;
    p = scanName(p, limit);
    if (p == name) return fail(parser, p, p >= limit && atEnd ? XMLERR_EXPECTED : XMLERR_INVALID_NAME, ">");
    // A '[' may touch the name, and is let through here to get its own error further down.
    if (p < limit && !isXmlSpace(*p) && *p != '[') return fail(parser, p, XMLERR_INVALID_NAME);
    rt->textbuf.len = 0;
    if (!XMLStringbuf_Append(&rt->textbuf, reinterpret_cast<const char*>(name), static_cast<int>(p - name)) ||
        !XMLStringbuf_AppendCh(&rt->textbuf, '\0'))
        return fail(parser, name, XMLERR_MEMORY);
    // Offsets into the text buffer, with -1 for an absent identifier, which the handler receives
    // as null. For name "a", public "p" and system "s.dtd" the buffer is "a\0p\0s.dtd\0", with
    // offsets 2 and 4.
    int publicId = -1, systemId = -1;
    const bool spaced = space();
    if (spaced && p < limit && *p != '[') {
        const char* word = reinterpret_cast<const char*>(p);
        const int left = static_cast<int>(limit - p);
        if (left >= 6 && std::strncmp(word, "PUBLIC", 6) == 0) {
            p += 6;
            if (!space()) return fail(parser, p, XMLERR_WHITESPACE_REQUIRED);
            if ((publicId = readLiteral(parser, &p, limit, atEnd, true)) < 0) return 0;
            // PUBLIC requires both literals with whitespace between them, while SYSTEM takes just
            // one.
            if (!space()) return fail(parser, p, XMLERR_WHITESPACE_REQUIRED);
            if ((systemId = readLiteral(parser, &p, limit, atEnd, false)) < 0) return 0;
        } else if (left >= 6 && std::strncmp(word, "SYSTEM", 6) == 0) {
            p += 6;
            if (!space()) return fail(parser, p, XMLERR_WHITESPACE_REQUIRED);
            if ((systemId = readLiteral(parser, &p, limit, atEnd, false)) < 0) return 0;
        } else {
            return fail(parser, p, XMLERR_EXPECTED, "PUBLIC or SYSTEM");
        }
        space();
    }
    // An internal subset is not read: its opening '[' ends the parse with an error.
    if (p < limit && *p == '[') return fail(parser, p, XMLERR_INVALID_DECLARATION, "doctype");
    if (p < limit) return fail(parser, p, XMLERR_INVALID_TOKEN);
    if (atEnd) return fail(parser, limit, XMLERR_EXPECTED, ">");
    if (parser->startDTDHandler) {
        const char* text = rt->textbuf.str;
        if (!checkCallback(parser, parser->startDTDHandler(parser->UserData, text, publicId >= 0 ? text + publicId : nullptr,
                                                           systemId >= 0 ? text + systemId : nullptr)))
            return 0;
    }
    moveTo(r, gt + 1);
    if (parser->endDTDHandler && !checkCallback(parser, parser->endDTDHandler(parser->UserData))) return 0;
    return 1;
}

}  // namespace

// Expects the read position on a '<' and picks the parser from the next character. The position is
// left on the '<', so each parser skips its own opening.
int parseMarkup(LPXMLPARSER parser) {
    BUFFEREDISTREAM* r = parser->reader;
    if (!have(parser, 2)) {
        // A reader error is already recorded and must not be replaced by the invalid token error,
        // which is for input ending right after '<'.
        if (parser->ErrorCode) return 0;
        return fail(parser, r->buf + r->pos + r->bytesavail, XMLERR_INVALID_TOKEN);
    }
    switch (r->buf[r->pos + 1]) {
        case '/': return parseEndTag(parser);
        case '?': return parseProcessingInstruction(parser);
        case '!':
            if (startsWith(parser, "<!--")) return parseComment(parser);
            if (startsWith(parser, "<![CDATA[")) return parseCData(parser);
            if (startsWith(parser, "<!DOCTYPE")) return parseDoctype(parser);
            // The failed comparisons above may have hidden a reader error, so that one is kept.
            if (parser->ErrorCode) return 0;
            return fail(parser, r->buf + r->pos, XMLERR_INVALID_TOKEN);
        // Anything else is treated as a tag name, so parseStartTag also reports bad starts such as
        // "< a".
        default: return parseStartTag(parser);
    }
}

}  // namespace gw
