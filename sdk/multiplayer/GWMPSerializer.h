#pragma once
// A small checksummed binary writer and reader over a buffer of fixed length: little-endian integers
// and u16-length UTF-8 strings, every written byte folded into a running CRC-32 (the request CRC's
// update, started at 0, not complemented) that writeCRC32 appends. Reads leave the CRC alone.
//
// The buffer's length is fixed when the serializer is made. A write that does not fit, or a string
// longer than 65,535 bytes, writes nothing; a read past the end answers 0 (or no string) and moves
// nothing; both set failed(), which stays set, so bytes from outside can be read without a check per
// field. Main thread or any one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gw {

class GWMPSerializer {
public:
    // A zero-filled buffer of `size` bytes.
    static GWMPSerializer serializerWithSize(size_t size) { return GWMPSerializer(std::vector<uint8_t>(size)); }
    // A serializer over (a copy of) `data`.
    static GWMPSerializer serializerWithData(std::vector<uint8_t> data) { return GWMPSerializer(std::move(data)); }
    static GWMPSerializer serializerFromBytes(const uint8_t* bytes, size_t size) {
        return GWMPSerializer(bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>());
    }
    explicit GWMPSerializer(std::vector<uint8_t> data) : mData(std::move(data)) {}

    void writeU8(uint8_t v) { writeLE(v, 1); }
    void writeU16(uint16_t v) { writeLE(v, 2); }
    void writeU32(uint32_t v) { writeLE(v, 4); }
    void writeU64(uint64_t v) { writeLE(v, 8); }
    // A u16 byte length and the UTF-8 bytes; an empty text is the length 0 alone.
    void writeStr(const std::string& text);
    // The running CRC as a u32 (which itself passes through the CRC).
    void writeCRC32() { writeU32(mCrc32); }

    uint8_t readU8() { return static_cast<uint8_t>(readLE(1)); }
    uint16_t readU16() { return static_cast<uint16_t>(readLE(2)); }
    uint32_t readU32() { return static_cast<uint32_t>(readLE(4)); }
    uint64_t readU64() { return readLE(8); }
    // A u16 length and that many bytes; no string for the length 0.
    std::optional<std::string> readStr();

    const std::vector<uint8_t>& data() const { return mData; }
    uint32_t pos() const { return mPos; }
    uint32_t crc32() const { return mCrc32; }
    bool failed() const { return mFailed; }

    // Writes one value of every kind (a string with a character outside the basic plane among them)
    // and the CRC, reads them back and compares; logs "Test fails" and answers false on a difference.
    static bool tests();

private:
    bool fits(size_t count) const { return mData.size() - mPos >= count; }
    void writeBytes(const uint8_t* bytes, size_t count);
    void writeLE(uint64_t v, size_t count);
    uint64_t readLE(size_t count);

    std::vector<uint8_t> mData;
    uint32_t mPos = 0;
    uint32_t mCrc32 = 0;
    bool mFailed = false;
};

}  // namespace gw
