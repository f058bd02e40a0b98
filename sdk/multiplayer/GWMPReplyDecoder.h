#pragma once
// Reads the multiplayer server's replies from the raw bytes the transport received.
//
// Every decoder follows the same rules. A reply of 4 bytes or fewer (none at all included) is status
// 255 and is not read further; from 5 bytes on, the header's two polling periods are taken whatever
// the status (`header.hasPeriods`); only a status-0 reply is read beyond the header. Decoders answer ok
// for a reply that is not read beyond its header: look at `header.status`.
//
// A status-0 reply whose body cannot be read is refused with a result that is not ok: bytes ending
// inside a field, a count or length that the bytes left cannot hold, an option block that cannot be
// read, a player index at or above the game's maxPlayers, and a reply over kGWMPMaxReplySize (whose
// header is not taken either). A refused reply is to be treated as not accepted; the record then
// holds what was read before the fault. No count or length from the wire is trusted for an
// allocation: every one is checked against the bytes left first. Bytes after the last field are not
// read and refuse nothing: a newer server may add fields at the end.
//
// `bytes` is only read during the call and may be null with size 0.

#include <span>

#include "sdk/multiplayer/GWMPOptionTables.h"
#include "sdk/multiplayer/GWMPReplies.h"
#include "sdk/multiplayer/GWMPWireResult.h"

namespace gw {

class GWMPReplyDecoder {
public:
    explicit GWMPReplyDecoder(const GWMPOptionTables& tables) : mTables(tables) {}

    // The header alone, by the rules above.
    static GWMPReplyHeader header(std::span<const uint8_t> bytes);

    // True when the reply is to be acted upon: status 0 and read without fault.
    template <typename Reply>
    static bool accepted(const Reply& reply, const GWMPWireResult& result) {
        return result.ok() && reply.header.status == kGWMPStatusSuccess;
    }

    GWMPWireResult login(std::span<const uint8_t> bytes, GWMPLoginReply& out) const;
    GWMPWireResult getGames(std::span<const uint8_t> bytes, GWMPGamesReply& out) const;
    GWMPWireResult sendMoves(std::span<const uint8_t> bytes, GWMPSendMovesReply& out) const;
    GWMPWireResult getMoves(std::span<const uint8_t> bytes, GWMPGetMovesReply& out) const;
    GWMPWireResult sendAnomalies(std::span<const uint8_t> bytes, GWMPSendAnomaliesReply& out) const;

private:
    const GWMPOptionTables& mTables;  // not owned; must outlive the decoder
};

}  // namespace gw
