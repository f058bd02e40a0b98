/*
 * Writes the requests to the multiplayer server into a buffer the caller owns. A RequestWriter
 * puts down the protocol version and command, the method adds its fields in wire order, and
 * finish() closes the stream and reports the size or the first error. Lengths are checked before
 * they are narrowed to their wire width, while running out of room is noticed only at the end. The
 * getGames request differs: it drops lobby actions that cannot be carried and lists them, instead
 * of failing as a whole.
 */
#include "sdk/multiplayer/GWMPRequestEncoder.h"

#include <string_view>

#include "sdk/multiplayer/wn_stream_mfile.h"

namespace gw {
namespace {

constexpr size_t kMaxCount = 0xFF;       // a u8 count
constexpr size_t kMaxLength = 0xFFFF;    // a u16 length

// One request being written: the header at open, the trailer at finish.
class RequestWriter {
public:
    // Version and command take 3 bytes, so the fields of every request start at offset 3.
    RequestWriter(std::span<uint8_t> buffer, GWMPCommand command) {
        wn_stream_mfile_open(&mStream, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, true);
        wn_stream_ou16(&mStream, kGWMPProtocolVersion);
        wn_stream_ou8(&mStream, static_cast<uint8_t>(command));
    }

    _wn_stream_t* stream() { return &mStream; }

    // The size is 0, so whatever was already written to the buffer does not count as a request.
    GWMPEncoded refuse(GWMPWireError error) { return {{error, mStream.position}, 0, {}}; }

    // A string field; refused when longer than its u16 length.
    bool str(std::string_view v) {
        // A string of 65535 bytes still passes and one of 65536 is refused. A full buffer does not
        // make this return false; finish() finds that.
        if (v.size() > kMaxLength) {
            mError = {GWMPWireError::TooLong, mStream.position};
            return false;
        }
        wn_stream_ostr(&mStream, v);
        return true;
    }

    bool options(const GWOptionSerializer& table, const Value& values) {
        auto r = table.writeOptions(values, &mStream);
        if (!r.ok()) mError = r;
        return r.ok();
    }

