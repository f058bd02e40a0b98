#include "sdk/multiplayer/GWMPRequestEncoder.h"

#include "sdk/multiplayer/wn_stream_mfile.h"

namespace gw {
namespace {

constexpr size_t kMaxCount = 0xFF;       // a u8 count
constexpr size_t kMaxLength = 0xFFFF;    // a u16 length

// One request being written: the header at open, the trailer at finish.
class RequestWriter {
public:
    RequestWriter(std::span<uint8_t> buffer, GWMPCommand command) {
        wn_stream_mfile_open(&mStream, buffer.data(), buffer.size(), WN_STREAM_MODE_WRITE, true);
        wn_stream_ou16(&mStream, kGWMPProtocolVersion);
        wn_stream_ou8(&mStream, static_cast<uint8_t>(command));
    }

    _wn_stream_t* stream() { return &mStream; }

    GWMPEncoded refuse(GWMPWireError error) { return {{error, mStream.position}, 0}; }

    // A string field; refused when longer than its u16 length.
    bool str(std::string_view v) {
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
        if (!mError.ok()) return {mError, 0};
        wn_stream_close(&mStream);
        if (mStream.failed) return refuse(GWMPWireError::BufferFull);
        return {{}, mStream.position};
    }

private:
    _wn_stream_t mStream;
    GWMPWireResult mError;
};

bool writeAction(RequestWriter& w, const GWMPOptionTables& tables, const GWMPLobbyAction& a) {
    _wn_stream_t* s = w.stream();
    const uint8_t code = GWMPRequestEncoder::wireCodeOfLobbyAction(a.clientSlotState);
    wn_stream_ou8(s, code);
    wn_stream_ou8(s, a.slotIndex);
    switch (a.clientSlotState) {
        case 1:
        case 2:
        case 3: {
            const GWOptionSerializer& table =
                a.clientSlotState == 1 ? tables.createGame : a.clientSlotState == 2 ? tables.findGame : tables.findOrCreateGame;
            return w.str(*a.gameDefinitionId) && w.options(table, a.options);
        }
        case 7:
            wn_stream_ob(s, a.acceptChallenge);
            return true;
        default:
            return true;
    }
}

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
    if (!w.str(r.applicationId) || !w.str(r.clientApplicationId) || !w.str(r.userId) || !w.str(r.accessToken))
        return w.finish();
    w.options(mTables.login, Value::dict({{"version", Value(r.version)}}));
    return w.finish();
}

GWMPEncoded GWMPRequestEncoder::getGames(const GWMPGetGamesRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::GetGames);
    if (r.actions.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    for (const auto& a : r.actions) {
        if (wireCodeOfLobbyAction(a.clientSlotState) == 0) return w.refuse(GWMPWireError::InvalidValue);
        if (a.clientSlotState <= 3 && !a.gameDefinitionId) return w.refuse(GWMPWireError::InvalidValue);
    }
    _wn_stream_t* s = w.stream();
    wn_stream_ou32(s, r.token);
    wn_stream_ou8(s, r.autoAssignSlotCount);
    wn_stream_ou8(s, static_cast<uint8_t>(r.actions.size()));
    mTables.gameResponse.writeBitFieldToStream(s);
    for (const auto& a : r.actions)
        if (!writeAction(w, mTables, a)) break;
    return w.finish();
}

GWMPEncoded GWMPRequestEncoder::sendMoves(const GWMPSendMovesRequest& r, std::span<uint8_t> buffer) const {
    RequestWriter w(buffer, GWMPCommand::SendMoves);
    if (r.moves.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    for (const auto& m : r.moves)
        if (m.data.size() > kMaxLength || m.finishRanks.size() > kMaxCount) return w.refuse(GWMPWireError::TooLong);
    _wn_stream_t* s = w.stream();
    wn_stream_ou32(s, r.token);
    wn_stream_ou64(s, r.gameId);
    wn_stream_ou8(s, static_cast<uint8_t>(r.moves.size()));
    Value options(Value::Dictionary{});
    if (r.message) options.set("message", Value(*r.message));
    if (!w.options(mTables.sendMoves, options)) return w.finish();
    for (const auto& m : r.moves) writeMove(s, m);
    return w.finish();
}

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
    wn_stream_ou8(s, 0);
    for (const auto& a : r.anomalies) writeAnomaly(s, a);
    return w.finish();
}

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
