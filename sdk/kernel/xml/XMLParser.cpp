#include "sdk/kernel/xml/XMLParser.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sdk/kernel/xml/XMLMemory.h"
#include "sdk/kernel/xml/XMLParserInternal.h"

namespace gw {
namespace {

// Message formats by error code.
const char* const kMessages[] = {
    "",
    "Out of memory",
    "Fatal error (code: %d)",
    "Invalid token",
    "Invalid name",
    "End tag '%s' was not expected here",
    "Reference to undefined entity '%s'",
    "Whitespace not allowed here",
    "Whitespace required",
    "Tag '%s' was not closed",
    "Expected '%s', found '%s'",
    "Expected '%s'",
    "Only one top level element is allowed",
    "Invalid at the top level of the document",
    "Undefined namespace prefix '%s'",
    "Duplicate attribute '%s'",
    "Encoding error",
    "Unsupported encoding '%s'",
    "Invalid %s declaration",
    "Invalid value for attribute '%s'",
    "Parsing aborted",
    "Illegal character",
    "Recursive reference in entity '%s'",
    "I/O error",
    "Switch from encoding '%s' to '%s' is not supported",
    "Elements nested deeper than %d levels",
    "More than %d attributes in one tag",
};

// Bytes asked of the input at a time.
constexpr int kBlockSize = 512;
// Consumed bytes kept before the read position until they are dropped (and the rest moved down):
// the buffer stays near the size of the longest text run or tag.
constexpr int kKeepConsumed = 1000;

void countBytes(XMLRUNTIME* rt, const unsigned char* p, const unsigned char* end, int* line, int* column,
                int* pendingCR) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto anyZero = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    // The high bit of each byte of x that is zero, and of no other.
    auto exactZeros = [](uint64_t x) { return ~(((x & ~kHighs) + ~kHighs) | x | ~kHighs); };
    for (;;) {
        // Eight bytes at a time while they hold no line break: each byte that starts a character
        // (every byte but 10xxxxxx) is one column.
        while (end - p >= 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            if (anyZero(v ^ (kOnes * '\r'))) break;
            if (anyZero(v ^ (kOnes * '\n'))) {
                // Line feeds without carriage returns: count them, then the columns after the last.
                if (*pendingCR) break;
                // One bit a line feed, at the top of its byte; moved to the bottom, the
                // multiplication sums them as it does the continuation bytes below (no popcount
                // call: the build targets processors without the instruction).
                const uint64_t lf = exactZeros(v ^ (kOnes * '\n'));
                *line += static_cast<int>(((lf >> 7) * kOnes) >> 56);
                const int after = __builtin_clzll(lf) / 8;  // bytes after the last line feed
                const uint64_t rest = after ? v >> (64 - 8 * after) : 0;
                const uint64_t continuation = (rest & kHighs & ~(rest << 1)) >> 7;
                *column = after - static_cast<int>((continuation * kOnes) >> 56);
                p += 8;
                continue;
            }
            // One bit a continuation byte, at the bottom of its byte; the multiplication sums the eight.
            const uint64_t continuation = (v & kHighs & ~(v << 1)) >> 7;
            *column += 8 - static_cast<int>((continuation * kOnes) >> 56);
            *pendingCR = 0;
            p += 8;
        }
        if (p >= end) break;
        const unsigned char c = *p++;
        if (c == '\n') {
            if (!*pendingCR) {
                ++*line;
                *column = 0;
            }
            *pendingCR = 0;
        } else if (c == '\r') {
            ++*line;
            *column = 0;
            *pendingCR = 1;
        } else {
            *pendingCR = 0;
            if ((c & 0xC0) != 0x80) ++*column;
        }
    }
    (void)rt;
}

int recordError(LPXMLPARSER parser, int line, int column, int code, va_list args) {
    if (parser->ErrorCode) return 0;  // the first error stands
    parser->ErrorCode = code;
    parser->ErrorLine = line;
    parser->ErrorColumn = column;
    const int count = static_cast<int>(sizeof(kMessages) / sizeof(kMessages[0]));
    std::vsnprintf(parser->ErrorString, sizeof(parser->ErrorString), code > 0 && code < count ? kMessages[code] : "",
                   args);
    if (parser->errorHandler) parser->errorHandler(parser);
    return 0;
}

void freeRuntime(XMLRUNTIME* rt) {
    if (!rt) return;
    XMLVector_Free(rt->tagstack);
    XMLVector_Free(rt->atts);
    XMLHTable_Destroy(rt->attNames, nullptr, nullptr);
    XMLStringbuf_Free(&rt->textbuf);
    XMLStringbuf_Free(&rt->atttext);
    XMLPool_FreePool(rt->pool);
    XMLMemory_Free(rt);
}

// Resets the parser for a new document; 0 when memory runs out.
int resetParser(LPXMLPARSER parser) {
    releaseTags(parser);
    XMLMemory_Free(parser->DocumentElement);
    parser->DocumentElement = nullptr;
    parser->ErrorCode = 0;
    parser->ErrorString[0] = '\0';
    parser->ErrorLine = parser->ErrorColumn = 0;
    XMLRUNTIME* rt = parser->runtime;
    rt->started = rt->atEnd = rt->seenDoctype = rt->rootClosed = 0;
    rt->line = 1;
    rt->column = 0;
    rt->pendingCR = 0;
    rt->counted = 0;
    rt->textbuf.len = 0;
    rt->atttext.len = 0;
    // The reader's buffers stay from the last document: one parser reading many grows them once.
    return BufferedIStream_Restart(parser->reader, kBlockSize) == 0;
}

// The end of a parse: what must hold once the input is exhausted.
void checkEnd(LPXMLPARSER parser) {
    if (parser->ErrorCode) return;
    XMLRUNTIME* rt = parser->runtime;
    const unsigned char* end = parser->reader->buf ? parser->reader->buf + parser->reader->pos + parser->reader->bytesavail
                                                   : nullptr;
    if (rt->tagstack->length > 0) {
        auto* tag = static_cast<XMLTAG*>(XMLVector_Get(rt->tagstack, rt->tagstack->length - 1));
        fail(parser, end, XMLERR_TAG_NOT_CLOSED, tag->qname);
    } else if (!parser->DocumentElement) {
        fail(parser, end, XMLERR_EXPECTED, "document element");
    }
}

}  // namespace

