#pragma once
// A reply body that a server sent with a content coding (gzip, deflate), decoded as it arrives and
// handed out in pieces of a size the reader asks for, so that what a small compressed body grows into
// is taken a piece at a time and never all at once. Only one coding is decoded: a body sent with
// several (each one can make it a thousand times larger) or with another is refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace gw {

class ContentDecoder {
public:
    enum class Coding { Identity, Gzip, Deflate };
    // The coding a Content-Encoding field names (empty or "identity": Identity); nothing for a coding
    // this decoder does not read, or for more than one.
    static std::optional<Coding> codingOf(std::string_view field);

    // A decoder of `coding` (not Identity).
    explicit ContentDecoder(Coding coding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // Adds bytes of the coded body after those not decoded yet.
    void feed(const uint8_t* bytes, size_t length);
    // Decodes waiting bytes onto the end of `out`, at most `most` bytes. False when they are no body in
    // the coding (the decoder is then of no further use).
    bool decode(std::vector<uint8_t>& out, size_t most);
    // Coded bytes wait to be decoded, or decoded ones the last piece had no room for.
    bool waiting() const { return !mEnded && (mAt < mInput.size() || mOutputFull); }
    // The coded body's end was read (bytes after it are ignored).
    bool ended() const { return mEnded; }
    // Bytes were fed: a body that began and did not reach its end was cut short.
    bool begun() const { return mFed; }

private:
    struct Stream;
    std::unique_ptr<Stream> mStream;
    Coding mCoding;
    std::vector<uint8_t> mInput;  // coded bytes; [mAt, end) not decoded yet
    size_t mAt = 0;
    bool mEnded = false;
    bool mProduced = false;       // a byte was decoded (a deflate body may then no longer be taken as raw)
    bool mTriedRaw = false;       // a deflate body was taken as raw deflate
    bool mFed = false;            // bytes were fed
    bool mOutputFull = false;     // the last decode filled its piece: more may come without more bytes
    // The first two bytes fed (a zlib wrapper's head) and how many were decoded so far: a deflate body
    // whose head is no zlib head is read again from its start as raw deflate.
    uint8_t mHead[2] = {};
    size_t mHeadLength = 0;
    size_t mConsumed = 0;
};

}  // namespace gw
