/*
 * Hands out the copied bytes in order; a read past the end gives 0 and leaves the position
 * unmoved.
 */
#include "game/screens/PacketReader.h"

#include <cstddef>

namespace gw {

PacketReader::PacketReader(const unsigned char* bytes, int length) {
    if (bytes && length > 0) data_.assign(bytes, bytes + length);
}

unsigned char PacketReader::ReadByte() {
    if (position_ + 1 > length()) return 0;
    return data_[static_cast<size_t>(position_++)];
}

}  // namespace gw