int fail(LPXMLPARSER parser, const unsigned char* at, int code, ...) {
    int line = 0, column = 0;
    BUFFEREDISTREAM* r = parser->reader;
    int offset = r->pos;
    if (at && r->buf) offset = static_cast<int>(at - r->buf);
    if (parser->runtime->started) positionOf(parser, offset, &line, &column);
    va_list args;
    va_start(args, code);
    recordError(parser, line, column, code, args);
    va_end(args);
    return 0;
}

int failAt(LPXMLPARSER parser, int line, int column, int code, ...) {
    va_list args;
    va_start(args, code);
    recordError(parser, line, column, code, args);
    va_end(args);
    return 0;
}

int failReader(LPXMLPARSER parser, int status) {
    BUFFEREDISTREAM* r = parser->reader;
    const unsigned char* at = r->buf ? r->buf + r->pos + r->bytesavail : nullptr;
    switch (status) {
        case BIS_ERR_MEMALLOC: return fail(parser, at, XMLERR_MEMORY);
        case BIS_ERR_ENCODING: return fail(parser, at, XMLERR_ENCODING);
        case BIS_ERR_INPUT: return fail(parser, at, XMLERR_IO);
        default: return fail(parser, at, XMLERR_FATAL, status);
    }
}

void positionOf(LPXMLPARSER parser, int offset, int* line, int* column) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    int l = rt->line, c = rt->column, cr = rt->pendingCR;
    const int limit = r->pos + r->bytesavail;
    if (offset > limit) offset = limit;
    if (r->buf && offset > rt->counted) countBytes(rt, r->buf + rt->counted, r->buf + offset, &l, &c, &cr);
    *line = l;
    *column = c + 1;
}

void dropConsumed(LPXMLPARSER parser) {
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    if (r->pos <= kKeepConsumed) return;
    countBytes(rt, r->buf + rt->counted, r->buf + r->pos, &rt->line, &rt->column, &rt->pendingCR);
    BufferedIStream_ResetBuf(r);
    rt->counted = 0;
}

int checkCallback(LPXMLPARSER parser, int result) {
    if (result == XML_ABORT) return fail(parser, nullptr, XMLERR_ABORTED);
    return 1;
}

int ensureBytes(LPXMLPARSER parser, int offset, int count) {
    BUFFEREDISTREAM* r = parser->reader;
    const long long want = static_cast<long long>(offset) - r->pos + count;
    if (want > INT_MAX) {
        failReader(parser, BIS_ERR_MAXBUF);
        return BIS_ERR_MAXBUF;
    }
    const int endBefore = r->pos + r->bytesavail;
    const int status = BufferedIStream_Peek(r, static_cast<int>(want));
    if (status < 0) {
        // Callers may ask for more than they strictly need: a fault of the reader counts only once
        // the bytes before it are used up, so the result never depends on how the input was cut.
        if (r->pos + r->bytesavail > endBefore) return 0;
        failReader(parser, status);
    }
    return status;
}

int needBytes(LPXMLPARSER parser, int offset, int count) {
    BUFFEREDISTREAM* r = parser->reader;
    while (r->pos + r->bytesavail < offset + count) {
        const int status = ensureBytes(parser, offset, count);
        if (status < 0) return -1;
        if (status == BIS_EOF) {
            parser->runtime->atEnd = 1;
            return 0;
        }
    }
    return 1;
}

