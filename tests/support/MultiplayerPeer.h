#pragma once
// A second multiplayer client for tests: it speaks to the loopback multiplayer server synchronously
// (a blocking HTTP POST per request) with the SDK's request encoder and reply decoder, so a test can
// play the other side of a game, or send what no honest client sends, while the service under test
// runs on the test's run loop.

#include <functional>
#include <httplib.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMPOptionTables.h"
#include "sdk/multiplayer/GWMPReplyDecoder.h"
#include "sdk/multiplayer/GWMPRequestEncoder.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "tests/support/LoadedMachine.h"

namespace gw::test {

// Runs `loop` (waiting real time, at most kRealTimeBound) until the multiplayer transport has no request
// waiting or in flight: the replies to what the service sent have been handled.
inline void waitForMultiplayerReplies(RunLoop& loop) {
    loop.runUntil([] {
        auto* net = GWMPNet::instance();
        return !net || (net->activeCount() == 0 && net->pendingCount() == 0);
    }, kRealTimeBound);
}

// One tick of the multiplayer service on the virtual clock, its replies handled.
inline void tickMultiplayer(RunLoop& loop) {
    loop.advance(GWMultiplayerService::kTickInterval);
    waitForMultiplayerReplies(loop);
}

// Ticks until `done`, at most `seconds` of virtual time. `done` is asked once after each tick.
inline bool driveMultiplayerUntil(RunLoop& loop, const std::function<bool()>& done, double seconds = 30) {
    for (int i = 0; i < seconds / GWMultiplayerService::kTickInterval; ++i) {
        if (done()) return true;
        tickMultiplayer(loop);
    }
    return done();
}

// A lobby action of the client's slot state `state` (1 create, 2 find, ... 7 challenge reply) on
// `slot`, for the game definition "tafl" where it names one.
inline GWMPLobbyAction lobbyAction(int state, uint8_t slot, Value options = Value::dict()) {
    GWMPLobbyAction a;
    a.clientSlotState = state;
    a.slotIndex = slot;
    if (state <= 3) a.gameDefinitionId = "tafl";
    a.options = std::move(options);
    return a;
}

class MultiplayerPeer {
public:
    // `serverUrl`: "http://127.0.0.1:<port>/mp"; the peer speaks from 127.0.0.<source> (another
    // loopback host for each source).
    explicit MultiplayerPeer(const std::string& serverUrl, int source = 1) {
        auto slash = serverUrl.find('/', 7);
        mClient = std::make_unique<httplib::Client>(serverUrl.substr(0, slash));
        if (source != 1) mClient->set_interface("127.0.0." + std::to_string(source));
        // A loaded machine can hold a sanitized server's answer past httplib's five seconds.
        const auto bound = static_cast<time_t>(kRealTimeBound);
        mClient->set_connection_timeout(bound);
        mClient->set_read_timeout(bound);
        mClient->set_write_timeout(bound);
        mPath = serverUrl.substr(slash);
    }

    // The raw reply to `request`; empty when no status-200 answer came.
    std::string post(const std::string& request) {
        auto res = mClient->Post(mPath, request, "application/octet-stream");
        return res && res->status == 200 ? res->body : std::string();
    }
    std::string post(const GWMPEncoded& encoded) {
        return encoded.result.ok() ? post(std::string(reinterpret_cast<const char*>(mBuffer.data()), encoded.size)) : "";
    }

    GWMPLoginReply login(const std::string& userId, const std::string& accessToken = {}) {
        GWMPLoginRequest request{"app", "app", userId, accessToken.empty() ? "token-of-" + userId : accessToken, "1.0"};
        GWMPLoginReply reply;
        mDecoder.login(bytes(post(mEncoder.login(request, mBuffer))), reply);
        token = reply.token;
        return reply;
    }
    GWMPGamesReply getGames(std::vector<GWMPLobbyAction> actions = {}, uint8_t autoAssign = 10) {
        GWMPGetGamesRequest request{token, autoAssign, std::move(actions)};
        GWMPGamesReply reply;
        lastResult = mDecoder.getGames(bytes(post(mEncoder.getGames(request, mBuffer))), reply);
        return reply;
    }
    GWMPSendMovesReply sendMoves(uint64_t gameId, std::vector<GWMPMoveRecord> moves) {
        GWMPSendMovesRequest request{token, gameId, std::move(moves), std::nullopt};
        GWMPSendMovesReply reply;
        lastResult = mDecoder.sendMoves(bytes(post(mEncoder.sendMoves(request, mBuffer))), reply);
        return reply;
    }
    GWMPGetMovesReply getMoves(uint64_t gameId, uint16_t next, uint16_t processedSerial = 0) {
        GWMPGetMovesRequest request{token, gameId, next, 256, processedSerial};
        GWMPGetMovesReply reply;
        lastResult = mDecoder.getMoves(bytes(post(mEncoder.getMoves(request, mBuffer))), reply);
        return reply;
    }

    GWMPSendAnomaliesReply sendAnomalies(uint64_t gameId, std::vector<GWMPAnomalyRecord> anomalies) {
        GWMPSendAnomaliesRequest request{token, gameId, std::move(anomalies)};
        GWMPSendAnomaliesReply reply;
        lastResult = mDecoder.sendAnomalies(bytes(post(mEncoder.sendAnomalies(request, mBuffer))), reply);
        return reply;
    }

    // A standard move with `data`, and an end of turn, under the peer's next serials.
    GWMPMoveRecord move(std::vector<uint8_t> data) {
        GWMPMoveRecord m;
        m.code = 0;
        m.movePlayerSerial = serial++;
        m.data = std::move(data);
        return m;
    }
    GWMPMoveRecord endTurn(uint8_t player, uint8_t next) {
        GWMPMoveRecord m;
        m.code = 5;
        m.movePlayerSerial = serial++;
        m.movePlayer = player;
        m.nextPlayer = next;
        return m;
    }

    uint32_t token = 0;
    uint16_t serial = 0;
    GWMPWireResult lastResult;

private:
    static std::span<const uint8_t> bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

    std::unique_ptr<httplib::Client> mClient;
    std::string mPath;
    GWMPOptionTables mTables;
    GWMPRequestEncoder mEncoder{mTables};
    GWMPReplyDecoder mDecoder{mTables};
    std::vector<uint8_t> mBuffer = std::vector<uint8_t>(kGWMPRequestBufferSize);
};

}  // namespace gw::test
