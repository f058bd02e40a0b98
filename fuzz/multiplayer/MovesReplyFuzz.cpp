// The received moves from outside: moves with payloads by code, player states and the game update.
#include "fuzz/multiplayer/ReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = gw::fuzz::decodeReply<gw::GWMPGetMovesReply>(data, size, &gw::GWMPReplyDecoder::getMoves);
    // Nothing read can be larger than the input it came from.
    size_t held = reply.players.size() + reply.update.ranks.size();
    for (const auto& m : reply.moves) held += m.move.data.size() + m.move.finishRanks.size();
    if (held > size) std::abort();
    return 0;
}
