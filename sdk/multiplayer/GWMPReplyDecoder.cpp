/*
 * Turns the raw bytes of a reply into the plain reply records. Each decoder clears its record,
 * lets readHeader settle the status, and only for status 0 walks the body with a BodyReader, field
 * by field in wire order. The reader keeps the first fault and answers 0 from then on, so straight
 * runs of reads need no checks, and finish() hands that fault to the caller. Every count is held
 * against the bytes left before a vector is sized by it.
 */
#include "sdk/multiplayer/GWMPReplyDecoder.h"

#include "sdk/multiplayer/wn_stream_mfile.h"

namespace gw {
namespace {

// The fewest bytes each repeated record can take, for checking counts against the bytes left.
constexpr size_t kMinGameRecord = 1 + 8 + 4 + 4 + 2 + 4 + 4 + 4 + 8 + 1;
// 12 bytes: index, the length of an empty user id, rank, close state and elapsed time.
constexpr size_t kMinPlayerRecord = 1 + 2 + 4 + 1 + 4;
// 6 bytes: player, serial, number and code, as for a move without payload.
constexpr size_t kMinReceivedMove = 1 + 2 + 2 + 1;
constexpr size_t kPlayerState = 1 + 4;

// A reply body being read: remembers the first fault, after which every read answers 0.
class BodyReader {
public:
    // Built only after readHeader has answered true, so at least 5 bytes are there and position 3
    // lies inside them. The stream is opened without a CRC because replies carry none.
    explicit BodyReader(std::span<const uint8_t> bytes) {
        wn_stream_mfile_open_read(&mStream, bytes.data(), bytes.size(), false);
        skipHeader();
    }

    bool ok() const { return mResult.ok(); }

    uint8_t u8() { return read(wn_stream_iu8); }
    uint16_t u16() { return read(wn_stream_iu16); }
    uint32_t u32() { return read(wn_stream_iu32); }
    uint64_t u64() { return read(wn_stream_iu64); }

    // The string is copied with its explicit length before the raw buffer is freed. A null from
    // the stream becomes an absent value, which alone is no fault.
    std::optional<std::string> str() {
        const size_t at = mStream.position;
        if (!ok()) return std::nullopt;
        size_t length = 0;
        char* raw = wn_stream_istr(&mStream, &length);
        std::optional<std::string> v;
        if (raw) v.emplace(raw, length);
        wn_cstr_free(raw);
        if (mStream.failed) fail(GWMPWireError::Truncated, at);
        return v;
    }

    void bytes(std::vector<uint8_t>& out, size_t count) {
        if (!ok()) return;
        if (!fits(count, 1)) return;
        out.resize(count);
        wn_stream_ibytes(&mStream, out.data(), count);
    }

    // True when `count` records of at least `each` bytes can follow; else a lying length at `countAt`.
    bool fits(size_t count, size_t each, size_t countAt = SIZE_MAX) {
        if (!ok()) return false;
        // The largest product is a u16 count of 65535 games at 40 bytes, 2621400, so it cannot
        // wrap even a 32-bit size_t.
        if (count * each <= wn_stream_remaining(&mStream)) return true;
        fail(GWMPWireError::LyingLength, countAt == SIZE_MAX ? mStream.position : countAt);
        return false;
    }

    size_t position() const { return mStream.position; }

    void options(const GWOptionSerializer& table, Value& out) {
        if (!ok()) return;
        auto r = table.readOptionsFromStream(&mStream, out);
        if (!r.ok()) mResult = r;
    }

    void fail(GWMPWireError error, size_t at) {
        if (ok()) mResult = {error, at};
    }

    // The body's outcome: the first fault. Bytes after the last field are not read (a newer server may
    // add fields at the end).
    GWMPWireResult finish() const { return mResult; }

private:
    // The position is taken before the read, so a Truncated fault names the start of the field. A
    // login reply of 5 bytes has 2 left for its 4-byte token and is reported at 3.
    template <typename T>
    T read(T (*op)(_wn_stream_t*)) {
        if (!ok()) return 0;
        const size_t at = mStream.position;
        T v = op(&mStream);
        if (mStream.failed) fail(GWMPWireError::Truncated, at);
        return v;
    }

