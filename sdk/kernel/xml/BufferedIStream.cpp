/*
 * Feeds the parser UTF-8 from an input callback through two buffers: raw bytes wait in inbuf from
 * inpos to inlen, converted ones stand in buf from pos on. BufferedIStream_Peek calls
 * BufferedIStream_EncodeBuffer until enough bytes are there; that call reads a block when it needs
 * one and runs the converter over what waits. Setting the reader up clears the callback, so
 * inputsrc is set after that and before the first read. The first failure stays in err and stops
 * further reading.
 */
#include "sdk/kernel/xml/BufferedIStream.h"

#include <climits>
#include <cstring>
#include <strings.h>

#include "sdk/kernel/xml/XMLMemory.h"

namespace gw {
namespace {

constexpr int kSpareBytes = 16;

// Keeps the first failure: a later code does not replace it, and the caller gets the one on
// record.
int fail(BUFFEREDISTREAM* r, int code) {
    if (!r->err) r->err = code;
    return r->err;
}

// Grows `buf` so that `needed` bytes (plus the trailing zero) fit.
int reserveOutput(BUFFEREDISTREAM* r, long long needed) {
    // One more for the zero that terminate writes. With bufsize 1024, a need of 3000 becomes 3001
    // and the size doubles to 4096.
    needed += 1;
    if (needed <= r->bufsize) return 0;
    if (needed > r->maxbufsize) return fail(r, BIS_ERR_MAXBUF);
    long long size = r->bufsize > 0 ? r->bufsize : 1024;
    while (size < needed) size *= 2;
    if (size > r->maxbufsize) size = r->maxbufsize;
    void* grown = XMLMemory_Realloc(r->buf, static_cast<size_t>(size));
    if (!grown) return fail(r, BIS_ERR_MEMALLOC);
    r->buf = static_cast<unsigned char*>(grown);
    r->bufsize = static_cast<int>(size);
    return 0;
}

// Reads one block after the raw bytes still waiting. Returns 0, BIS_EOF or an error.
int readBlock(BUFFEREDISTREAM* r) {
    if (r->eof) return BIS_EOF;
    const int waiting = r->inlen - r->inpos;
    if (r->inpos > 0) {
        std::memmove(r->inbuf, r->inbuf + r->inpos, static_cast<size_t>(waiting));
        r->inpos = 0;
        r->inlen = waiting;
    }
    // With the default block of 512 the buffer starts at 528 bytes: 16 waiting bytes still leave
    // room for a block, a 17th makes it grow to 1056.
    if (waiting + r->blocksize > r->inbufsize) {
        if (waiting > r->maxbufsize - r->blocksize) return fail(r, BIS_ERR_MAXBUF);
        long long size = static_cast<long long>(r->inbufsize) * 2;
        if (size < waiting + r->blocksize) size = waiting + r->blocksize;
        if (size > r->maxbufsize) size = r->maxbufsize;
        void* grown = XMLMemory_Realloc(r->inbuf, static_cast<size_t>(size));
        if (!grown) return fail(r, BIS_ERR_MEMALLOC);
        r->inbuf = static_cast<unsigned char*>(grown);
        r->inbufsize = static_cast<int>(size);
    }
    int got = 0;
    const int result = r->inputsrc(r->inbuf + r->inlen, r->blocksize, &got, r->inputData);
    if (result == BIS_ERR_INPUT || got < 0 || got > r->blocksize) return fail(r, BIS_ERR_INPUT);
    // A source that neither delivers nor ends would keep the parser asking forever.
    if (got == 0 && result == 0) return fail(r, BIS_ERR_INPUT);
    r->inlen += got;
    // The last call may bring bytes along with the end, so they count as read now and BIS_EOF
    // comes from the next call.
    if (result != 0) r->eof = 1;
    return 0;
}

void terminate(BUFFEREDISTREAM* r) {
    if (r->buf) r->buf[r->pos + r->bytesavail] = 0;
}

// Converts the waiting raw bytes. Returns 0 or an error.
int convert(BUFFEREDISTREAM* r) {
    const int waiting = r->inlen - r->inpos;
    if (waiting == 0) return 0;
    const long long end = static_cast<long long>(r->pos) + r->bytesavail;
    // An ISO-8859-1 byte from 0x80 up takes two bytes in UTF-8, so 512 waiting bytes get room for
    // 1024.
    if (int e = reserveOutput(r, end + 2LL * waiting)) return e;
    const unsigned char* in = r->inbuf + r->inpos;
    size_t inLeft = static_cast<size_t>(waiting);
    unsigned char* out = r->buf + end;
    // The last byte is held back from the converter for the closing zero.
    size_t outLeft = static_cast<size_t>(r->bufsize - 1 - end);
    r->encerr = (r->encode ? r->encode : Utf8ToUtf8)(&in, &inLeft, &out, &outLeft);
    r->inpos = static_cast<int>(in - r->inbuf);
    r->bytesavail = static_cast<int>(out - (r->buf + r->pos));
    terminate(r);
    return 0;
}

}  // namespace

int BufferedIStream_Init(BUFFEREDISTREAM* r, int blocksize) {
    std::memset(r, 0, sizeof(*r));
    return BufferedIStream_Restart(r, blocksize);
}

// Carries only the two buffers and their sizes over the clearing. The callback, its data, the
// encoding and a lowered maxbufsize are gone afterwards and have to be set again.
int BufferedIStream_Restart(BUFFEREDISTREAM* r, int blocksize) {
    unsigned char* const buf = r->buf;
    unsigned char* const inbuf = r->inbuf;
    const int bufsize = r->bufsize, inbufsize = r->inbufsize;
    std::memset(r, 0, sizeof(*r));
    r->blocksize = blocksize > 0 ? blocksize : 512;
    r->maxbufsize = INT_MAX;
    r->buf = buf;
    r->bufsize = bufsize;
    r->inbuf = inbuf;
    r->inbufsize = inbufsize;
    if (r->inbufsize < kSpareBytes + r->blocksize) {
        void* grown = XMLMemory_Realloc(r->inbuf, static_cast<size_t>(kSpareBytes + r->blocksize));
        if (!grown) return BIS_ERR_MEMALLOC;
        r->inbuf = static_cast<unsigned char*>(grown);
        r->inbufsize = kSpareBytes + r->blocksize;
    }
    terminate(r);
    return 0;
}

int BufferedIStream_EncodeBuffer(BUFFEREDISTREAM* r) {
    if (r->err) return r->err;
    // An invalid sequence is reported only once the bytes before it are used up, so the parser
    // sees the same events however the input was cut into blocks.
    if (r->encerr == XMLENC_ILLEGAL) return fail(r, BIS_ERR_ENCODING);
    const int before = r->bytesavail;
    while (r->bytesavail == before) {
        if (r->inlen - r->inpos == 0 || r->encerr == XMLENC_INCOMPLETE) {
            const int read = readBlock(r);
            if (read < 0) return read;
            if (read == BIS_EOF) {
                // A sequence still cut when the input ends can never be completed.
                if (r->inlen > r->inpos) return fail(r, BIS_ERR_ENCODING);
                return BIS_EOF;
            }
        }
        const int waitingBefore = r->inlen - r->inpos;
        if (int e = convert(r)) return e;
        // With good bytes ahead of the bad one this call returns 0, and the status left in encerr
        // makes the next call fail.
        if (r->encerr == XMLENC_ILLEGAL && r->bytesavail == before) return fail(r, BIS_ERR_ENCODING);
        // An end that came without bytes leaves nothing to convert: this call returns 0 and the
        // next one reports BIS_EOF.
        if (r->inlen - r->inpos == waitingBefore && r->encerr != XMLENC_INCOMPLETE) break;
    }
    return 0;
}

// Bytes already there are served even after a failure, since err is looked at only when more are
// needed.
int BufferedIStream_Peek(BUFFEREDISTREAM* r, int count) {
    while (r->bytesavail < count) {
        const int result = BufferedIStream_EncodeBuffer(r);
        if (result != 0) return result;
    }
    return 0;
}

int BufferedIStream_PeekRaw(BUFFEREDISTREAM* r, int count) {
    if (r->err) return r->err;
    while (r->inlen - r->inpos < count) {
        const int read = readBlock(r);
        if (read != 0) return read;
    }
    return 0;
}

// Offsets counted from buf shrink by the old pos. The move leaves the closing zero behind, so it
// is written anew.
void BufferedIStream_ResetBuf(BUFFEREDISTREAM* r) {
    if (r->pos == 0) return;
    std::memmove(r->buf, r->buf + r->pos, static_cast<size_t>(r->bytesavail));
    r->pos = 0;
    terminate(r);
}

int BufferedIStream_SetEncoding(BUFFEREDISTREAM* r, const char* name) {
    XMLENCODER encoder = nullptr;
    if (strcasecmp(name, "UTF-8") == 0)
        encoder = Utf8ToUtf8;
    else if (strcasecmp(name, "ISO-8859-1") == 0 || strcasecmp(name, "US-ASCII") == 0)
        encoder = Latin1ToUtf8;
    else
        return BIS_ERR_UNSUPPORTED;
    // Names are compared, not converters: US-ASCII after ISO-8859-1 is refused although both use
    // Latin1ToUtf8. A refusal leaves err alone.
    if (r->encname[0]) {
        if (strcasecmp(r->encname, name) == 0) return 0;
        return BIS_ERR_SWITCH;
    }
    std::strncpy(r->encname, name, sizeof(r->encname) - 1);
    r->encname[sizeof(r->encname) - 1] = '\0';
    r->encode = encoder;
    return 0;
}

void BufferedIStream_Free(BUFFEREDISTREAM* r) {
    XMLMemory_Free(r->buf);
    XMLMemory_Free(r->inbuf);
    r->buf = nullptr;
    r->inbuf = nullptr;
    // Zero sizes match the null pointers, so a later set-up allocates afresh.
    r->bufsize = r->inbufsize = 0;
}

}  // namespace gw
