#pragma once
// Hand-made wire bytes for the multiplayer tests, and an independent CRC to check trailers with.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace gw::test {

using Bytes = std::vector<uint8_t>;

// Builds little-endian bytes field by field: WireBytes().u8(1).u16(2).str("id").bytes().
class WireBytes {
public:
    WireBytes& u8(uint64_t v) { return le(v, 1); }
    WireBytes& u16(uint64_t v) { return le(v, 2); }
    WireBytes& u32(uint64_t v) { return le(v, 4); }
    WireBytes& u64(uint64_t v) { return le(v, 8); }
    WireBytes& raw(std::initializer_list<uint8_t> v) {
        mBytes.insert(mBytes.end(), v);
        return *this;
    }
    WireBytes& raw(const Bytes& v) {
        mBytes.insert(mBytes.end(), v.begin(), v.end());
        return *this;
    }
    WireBytes& str(const std::string& s) {
        u16(s.size());
        mBytes.insert(mBytes.end(), s.begin(), s.end());
        return *this;
    }
    const Bytes& bytes() const { return mBytes; }
    operator const Bytes&() const { return mBytes; }

private:
    WireBytes& le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) mBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes mBytes;
};

// The request CRC bit by bit (shift right, constant 0x04C11DB7, start 0, complemented): a different
// algorithm from the table-driven one under test.
inline uint32_t bitwiseRequestCrc(const uint8_t* p, size_t n, uint32_t constant = 0x04C11DB7u, uint32_t crc = 0) {
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ ((crc & 1u) ? constant : 0u);
    }
    return ~crc;
}

// `body` followed by its CRC-32 trailer: a whole request as it must leave the client.
inline Bytes withTrailer(const Bytes& body) {
    Bytes out = body;
    const uint32_t crc = bitwiseRequestCrc(body.data(), body.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return out;
}

}  // namespace gw::test