    void skipHeader() { mStream.position = 3; }

    _wn_stream_t mStream;
    GWMPWireResult mResult;
};

// Ranks here are four bytes each, unlike the one-byte ranks of move code 6: a count of 4 needs 16
// bytes left. After an earlier fault the state reads as 0 and the ranks stay empty.
void readGameUpdate(BodyReader& r, GWMPGameUpdate& out) {
    out.state = r.u8();
    if (out.state != 3) return;
    const size_t at = r.position();
    const size_t count = r.u8();
    if (!r.fits(count, 4, at)) return;
    out.ranks.resize(count);
    for (auto& rank : out.ranks) rank = r.u32();
}

// The payload of a move by its code (codes 1, 2 and 7 and above carry none).
void readMovePayload(BodyReader& r, GWMPMoveRecord& m) {
    switch (m.code) {
        case 0:
        case 3: {
            const size_t at = r.position();
            const size_t length = r.u16();
            if (r.fits(length, 1, at)) r.bytes(m.data, length);
            break;
        }
        case 4:
        case 5:
            m.movePlayer = r.u8();
            m.nextPlayer = r.u8();
            m.moveReason = r.u8();
            break;
        case 6: {
            const size_t at = r.position();
            const size_t count = r.u8();
            if (r.fits(count, 1, at)) r.bytes(m.finishRanks, count);
            break;
        }
        // Nothing is skipped here, so the next move is read right after the code. A code that
        // gains a payload needs its own case, or every later field is read from the wrong place.
        default:
            break;
    }
}

void readGame(BodyReader& r, const GWOptionSerializer& options, GWMPGameRecord& g) {
    g.gameSlot = r.u8();
    g.gameId = r.u64();
    g.rseed = r.u32();
    g.startDateInSec = r.u32();
    g.gameDefinitionId = r.str();
    g.turnTime = r.u32();
    g.elapsedTime = r.u32();
    g.moveCount = r.u32();
    g.minPlayers = r.u8();
    g.maxPlayers = r.u8();
    // The count can only be checked once the five bytes after it are read, because the player
    // records start there. Its own position is kept so that a fault points at the count.
    const size_t countAt = r.position();
    g.playerCount = r.u8();
    g.currentPlayer = r.u8();
    g.player = r.u8();
    g.playerChallengeState = r.u8();
    g.slotCloseState = r.u8();
    g.state = r.u8();
    if (!r.fits(g.playerCount, kMinPlayerRecord, countAt)) return;
    g.players.resize(g.playerCount);
    for (auto& p : g.players) {
        const size_t at = r.position();
        p.playerIndex = r.u8();
        // The client keeps players in arrays of maxPlayers entries, indexed by this.
        if (r.ok() && p.playerIndex >= g.maxPlayers) return r.fail(GWMPWireError::InvalidValue, at);
        p.userId = r.str();
        p.rank = r.u32();
        p.closeState = r.u8();
        p.elapsedTime = r.u32();
    }
    // The option block ends the record, and the next game starts wherever the block stops. After a
    // fault among the players this call does nothing.
    r.options(options, g.options);
}

// Takes the header into `out` and answers whether a body follows: a refused size gives an error.
bool readHeader(std::span<const uint8_t> bytes, GWMPReplyHeader& out, GWMPWireResult& result) {
    // Checked here as well as in header(), which would answer only status 255 and make an
    // oversized reply look like a missing one with an ok result.
    if (bytes.size() > kGWMPMaxReplySize) {
        out = GWMPReplyHeader{};
        result = {GWMPWireError::Oversized, kGWMPMaxReplySize};
        return false;
    }
    out = GWMPReplyDecoder::header(bytes);
    return out.status == kGWMPStatusSuccess;
}

}  // namespace

// Outside the readable sizes the default header is returned: status 255, periods 0 and hasPeriods
// false.
GWMPReplyHeader GWMPReplyDecoder::header(std::span<const uint8_t> bytes) {
    GWMPReplyHeader h;
    if (bytes.size() < kGWMPMinReplySize || bytes.size() > kGWMPMaxReplySize) return h;
    h.status = bytes[0];
    h.getGamesPeriod = bytes[1];
    h.getMovesPeriod = bytes[2];
    h.hasPeriods = true;
    return h;
}

GWMPWireResult GWMPReplyDecoder::login(std::span<const uint8_t> bytes, GWMPLoginReply& out) const {
    out = {};
    GWMPWireResult result;
    if (!readHeader(bytes, out.header, result)) return result;
    BodyReader r(bytes);
    out.token = r.u32();
    return r.finish();
}

GWMPWireResult GWMPReplyDecoder::getGames(std::span<const uint8_t> bytes, GWMPGamesReply& out) const {
    out = {};
    GWMPWireResult result;
    if (!readHeader(bytes, out.header, result)) return result;
    BodyReader r(bytes);
    const size_t countAt = r.position();
    const size_t count = r.u16();
    if (!r.fits(count, kMinGameRecord, countAt)) return r.finish();
    // The vector gets its full size before any game is read. If the second of five games is
    // faulty, the last three keep their defaults and look like slot 0, so the result must be
    // checked before the games are used.
    out.games.resize(count);
    for (auto& g : out.games) {
        readGame(r, mTables.gameResponse, g);
        if (!r.ok()) break;
    }
    return r.finish();
}

GWMPWireResult GWMPReplyDecoder::sendMoves(std::span<const uint8_t> bytes, GWMPSendMovesReply& out) const {
    out = {};
    GWMPWireResult result;
    if (!readHeader(bytes, out.header, result)) return result;
    BodyReader r(bytes);
    out.gameId = r.u64();
    out.unused = r.u16();
    out.acknowledgedSerial = r.u16();
    readGameUpdate(r, out.update);
    return r.finish();
}

GWMPWireResult GWMPReplyDecoder::getMoves(std::span<const uint8_t> bytes, GWMPGetMovesReply& out) const {
    out = {};
    GWMPWireResult result;
    if (!readHeader(bytes, out.header, result)) return result;
    BodyReader r(bytes);
    out.gameId = r.u64();
    const size_t countAt = r.position();
    const size_t count = r.u16();
    // This proves room only for moves without payload; readMovePayload checks each payload's own
    // length.
    if (!r.fits(count, kMinReceivedMove, countAt)) return r.finish();
    out.moves.resize(count);
    for (auto& received : out.moves) {
        GWMPMoveRecord& m = received.move;
        m.movePlayer = r.u8();
        m.movePlayerSerial = r.u16();
        received.number = r.u16();
        m.code = r.u8();
        readMovePayload(r, m);
        // The fields after the moves have no offset of their own and are found only by reading
        // every move through.
        if (!r.ok()) return r.finish();
    }
    out.turnElapsedTime = r.u32();
    out.finalMove = r.u16();
    const size_t playersAt = r.position();
    const size_t players = r.u8();
    if (!r.fits(players, kPlayerState, playersAt)) return r.finish();
    out.players.resize(players);
    // Each record is exactly 5 bytes, so the check above already covers the whole loop.
    for (auto& p : out.players) {
        p.closeState = r.u8();
        p.elapsedTime = r.u32();
    }
    readGameUpdate(r, out.update);
    return r.finish();
}

GWMPWireResult GWMPReplyDecoder::sendAnomalies(std::span<const uint8_t> bytes, GWMPSendAnomaliesReply& out) const {
    out = {};
    GWMPWireResult result;
    if (!readHeader(bytes, out.header, result)) return result;
    BodyReader r(bytes);
    out.gameId = r.u64();
    const size_t countAt = r.position();
    const size_t count = r.u8();
    // Only low bytes come back: an anomaly sent with serial 258 is acknowledged as 2.
    if (r.fits(count, 1, countAt)) r.bytes(out.serials, count);
    return r.finish();
}

}  // namespace gw