LPXMLPARSER XMLParser_Create(LPXMLPARSER* out) {
    auto* parser = static_cast<LPXMLPARSER>(XMLMemory_Alloc(sizeof(XMLPARSER)));
    auto* reader = static_cast<BUFFEREDISTREAM*>(XMLMemory_Alloc(sizeof(BUFFEREDISTREAM)));
    auto* rt = static_cast<XMLRUNTIME*>(XMLMemory_Alloc(sizeof(XMLRUNTIME)));
    if (rt) std::memset(rt, 0, sizeof(*rt));
    if (reader) std::memset(reader, 0, sizeof(*reader));
    bool ok = parser && reader && rt;
    if (ok) {
        ok = XMLVector_Create(&rt->tagstack, 16, sizeof(XMLTAG)) && XMLVector_Create(&rt->atts, 16, sizeof(XMLRUNTIMEATT)) &&
             (rt->attNames = XMLHTable_Create(255, XMLHTABLE_BORROWKEYS)) != nullptr &&
             XMLStringbuf_Init(&rt->textbuf, 4096, 4096) != nullptr && XMLStringbuf_Init(&rt->atttext, 1024, 1024) != nullptr &&
             (rt->pool = XMLPool_Create(128, 8)) != nullptr;
    }
    if (!ok) {
        freeRuntime(rt);
        XMLMemory_Free(reader);
        XMLMemory_Free(parser);
        if (out) *out = nullptr;
        return nullptr;
    }
    std::memset(parser, 0, sizeof(*parser));
    parser->reader = reader;
    parser->runtime = rt;
    parser->XMLFlags = XMLFLAG_NAMESPACES | XMLFLAG_RESERVED_4;
    parser->MaxDepth = XML_DEFAULT_MAX_DEPTH;
    parser->MaxAttributes = XML_DEFAULT_MAX_ATTRIBUTES;
    if (out) *out = parser;
    return parser;
}

void XMLParser_Free(LPXMLPARSER parser) {
    if (!parser) return;
    releaseTags(parser);
    XMLMemory_Free(parser->DocumentElement);
    BufferedIStream_Free(parser->reader);
    XMLMemory_Free(parser->reader);
    freeRuntime(parser->runtime);
    XMLMemory_Free(parser);
}

size_t XMLParser_HeldBytes(LPXMLPARSER parser) {
    const XMLRUNTIME* rt = parser->runtime;
    auto vectorBytes = [](const XMLVECTOR* v) { return static_cast<size_t>(v->capacity) * static_cast<size_t>(v->itemSize); };
    return static_cast<size_t>(parser->reader->bufsize) + static_cast<size_t>(parser->reader->inbufsize) +
           vectorBytes(rt->atts) + vectorBytes(rt->tagstack) + static_cast<size_t>(rt->textbuf.capacity) +
           static_cast<size_t>(rt->atttext.capacity) +
           rt->attNames->size * 7 * sizeof(void*);  // a bucket, and nodes for the two entries it holds at most
}

int XMLParser_Parse(LPXMLPARSER parser, XML_INPUTSOURCE inputSource, void* inputData, const char* encoding) {
    if (!resetParser(parser)) {
        failAt(parser, 0, 0, XMLERR_MEMORY);
        return 0;
    }
    XMLRUNTIME* rt = parser->runtime;
    BUFFEREDISTREAM* r = parser->reader;
    r->inputsrc = inputSource;
    r->inputData = inputData;
    rt->started = 1;

    if (!parseProlog(parser, encoding)) return 0;
    if (parser->startDocumentHandler && !checkCallback(parser, parser->startDocumentHandler(parser->UserData)))
        return 0;
    if (parser->XMLFlags & XMLFLAG_START_DOCUMENT_ONLY) return 1;

    // Text stops at a '<' (markup follows) or at the end of the input (nothing is left).
    while (parseText(parser) && r->bytesavail > 0 && parseMarkup(parser)) {
    }
    checkEnd(parser);
    if (parser->endDocumentHandler) {
        const int result = parser->endDocumentHandler(parser->UserData);
        if (!parser->ErrorCode) checkCallback(parser, result);
    }
    releaseTags(parser);
    return parser->ErrorCode ? 0 : 1;
}

int XMLParser_GetCurrentLine(LPXMLPARSER parser) {
    if (!parser || !parser->runtime->started) return -1;
    int line, column;
    positionOf(parser, parser->reader->pos, &line, &column);
    return line;
}

int XMLParser_GetCurrentColumn(LPXMLPARSER parser) {
    if (!parser || !parser->runtime->started) return -1;
    int line, column;
    positionOf(parser, parser->reader->pos, &line, &column);
    return column;
}

}  // namespace gw
