#pragma once
// One queued read of GWAsyncSocket: to a length, to a terminator, or whatever is available.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWAsyncReadPacket : public Object {
public:
    GWAsyncReadPacket(std::vector<uint8_t> buffer, double timeout, long maxLength, long tag,
                      std::optional<std::vector<uint8_t>> term, bool readAllAvailableData)
        : buffer(std::move(buffer)), timeout(timeout), maxLength(maxLength), tag(tag), term(std::move(term)),
          readAllAvailableData(readAllAvailableData) {}

    std::vector<uint8_t> buffer;  // sized ahead of the bytes read; cut to bytesDone when delivered
    size_t bytesDone = 0;
    double timeout;               // seconds; negative: none
    long maxLength;               // negative: none (terminator reads only)
    long tag;                     // the caller's, handed back with the data
    std::optional<std::vector<uint8_t>> term;  // set for a read to a terminator
    bool readAllAvailableData;
};

}  // namespace gw
