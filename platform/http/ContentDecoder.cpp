/*
 * Inflates a coded body step by step with zlib: feed() queues bytes in mInput, and decode() moves
 * mAt through them while it writes at most the asked size. waiting() links the two, since zlib can
 * still hold output after it has taken all the input. A reader feeds, decodes while waiting()
 * holds, and feeds again until ended(). Once the stream's end is read, further bytes are dropped;
 * after a decoding error the stream is closed and later decode() calls fail.
 */
#include "platform/http/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

namespace gw {

struct ContentDecoder::Stream {
    z_stream z{};
    bool open = false;

    // zlib's window bits: 16 + 15 a gzip member, 15 a zlib stream, -15 raw deflate.
    bool start(int windowBits) {
        finish();
        z = z_stream{};
        open = inflateInit2(&z, windowBits) == Z_OK;
        return open;
    }
    void finish() {
        if (open) inflateEnd(&z);
        open = false;
    }
    ~Stream() { finish(); }
};

std::optional<ContentDecoder::Coding> ContentDecoder::codingOf(std::string_view field) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!field.empty() && isSpace(field.front())) field.remove_prefix(1);
    while (!field.empty() && isSpace(field.back())) field.remove_suffix(1);
    std::string name(field);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.empty() || name == "identity") return Coding::Identity;
    if (name == "gzip" || name == "x-gzip") return Coding::Gzip;
    if (name == "deflate") return Coding::Deflate;
    return std::nullopt;
}

ContentDecoder::ContentDecoder(Coding coding) : mStream(std::make_unique<Stream>()), mCoding(coding) {
    mStream->start(coding == Coding::Gzip ? 16 + 15 : 15);
}

ContentDecoder::~ContentDecoder() = default;

void ContentDecoder::feed(const uint8_t* bytes, size_t length) {
    if (mEnded || length == 0) return;
    mFed = true;
    // The head is kept apart from mInput because mInput may already have dropped these bytes when
    // decode() needs them for its second try as raw deflate.
    for (size_t i = 0; i < length && mHeadLength < sizeof(mHead); ++i) mHead[mHeadLength++] = bytes[i];
    // What was decoded goes first, so that the input holds about one piece at a time.
    if (mAt > 0 && mAt == mInput.size()) {
        mInput.clear();
        mAt = 0;
    } else if (mAt > 0 && mAt >= mInput.size() / 2) {
        // Erasing only once half is decoded keeps the copying small: with 60 of 100 bytes decoded,
        // 40 move. Erasing after each piece could move a long tail again and again.
        mInput.erase(mInput.begin(), mInput.begin() + static_cast<std::ptrdiff_t>(mAt));
        mAt = 0;
    }
    mInput.insert(mInput.end(), bytes, bytes + length);
}

bool ContentDecoder::decode(std::vector<uint8_t>& out, size_t most) {
    if (!mStream->open) return false;
    const size_t before = out.size();
    out.resize(before + most);
    z_stream& z = mStream->z;
    size_t produced = 0;
    while (produced < most && waiting()) {
        // zlib counts in uInt, which can be narrower than size_t, so larger buffers are handed
        // over in several rounds of the loop.
        const size_t in = std::min<size_t>(mInput.size() - mAt, std::numeric_limits<uInt>::max());
        const size_t room = std::min<size_t>(most - produced, std::numeric_limits<uInt>::max());
        z.next_in = mInput.data() + mAt;
        z.avail_in = static_cast<uInt>(in);
        z.next_out = out.data() + before + produced;
        z.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z, Z_NO_FLUSH);
        const size_t used = in - z.avail_in, made = room - z.avail_out;
        mAt += used;
        mConsumed += used;
        produced += made;
        if (made > 0) mProduced = true;
        // A full output may mean that zlib holds more, so waiting() stays true even with mInput
        // used up, and the next call runs inflate() with no new input.
        mOutputFull = z.avail_out == 0;
        if (result == Z_STREAM_END) {
            mEnded = true;
            break;
        }
        if (result == Z_DATA_ERROR && mCoding == Coding::Deflate && !mProduced && !mTriedRaw && mConsumed <= mHeadLength) {
            // "deflate" sent without its zlib wrapper, as some servers do: the same bytes, from the
            // start, as raw deflate (the wrapper's head is refused within its two bytes).
            mTriedRaw = true;
            // The refused bytes may have come in separate feeds. If the first was dropped from
            // mInput and the second was just read, mConsumed is 2: both come back from mHead,
            // followed by the input from mAt on.
            std::vector<uint8_t> again(mHead, mHead + mConsumed);
            again.insert(again.end(), mInput.begin() + static_cast<std::ptrdiff_t>(mAt), mInput.end());
            mInput = std::move(again);
            mAt = 0;
            mConsumed = 0;
            if (!mStream->start(-15)) break;
            continue;
        }
        // Z_BUF_ERROR only says that no progress was possible, so it is no failure; the check
        // below ends the loop.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            mStream->finish();
            out.resize(before + produced);
            return false;
        }
        if (used == 0 && made == 0) {  // needs more input
            mOutputFull = false;
            break;
        }
    }
    out.resize(before + produced);
    return true;
}

}  // namespace gw
