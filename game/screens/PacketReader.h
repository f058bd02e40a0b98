#pragma once
// Reads bytes one at a time from its own copy of a byte array; past the end it answers 0.

#include <vector>

namespace gw {

class PacketReader {
public:
    // Copies `length` bytes from `bytes` (none for a length below 1; `bytes` may then be null).
    PacketReader(const unsigned char* bytes, int length);

    // The byte at the read position, which then advances; 0 once every byte has been read.
    unsigned char ReadByte();

    int length() const { return static_cast<int>(data_.size()); }

private:
    std::vector<unsigned char> data_;  // the copy
    int position_ = 0;                 // index of the next byte to read
};

}  // namespace gw
