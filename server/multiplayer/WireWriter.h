#pragma once
// The server's writer of replies: little-endian integers and u16-length strings appended to a byte
// string, and the game options of a game record as an option block.

#include <cstdint>
#include <string>

#include "server/multiplayer/WireReader.h"

namespace gw::server {

class WireWriter {
public:
    void u8(uint32_t v) { mOut.push_back(static_cast<char>(v & 0xFF)); }
    void u16(uint32_t v) { u8(v); u8(v >> 8); }
    void u32(uint32_t v) { u16(v); u16(v >> 16); }
    void u64(uint64_t v) { u32(static_cast<uint32_t>(v)); u32(static_cast<uint32_t>(v >> 32)); }
    // A u16 length (the text is cut at 65,535 bytes) and the bytes.
    void str(const std::string& text) {
        size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
        u16(static_cast<uint32_t>(n));
        mOut.append(text, 0, n);
    }
    void bytes(const std::string& raw) { mOut += raw; }
    // The values of `table` present in `values`, as an option block (presence bytes, then values in
    // byte and bit order).
    void options(std::span<const OptionSlot> table, const OptionValues& values);

    const std::string& data() const { return mOut; }
    std::string take() { return std::move(mOut); }

private:
    std::string mOut;
};

}  // namespace gw::server
