// Compressed reply bodies as a server sends them, decoded a piece at a time: the input's first byte
// picks the coding and the sizes of the pieces fed and asked for; the rest is the coded body. Each
// decode hands out at most what was asked for, and a body the decoder refused stays refused. The same
// bytes compressed by zlib in each coding come back whole however they are cut.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/http/ContentDecoder.h"

namespace {

using gw::ContentDecoder;

// Decodes `coded` fed in pieces of `feedPiece` bytes, asking for `askPiece` at a time, up to `most`.
std::vector<uint8_t> decodeAll(ContentDecoder::Coding coding, const uint8_t* coded, size_t size, size_t feedPiece,
                               size_t askPiece, size_t most, bool* ok) {
    ContentDecoder decoder(coding);
    std::vector<uint8_t> out;
    *ok = true;
    size_t at = 0;
    while ((at < size || decoder.waiting()) && out.size() < most) {
        if (at < size) {
            const size_t n = std::min(feedPiece, size - at);
            decoder.feed(coded + at, n);
            at += n;
        }
        while (decoder.waiting() && out.size() < most) {
            const size_t before = out.size();
            if (!decoder.decode(out, askPiece)) {
                *ok = false;
                std::vector<uint8_t> again;
                if (decoder.decode(again, askPiece)) std::abort();  // refused stays refused
                return out;
            }
            if (out.size() - before > askPiece) std::abort();
            if (out.size() == before) break;
        }
    }
    return out;
}

std::vector<uint8_t> compressed(const uint8_t* data, size_t size, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    std::vector<uint8_t> out(deflateBound(&z, size) + 32);
    z.next_in = const_cast<uint8_t*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t control = data[0];
    const auto coding = control & 1 ? ContentDecoder::Coding::Gzip : ContentDecoder::Coding::Deflate;
    const size_t feedPiece = 1 + ((control >> 1) & 7) * 37;
    const size_t askPiece = 1 + ((control >> 4) & 15) * 101;
    ++data;
    --size;

    // The bytes as a coded body: anything may come of them, within what was asked for.
    bool ok = false;
    decodeAll(coding, data, size, feedPiece, askPiece, 4u << 20, &ok);

    // The bytes compressed as a server would: they come back whole.
    const int windowBits = coding == ContentDecoder::Coding::Gzip ? 16 + 15 : (control & 2 ? 15 : -15);
    const std::vector<uint8_t> coded = compressed(data, size, windowBits);
    const std::vector<uint8_t> back = decodeAll(coding, coded.data(), coded.size(), feedPiece, askPiece, size + 1, &ok);
    if (!ok || back != std::vector<uint8_t>(data, data + size)) std::abort();
    return 0;
}
