/*
 * Turns input bytes into UTF-8 in steps that can be resumed. Each converter works on local cursors
 * and writes them back on every way out, so after any status the caller's pointers stand just past
 * the last character converted. A character is written whole or not at all, which lets the caller
 * make room or add input and call again.
 */
#include "sdk/kernel/xml/XMLEncoders.h"

#include <cstdint>
#include <cstring>

namespace gw {

// Each byte is a character of its own here, so only XMLENC_OK and XMLENC_OUTPUT_FULL can come
// back.
int Latin1ToUtf8(const unsigned char** in, size_t* inLeft, unsigned char** out, size_t* outLeft) {
    const unsigned char* s = *in;
    const unsigned char* end = s + *inLeft;
    unsigned char* d = *out;
    unsigned char* dend = d + *outLeft;
    int status = XMLENC_OK;
    for (; s < end; ++s) {
        const unsigned char c = *s;
        if (c < 0x80) {
            if (d == dend) { status = XMLENC_OUTPUT_FULL; break; }
            *d++ = c;
        } else {
            // The top two bits go into the first byte and the low six into the second: 0xE9
            // becomes 0xC3 0xA9.
            if (dend - d < 2) { status = XMLENC_OUTPUT_FULL; break; }
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    *inLeft -= static_cast<size_t>(s - *in);
    *outLeft -= static_cast<size_t>(d - *out);
    *in = s;
    *out = d;
    return status;
}

namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
inline int sequenceLength(unsigned char c) {
    if (c < 0x80) return 1;
    // 0x80 to 0xBF only continue a sequence.
    if (c < 0xC0) return 0;
    if (c < 0xE0) return 2;
    if (c < 0xF0) return 3;
    if (c < 0xF8) return 4;
    if (c < 0xFC) return 5;
    if (c < 0xFE) return 6;
    return 0;
}

// The smallest second byte that keeps a sequence of that lead from being overlong.
inline unsigned char minimumSecondByte(unsigned char lead) {
    // A smaller second byte would encode a value that fits a shorter sequence: after 0xE0, 0xA0
    // gives 0x800, the first value that needs three bytes. 0xC0 and 0xC1 are overlong with any
    // second byte, so the caller refuses them itself.
    switch (lead) {
        case 0xE0: return 0xA0;
        case 0xF0: return 0x90;
        case 0xF8: return 0x88;
        case 0xFC: return 0x84;
        default: return 0x80;
    }
}

}  // namespace

int Utf8ToUtf8(const unsigned char** in, size_t* inLeft, unsigned char** out, size_t* outLeft) {
    const unsigned char* s = *in;
    const unsigned char* end = s + *inLeft;
    unsigned char* d = *out;
    unsigned char* dend = d + *outLeft;
    int status = XMLENC_OK;
    while (s < end) {
        // ASCII a word at a time: the common case of server replies.
        while (end - s >= 8 && dend - d >= 8) {
            uint64_t word;
            std::memcpy(&word, s, 8);
            // A top bit set in any of the eight bytes sends one character through the checks
            // below, then the word loop tries again.
            if (word & 0x8080808080808080ull) break;
            std::memcpy(d, &word, 8);
            s += 8;
            d += 8;
        }
        // The word loop may have used up the input, and *s would then lie past its end.
        if (s == end) break;
        const unsigned char c = *s;
        const int n = sequenceLength(c);
        if (n == 0 || c == 0xC0 || c == 0xC1) { status = XMLENC_ILLEGAL; break; }
        // With the input ending here, E2 82 is incomplete but E0 80 is illegal at once, since no
        // further byte could mend it. A lone lead byte is incomplete.
        if (end - s < n) {
            // A cut sequence is only incomplete if what is there so far is valid.
            for (int i = 1; i < end - s; ++i)
                if ((s[i] & 0xC0) != 0x80 || (i == 1 && s[1] < minimumSecondByte(c))) {
                    status = XMLENC_ILLEGAL;
                    // A break would leave only the inner loop and let the status be overwritten
                    // with XMLENC_INCOMPLETE.
                    goto done;
                }
            status = XMLENC_INCOMPLETE;
            break;
        }
        if (n > 1) {
            if (s[1] < minimumSecondByte(c)) { status = XMLENC_ILLEGAL; break; }
            bool ok = true;
            for (int i = 1; i < n; ++i) ok &= (s[i] & 0xC0) == 0x80;
            if (!ok) { status = XMLENC_ILLEGAL; break; }
        }
        // Room is checked after validity, so a bad sequence is reported as illegal even when the
        // output is full.
        if (dend - d < n) { status = XMLENC_OUTPUT_FULL; break; }
        for (int i = 0; i < n; ++i) *d++ = s[i];
        s += n;
    }
done:
    *inLeft -= static_cast<size_t>(s - *in);
    *outLeft -= static_cast<size_t>(d - *out);
    *in = s;
    *out = d;
    return status;
}

}  // namespace gw
