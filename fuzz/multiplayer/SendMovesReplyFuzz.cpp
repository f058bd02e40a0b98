// The reply to sent moves from outside.
#include "fuzz/multiplayer/ReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gw::fuzz::decodeReply<gw::GWMPSendMovesReply>(data, size, &gw::GWMPReplyDecoder::sendMoves);
    return 0;
}
