/*
 * Copies fields in and out of one fixed buffer. Integer writes go through writeLE to writeBytes,
 * the one place where stored bytes, CRC and position advance together; integer reads go through
 * readLE. Both directions share mPos and the lasting mFailed, so written data is read back through
 * a second serializer, as tests() does. No field types are stored: the reader must ask for the
 * fields in the order they were written.
 */
#include "sdk/multiplayer/GWMPSerializer.h"

#include "platform/foundation/Log.h"
#include "sdk/multiplayer/wn_stream_crc32.h"

namespace gw {

void GWMPSerializer::writeBytes(const uint8_t* bytes, size_t count) {
    // After a failure even a write that would still fit is refused, so the stored bytes stay an
    // unbroken run of the first fields.
    if (mFailed || !fits(count)) {
        logLine("GWMPSerializer: Write past end of buffer");
        mFailed = true;
        return;
    }
    std::copy(bytes, bytes + count, mData.begin() + mPos);
    mCrc32 = wn_stream_crc32_update(mCrc32, bytes, count);
    mPos += static_cast<uint32_t>(count);
}

void GWMPSerializer::writeLE(uint64_t v, size_t count) {
    // The widest field is eight bytes, so count must not exceed 8. 0xBEEF with count 2 goes out as
    // EF BE on any host.
    uint8_t bytes[8];
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(v >> (8 * i));
    writeBytes(bytes, count);
}

void GWMPSerializer::writeStr(const std::string& text) {
    if (text.size() > 0xFFFF) {
        logLine("GWMPSerializer: Strings are limited to 16 bits (65535)");
        mFailed = true;
        return;
    }
    // Length and text are checked together: with 4 bytes free, "abc" needs 5 and is refused before
    // its length could go in alone.
    if (mFailed || !fits(2 + text.size())) {
        logLine("GWMPSerializer: Write past end of buffer");
        mFailed = true;
        return;
    }
    writeU16(static_cast<uint16_t>(text.size()));
    writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

uint64_t GWMPSerializer::readLE(size_t count) {
    if (mFailed || !fits(count)) {
        if (!mFailed) logLine("GWMPSerializer: Read past input buffer");
        mFailed = true;
        return 0;
    }
    uint64_t v = 0;
    // Each byte is widened before the shift because bytes 4 to 7 move by 32 bits or more.
    for (size_t i = 0; i < count; ++i) v |= static_cast<uint64_t>(mData[mPos + i]) << (8 * i);
    mPos += static_cast<uint32_t>(count);
    return v;
}

std::optional<std::string> GWMPSerializer::readStr() {
    const uint32_t start = mPos;
    uint16_t length = readU16();
    // A length of 0 is still consumed; failed() tells it apart from a read past the end.
    if (mFailed || length == 0) return std::nullopt;
    if (!fits(length)) {
        logLine("GWMPSerializer: Read past input buffer");
        mPos = start;  // the length promised more than there is: nothing is taken
        mFailed = true;
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(mData.data() + mPos), length);
    mPos += length;
    return text;
}

bool GWMPSerializer::tests() {
    const std::string text = "tafl \xF0\x9F\xA7\x9F";  // a character outside the basic plane
    GWMPSerializer out = serializerWithSize(4 + 1 + 2 + 8 + 2 + text.size() + 4);
    out.writeU32(0xDEADBEEF);
    out.writeU8(0x7F);
    out.writeU16(0xBEEF);
    out.writeU64(0x0123456789ABCDEFull);
    out.writeStr(text);
    // Taken before writeCRC32, whose own four bytes change the running value.
    const uint32_t crc = out.crc32();
    out.writeCRC32();
    GWMPSerializer in = serializerWithData(out.data());
    bool ok = !out.failed() && in.readU32() == 0xDEADBEEF && in.readU8() == 0x7F && in.readU16() == 0xBEEF &&
              in.readU64() == 0x0123456789ABCDEFull && in.readStr() == text && in.readU32() == crc && !in.failed();
    if (!ok) logLine("GWMPSerializer: Test fails");
    return ok;
}

}  // namespace gw
