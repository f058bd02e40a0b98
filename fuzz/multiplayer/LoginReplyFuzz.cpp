// The login reply from outside.
#include "fuzz/multiplayer/ReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gw::fuzz::decodeReply<gw::GWMPLoginReply>(data, size, &gw::GWMPReplyDecoder::login);
    return 0;
}