    GWMPEncoded finish() {
        // A recorded error wins over a full buffer, and the stream is then left unclosed.
        if (!mError.ok()) return {mError, 0, {}};
        wn_stream_close(&mStream);
        // Tested after closing, so that a trailer without room also counts as BufferFull.
        if (mStream.failed) return refuse(GWMPWireError::BufferFull);
        return {{}, mStream.position, {}};
    }

private:
    _wn_stream_t mStream;
    GWMPWireResult mError;
};

// Writes one lobby action; answers why it cannot be written (the stream then holds part of it).
GWMPWireResult writeAction(_wn_stream_t* s, const GWMPOptionTables& tables, const GWMPLobbyAction& a) {
    // Kept so that errors found here point at the start of the action.
    const size_t at = s->position;
    const uint8_t code = GWMPRequestEncoder::wireCodeOfLobbyAction(a.clientSlotState);
    if (code == 0) return {GWMPWireError::InvalidValue, at};
    // A create without a definition id is the caller's fault.
    if (a.clientSlotState == 1 && !a.gameDefinitionId) return {GWMPWireError::MissingGameDefinition, at};
    wn_stream_ou8(s, code);
    wn_stream_ou8(s, a.slotIndex);
    switch (a.clientSlotState) {
        case 1:
        case 2:
        case 3: {
            // A find without a definition id names none (a missing string).
            const std::string_view definition = a.gameDefinitionId ? std::string_view(*a.gameDefinitionId) : std::string_view();
            if (definition.size() > kMaxLength) return {GWMPWireError::TooLong, s->position};
            wn_stream_ostr(s, definition);
            const GWOptionSerializer& table =
                a.clientSlotState == 1 ? tables.createGame : a.clientSlotState == 2 ? tables.findGame : tables.findOrCreateGame;
            // This returns without looking at `failed`, so an ok result does not prove the action
            // fitted; getGames tests the stream itself.
            return table.writeOptions(a.options, s);
        }
        case 7:
            wn_stream_ob(s, a.acceptChallenge);
            break;
        default:
            break;
    }
    if (s->failed) return {GWMPWireError::BufferFull, at};
    return {};
}

// The length does not depend on `actions`, which is why the trial pass in getGames may write a
// different count than the final pass. The count must be at most 255 to survive the cast.
void writeGetGamesHeader(_wn_stream_t* s, const GWMPOptionTables& tables, const GWMPGetGamesRequest& r, size_t actions) {
    wn_stream_ou32(s, r.token);
    wn_stream_ou8(s, r.autoAssignSlotCount);
    wn_stream_ou8(s, static_cast<uint8_t>(actions));
    tables.gameResponse.writeBitFieldToStream(s);
}

// The casts rely on sendMoves having checked the sizes. The moving player goes out only with codes
// 4 and 5.
void writeMove(_wn_stream_t* s, const GWMPMoveRecord& m) {
    wn_stream_ou8(s, m.code);
    wn_stream_ou16(s, m.movePlayerSerial);
    switch (m.code) {
        case 0:
        case 3:
            wn_stream_ou16(s, static_cast<uint16_t>(m.data.size()));
            wn_stream_obytes(s, m.data.data(), m.data.size());
            break;
        case 4:
        case 5:
            wn_stream_ou8(s, m.movePlayer);
            wn_stream_ou8(s, m.nextPlayer);
            wn_stream_ou8(s, m.moveReason);
            break;
        case 6:
            wn_stream_ou8(s, static_cast<uint8_t>(m.finishRanks.size()));
            wn_stream_obytes(s, m.finishRanks.data(), m.finishRanks.size());
            break;
        default:
            break;
    }
}

// Actions 0 and 1 add three bytes, action 2 a count and that many bytes, and others nothing.
// sendAnomalies has already limited the count to 255.
void writeAnomaly(_wn_stream_t* s, const GWMPAnomalyRecord& a) {
    wn_stream_ou16(s, a.serial);
    wn_stream_ou8(s, a.action);
    switch (a.action) {
        case 0:
        case 1:
            wn_stream_ou8(s, a.player);
            wn_stream_ou8(s, a.nextPlayer);
            wn_stream_ou8(s, a.reason);
            break;
        case 2:
            wn_stream_ou8(s, static_cast<uint8_t>(a.finishStates.size()));
            wn_stream_obytes(s, a.finishStates.data(), a.finishStates.size());
            break;
        default:
            break;
    }
}

}  // namespace

// States and wire codes differ: 4, 5 and 6 go out as 6, 4 and 5, so a cast will not do. The 0 for
// an unknown state makes writeAction answer InvalidValue.
uint8_t GWMPRequestEncoder::wireCodeOfLobbyAction(int clientSlotState) {
    switch (clientSlotState) {
        case 1: return 1;  // create
        case 2: return 2;  // find
        case 3: return 3;  // find or create
        case 4: return 6;  // cancel
        case 5: return 4;  // close
        case 6: return 5;  // rematch
        case 7: return 7;  // challenge reply
        default: return 0;
    }
}

GWMPEncoded GWMPRequestEncoder::login(const GWMPLoginRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::Login);
    // The first string refused stops the chain, and finish() then returns the error that str()
    // recorded.
    if (!w.str(r.applicationId) || !w.str(r.clientApplicationId) || !w.str(r.userId) || !w.str(r.accessToken))
        return w.finish();
    // The answer can be ignored because a failure is kept in the writer and returned by finish().
    w.options(mTables.login, Value::dict({{"version", Value(r.version)}}));
    return w.finish();
}

