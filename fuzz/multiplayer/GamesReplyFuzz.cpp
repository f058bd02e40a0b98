// The lobby reply from outside: game records, player records and option blocks.
#include "fuzz/multiplayer/ReplyFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto reply = gw::fuzz::decodeReply<gw::GWMPGamesReply>(data, size, &gw::GWMPReplyDecoder::getGames);
    for (const auto& game : reply.games)
        for (const auto& player : game.players)
            if (player.playerIndex >= game.maxPlayers && !game.options.isNull()) std::abort();
    return 0;
}
