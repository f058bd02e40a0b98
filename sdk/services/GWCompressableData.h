#pragma once
// Game data as it is stored on the server: either the plain bytes, or the header "GWZLHDR0", the plain
// length as a u32 little-endian and a zlib stream of the plain bytes. Readers tell the two apart by
// the header, so data that does not start with it is used as it is.
//
// Bytes read back from the server are outside input: every decoding operation checks the header, the
// length and the stream and answers no data (std::nullopt) rather than trusting them. The expanded
// size is bounded (kMaxUncompressedSize), so a small blob cannot claim or inflate to gigabytes.
//
// The process-wide switches are set once at start-up; everything runs on the main thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gw {

class GWCompressableData {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr char kMagic[8] = {'G', 'W', 'Z', 'L', 'H', 'D', 'R', '0'};
    static constexpr size_t kHeaderSize = 12;  // magic + u32 length
    // Largest plain length that any decoder here produces. Blobs are capped at 256 KiB on the server,
    // and game data of this size is far beyond what a game keeps there.
    static constexpr size_t kMaxUncompressedSize = 64u * 1024u * 1024u;

    // With compression disabled nothing is compressed and the stored form is neither written nor
    // recognised: every conversion hands the bytes back unchanged.
    static void setDisableCompression(bool disabled);
    static bool isCompressionDisabled();
    // Kept for the services that report compression ratios; the conversions never consult it.
    static void setVerbose(bool verbose);
    static bool isVerbose();

    // The stored form of `plain`: the header and stream when that is strictly smaller, else `plain`
    // itself. With compression disabled, `plain` unchanged.
    static Bytes serializedDataFromData(const Bytes& plain);
    // The plain bytes of a stored form. Data without the header is plain and comes back unchanged
    // (as does everything with compression disabled). No data when the header is cut short, claims a
    // length of 0 or above kMaxUncompressedSize, or the stream is damaged or does not expand to
    // exactly the claimed length.
    static std::optional<Bytes> uncompressedDataFromSerializedData(const Bytes& serialized);

    // A plain object holding a copy of the bytes (null `bytes` with `length` 0 is an empty object),
    // compressed at once when `compress` is true.
    static GWCompressableData dataWithBytes(const void* bytes, size_t length, bool compress);
    static GWCompressableData dataWithNSData(const Bytes& plain, bool compress);
    // Parses a stored form without expanding it. Data without the header becomes a plain object; data
    // with the header but no room for the length, or a length of 0, is not a stored form: no object.
    // Whether the stream matches the length is only known on expanding (uncompressedData).
    static std::optional<GWCompressableData> dataWithSerializedData(const Bytes& serialized);

    // The stored form of this object: header + data when compressed, else the data unchanged.
    Bytes serializedData() const;

    // Compresses plain data when that pays (stream + header strictly shorter than the plain bytes);
    // otherwise, and when compression is disabled or there is no data, leaves the object as it is.
    void compress();
    // The plain bytes: a copy of the data when plain; for compressed data the expansion, or no data
    // when the stream is damaged or its length differs from uncompressedSize.
    std::optional<Bytes> uncompressedData() const;
    // Replaces compressed data by its plain bytes. False (object unchanged) when it does not expand.
    bool uncompress();

    // The compressed stream when uncompressedSize() is not 0, else the plain bytes.
    const Bytes& data() const { return mData; }
    // The plain length of compressed data; 0 means data() is plain.
    uint32_t uncompressedSize() const { return mUncompressedSize; }
    // The plain length in either state.
    size_t length() const { return mUncompressedSize != 0 ? mUncompressedSize : mData.size(); }

    // The class's self-test: a 331-byte English text and the three bytes "ABC" through every path
    // (the stored form, the object's own conversions and the headerless form), each read back byte for
    // byte; with compression on the text must be stored compressed and "ABC" plain. True when all
    // held; each failure is logged. Nothing in the SDK calls it.
    static bool runTests();

    // The older headerless form: a bare zlib stream, used whatever its size. No data for empty input
    // or a zlib error.
    static std::optional<Bytes> legacyCompressedData(const Bytes& plain);
    // Expands a bare zlib stream of unknown length, growing the output as needed. No data for empty
    // input, a damaged or unfinished stream, or an output beyond kMaxUncompressedSize.
    static std::optional<Bytes> legacyUncompressedData(const Bytes& stream);

private:
    GWCompressableData() = default;

    Bytes mData;                     // the stream when compressed, else the plain bytes
    uint32_t mUncompressedSize = 0;  // plain length of mData's stream; 0 when plain
};

}  // namespace gw
