#pragma once
// One queued write of GWAsyncSocket.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"

namespace gw {

class GWAsyncWritePacket : public Object {
public:
    GWAsyncWritePacket(std::vector<uint8_t> buffer, double timeout, long tag)
        : buffer(std::move(buffer)), timeout(timeout), tag(tag) {}

    std::vector<uint8_t> buffer;  // the caller's bytes
    size_t bytesDone = 0;
    double timeout;               // seconds; negative: none
    long tag;
};

}  // namespace gw
