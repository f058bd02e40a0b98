// The reply to sent anomalies from outside.
#include "fuzz/multiplayer/ReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = gw::fuzz::decodeReply<gw::GWMPSendAnomaliesReply>(data, size, &gw::GWMPReplyDecoder::sendAnomalies);
    if (reply.serials.size() > size) std::abort();
    return 0;
}
