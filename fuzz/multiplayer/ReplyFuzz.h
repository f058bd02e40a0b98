#pragma once
// Shared body of the multiplayer reply targets: one decoder over the input, then the promises that an
// accepted reply keeps.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "sdk/multiplayer/GWMPReplyDecoder.h"

namespace gw::fuzz {

inline const GWMPReplyDecoder& replyDecoder() {
    static const GWMPOptionTables tables;
    static const GWMPReplyDecoder decoder(tables);
    return decoder;
}

// Decodes `data` with `decode` into a Reply and checks what every result must hold.
template <typename Reply, typename Decode>
Reply decodeReply(const uint8_t* data, size_t size, Decode decode) {
    Reply reply;
    const std::span<const uint8_t> bytes(data, size);
    const GWMPWireResult result = (replyDecoder().*decode)(bytes, reply);
    if (result.offset > size && size <= kGWMPMaxReplySize) std::abort();
    if (reply.header.hasPeriods != (size >= kGWMPMinReplySize && size <= kGWMPMaxReplySize)) std::abort();
    (void)result.message();
    return reply;
}

}  // namespace gw::fuzz
