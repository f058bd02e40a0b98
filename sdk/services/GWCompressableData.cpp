#include "sdk/services/GWCompressableData.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/foundation/Log.h"

namespace gw {

namespace {

bool sCompressionDisabled = false;
bool sVerbose = false;

// Deflate never does better than about 1032:1, so a stream that claims more than this many plain
// bytes per stored byte is lying; checked before anything is allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;

bool hasMagic(const GWCompressableData::Bytes& bytes) {
    return bytes.size() >= sizeof(GWCompressableData::kMagic) &&
           std::memcmp(bytes.data(), GWCompressableData::kMagic, sizeof(GWCompressableData::kMagic)) == 0;
}

uint32_t readU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void appendU32LE(GWCompressableData::Bytes& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Whether zlib's length types hold `length`: a longer buffer would be cut short silently by the
// conversion, compressing or expanding only part of it.
bool fitsZlib(size_t length) { return length <= std::numeric_limits<uLong>::max() && length <= UINT32_MAX; }

}  // namespace

void GWCompressableData::setDisableCompression(bool disabled) { sCompressionDisabled = disabled; }
bool GWCompressableData::isCompressionDisabled() { return sCompressionDisabled; }
void GWCompressableData::setVerbose(bool verbose) { sVerbose = verbose; }
bool GWCompressableData::isVerbose() { return sVerbose; }

GWCompressableData::Bytes GWCompressableData::serializedDataFromData(const Bytes& plain) {
    if (sCompressionDisabled) return plain;
    GWCompressableData data = dataWithNSData(plain, true);
    return data.serializedData();
}

std::optional<GWCompressableData::Bytes> GWCompressableData::uncompressedDataFromSerializedData(
    const Bytes& serialized) {
    if (sCompressionDisabled) return serialized;
    std::optional<GWCompressableData> data = dataWithSerializedData(serialized);
    if (!data) return std::nullopt;
    return data->uncompressedData();
}

GWCompressableData GWCompressableData::dataWithBytes(const void* bytes, size_t length, bool compress) {
    GWCompressableData data;
    if (bytes != nullptr && length > 0) {
        const auto* first = static_cast<const uint8_t*>(bytes);
        data.mData.assign(first, first + length);
    }
    if (compress) data.compress();
    return data;
}

GWCompressableData GWCompressableData::dataWithNSData(const Bytes& plain, bool compress) {
    return dataWithBytes(plain.data(), plain.size(), compress);
}

std::optional<GWCompressableData> GWCompressableData::dataWithSerializedData(const Bytes& serialized) {
    GWCompressableData data;
    if (!hasMagic(serialized)) {
        data.mData = serialized;
        return data;
    }
    if (serialized.size() < kHeaderSize) return std::nullopt;
    // A length of 0 would hand the compressed stream to the game as if it were the plain data
    // (corrupted data); no writer produces it.
    uint32_t length = readU32LE(serialized.data() + sizeof(kMagic));
    if (length == 0) return std::nullopt;
    data.mUncompressedSize = length;
    data.mData.assign(serialized.begin() + kHeaderSize, serialized.end());
    return data;
}

GWCompressableData::Bytes GWCompressableData::serializedData() const {
    if (mUncompressedSize == 0) return mData;
    Bytes out;
    out.reserve(kHeaderSize + mData.size());
    out.insert(out.end(), std::begin(kMagic), std::end(kMagic));
    appendU32LE(out, mUncompressedSize);
    out.insert(out.end(), mData.begin(), mData.end());
    return out;
}

void GWCompressableData::compress() {
    if (sCompressionDisabled || mUncompressedSize != 0 || mData.empty() || !fitsZlib(mData.size())) return;
    uLongf compressedLength = compressBound(static_cast<uLong>(mData.size()));
    Bytes compressed(compressedLength);
    int result = ::compress(compressed.data(), &compressedLength, mData.data(), static_cast<uLong>(mData.size()));
    // Only worth it when the whole stored form is strictly smaller than the plain bytes.
    if (result != Z_OK || compressedLength + kHeaderSize >= mData.size()) return;
    compressed.resize(compressedLength);
    mUncompressedSize = static_cast<uint32_t>(mData.size());
    mData = std::move(compressed);
}

std::optional<GWCompressableData::Bytes> GWCompressableData::uncompressedData() const {
    if (mUncompressedSize == 0) return mData;
    // The claimed length is the blob's word, from the server or a file: beyond the bound, or beyond
    // what the stream could expand to, it would have the reader allocate gigabytes for a few bytes.
    if (mUncompressedSize > kMaxUncompressedSize ||
        mUncompressedSize > static_cast<uint64_t>(mData.size()) * kMaxDeflateRatio + 64) {
        return std::nullopt;
    }
    if (!fitsZlib(mData.size())) return std::nullopt;
    Bytes plain(mUncompressedSize);
    uLongf plainLength = mUncompressedSize;
    uLong streamLength = static_cast<uLong>(mData.size());
    int result = ::uncompress2(plain.data(), &plainLength, mData.data(), &streamLength);
    // Exactly the claimed length from exactly the stored stream: anything else is a damaged blob, and
    // handing out what was read of it would give the game corrupted data as if it were whole.
    if (result != Z_OK || plainLength != mUncompressedSize || streamLength != mData.size()) {
        return std::nullopt;
    }
    return plain;
}

bool GWCompressableData::uncompress() {
    std::optional<Bytes> plain = uncompressedData();
    if (!plain) return false;
    mData = std::move(*plain);
    mUncompressedSize = 0;
    return true;
}

std::optional<GWCompressableData::Bytes> GWCompressableData::legacyCompressedData(const Bytes& plain) {
    if (plain.empty() || !fitsZlib(plain.size())) return std::nullopt;
    uLongf compressedLength = std::max<uLong>(compressBound(static_cast<uLong>(plain.size())),
                                              static_cast<uLong>(2 * plain.size() + 128));
    Bytes compressed(compressedLength);
    if (::compress(compressed.data(), &compressedLength, plain.data(), static_cast<uLong>(plain.size())) != Z_OK) {
        return std::nullopt;
    }
    compressed.resize(compressedLength);
    return compressed;
}

std::optional<GWCompressableData::Bytes> GWCompressableData::legacyUncompressedData(const Bytes& stream) {
    if (stream.empty() || !fitsZlib(stream.size())) return std::nullopt;
    z_stream zs{};
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    if (inflateInit(&zs) != Z_OK) return std::nullopt;

    Bytes out(std::min<size_t>(2 * stream.size(), kMaxUncompressedSize));
    size_t produced = 0;
    bool finished = false;
    while (!finished) {
        if (produced == out.size()) {
            if (out.size() >= kMaxUncompressedSize) break;
            // Grows by the input length, or doubles when that is more: a few bytes from the server
            // that expand to megabytes would otherwise copy the output once per few bytes produced,
            // quadratic work that freezes the main thread.
            size_t grown = std::max(out.size() + stream.size(), out.size() * 2);
            out.resize(std::min(grown, kMaxUncompressedSize));
        }
        size_t room = std::min<size_t>(out.size() - produced, std::numeric_limits<uInt>::max());
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(room);
        int result = inflate(&zs, Z_SYNC_FLUSH);
        produced += room - zs.avail_out;
        if (result == Z_STREAM_END) {
            finished = true;
        } else if (result != Z_OK) {
            break;  // damaged, or the input ended before the stream did (no progress possible)
        }
    }
    inflateEnd(&zs);
    if (!finished) return std::nullopt;
    out.resize(produced);
    return out;
}

namespace {

const char kCompressableDataSelfTestText[] =
    "When the last light went out over the square, the mayor counted his cops again and found them fe"
    "wer than at dusk. The zombies had learned to wait at the corners, patient as stones, and every m"
    "ove the cops made toward safety left another gap behind. Still the old man smiled: a board is wo"
    "n by the side that keeps its nerve longest.";

bool compressableDataCheck(bool held, const char* what) {
    if (!held) logf("GWCompressableData: self-test failed: %s", what);
    return held;
}

}  // namespace

bool GWCompressableData::runTests() {
    const Bytes text(kCompressableDataSelfTestText, kCompressableDataSelfTestText + sizeof kCompressableDataSelfTestText - 1);
    const Bytes abc{'A', 'B', 'C'};
    bool passed = compressableDataCheck(text.size() == 331, "the text is 331 bytes");
    for (const Bytes* plain : {&text, &abc}) {
        const Bytes stored = serializedDataFromData(*plain);
        passed &= compressableDataCheck(uncompressedDataFromSerializedData(stored) == *plain, "the stored form reads back");
        if (!sCompressionDisabled) {
            const bool compressed = stored.size() >= kHeaderSize && hasMagic(stored);
            passed &= compressableDataCheck(compressed == (plain == &text), "the text is compressed, \"ABC\" is not");
        }
        GWCompressableData data = dataWithNSData(*plain, true);
        passed &= compressableDataCheck(data.length() == plain->size(), "the object's plain length");
        passed &= compressableDataCheck(data.uncompressedData() == *plain, "the object expands");
        std::optional<GWCompressableData> parsed = dataWithSerializedData(data.serializedData());
        passed &= compressableDataCheck(parsed && parsed->uncompressedData() == *plain, "the object's stored form parses");
        passed &= compressableDataCheck(data.uncompress() && data.data() == *plain && data.uncompressedSize() == 0,
                                        "the object uncompresses in place");
        const std::optional<Bytes> legacy = legacyCompressedData(*plain);
        passed &= compressableDataCheck(legacy && legacyUncompressedData(*legacy) == *plain, "the headerless form reads back");
    }
    return passed;
}

}  // namespace gw