GWMPEncoded GWMPRequestEncoder::getGames(const GWMPGetGamesRequest& r, std::span<uint8_t> buffer) const {
    // More than 255 actions refuse the whole request; the list is not cut down to fit.
    if (r.actions.size() > kMaxCount) return RequestWriter(buffer, GWMPCommand::GetGames).refuse(GWMPWireError::TooLong);
    // Which actions the request carries: each is tried in turn after the header (the CRC trailer's
    // room kept), and one that cannot be written, or does not fit after those before it, is left out.
    std::vector<GWMPRefusedAction> refused;
    // Points into `r.actions`, which stays unchanged for the length of the call.
    std::vector<const GWMPLobbyAction*> carried;
    {
        _wn_stream_t trial;
        // A 100-byte buffer gives the trial 96 bytes; one of 4 bytes or fewer gives it none.
        const size_t room = buffer.size() > 4 ? buffer.size() - 4 : 0;
        // The trial writes into the caller's own buffer, and the final pass overwrites it from the
        // start.
        wn_stream_mfile_open(&trial, buffer.data(), room, WN_STREAM_MODE_WRITE, false);
        wn_stream_ou16(&trial, kGWMPProtocolVersion);
        wn_stream_ou8(&trial, static_cast<uint8_t>(GWMPCommand::GetGames));
        writeGetGamesHeader(&trial, mTables, r, r.actions.size());
        // If the fixed header alone does not fit, no action is tried, and none is listed as
        // refused.
        for (size_t i = 0; i < r.actions.size() && !trial.failed; ++i) {
            const size_t at = trial.position;
            const GWMPWireResult result = writeAction(&trial, mTables, r.actions[i]);
            if (result.ok() && !trial.failed) {
                carried.push_back(&r.actions[i]);
                continue;
            }
            refused.push_back({i, result.ok() ? GWMPWireResult{GWMPWireError::BufferFull, at} : result});
            // Going back and clearing the flag lets later, shorter actions still get in. With 96
            // bytes of room and 90 used, a 10-byte action is refused, yet a 2-byte close after it
            // is carried.
            trial.position = at;
            trial.failed = 0;
        }
    }
    RequestWriter w(buffer, GWMPCommand::GetGames);
    _wn_stream_t* s = w.stream();
    writeGetGamesHeader(s, mTables, r, carried.size());
    // The results need no check: these same actions were written in the same order after a header
    // of equal length, with less room.
    for (const GWMPLobbyAction* a : carried) writeAction(s, mTables, *a);
    GWMPEncoded encoded = w.finish();
    // Attached even when the encoding itself failed.
    encoded.refusedActions = std::move(refused);
    return encoded;
}

GWMPEncoded GWMPRequestEncoder::sendMoves(const GWMPSendMovesRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::SendMoves);
    if (r.moves.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    // Every size is tested before the first field goes out, because writeMove narrows them: 300
    // ranks would be announced as 44 with 300 bytes following.
    for (const auto& m : r.moves)
        if (m.data.size() > kMaxLength || m.finishRanks.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    _wn_stream_t* s = w.stream();
    wn_stream_ou32(s, r.token);
    wn_stream_ou64(s, r.gameId);
    wn_stream_ou8(s, static_cast<uint8_t>(r.moves.size()));
    // Without a message the dictionary stays empty, but the option block is still written, since
    // it stands between the count and the moves.
    Value options(Value::Dictionary{});
    if (r.message) options.set("message", Value(*r.message));
    if (!w.options(mTables.sendMoves, options)) return w.finish();
    for (const auto& m : r.moves) writeMove(s, m);
    return w.finish();
}

// All the fields have a fixed width and there is no list to check, so only a full buffer can
// refuse this request.
GWMPEncoded GWMPRequestEncoder::getMoves(const GWMPGetMovesRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::GetMoves);
    _wn_stream_t* s = w.stream();
    wn_stream_ou32(s, r.token);
    wn_stream_ou64(s, r.gameId);
    wn_stream_ou16(s, r.nextMoveToLoad);
    wn_stream_ou16(s, r.freePlaces);
    wn_stream_ou16(s, r.processedSerial);
    mTables.getMoves.writeBitFieldToStream(s);
    return w.finish();
}

GWMPEncoded GWMPRequestEncoder::sendAnomalies(const GWMPSendAnomaliesRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::SendAnomalies);
    if (r.anomalies.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    for (const auto& a : r.anomalies)
        if (a.finishStates.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    _wn_stream_t* s = w.stream();
    wn_stream_ou32(s, r.token);
    wn_stream_ou64(s, r.gameId);
    wn_stream_ou8(s, static_cast<uint8_t>(r.anomalies.size()));
    // This byte stands between the count and the first anomaly, so the records start one byte
    // after the count.
    wn_stream_ou8(s, 0);
    for (const auto& a : r.anomalies) writeAnomaly(s, a);
    return w.finish();
}

// Reads all but the last four bytes through a stream opened with its CRC on, then takes status 0
// after closing as a match. The bytes are thrown away in pieces of up to 256: a 600-byte request
// is read as 256, 256 and 84. The size test comes first because `size() - 4` would wrap for
// anything shorter.
bool GWMPRequestTrailerMatches(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) return false;
    _wn_stream_t s;
    wn_stream_mfile_open_read(&s, bytes.data(), bytes.size(), true);
    uint8_t skipped[256];
    for (size_t left = bytes.size() - 4; left > 0;) {
        const size_t n = left < sizeof skipped ? left : sizeof skipped;
        wn_stream_ibytes(&s, skipped, n);
        left -= n;
    }
    wn_stream_close(&s);
    return s.status == 0;
}

}  // namespace gw
