#pragma once
// What the multiplayer service tells the game. Every callback has a default that does nothing, so a
// game overrides the ones it wants; gameMoveReceived's default leaves the move in the incoming queue
// for GWMultiplayerService::getNextMove. Called on the main run loop.

#include <cstdint>

#include "platform/foundation/Value.h"

namespace gw {

class GWMultiplayerGame;
class GWMultiplayerMove;

class GWMultiplayerDelegate {
public:
    virtual ~GWMultiplayerDelegate() = default;

    virtual void didLoginToMultiplayerServer() {}
    virtual void didLogoutFromMultiplayerServer() {}
    // 0 master lookup, 1 request, 2 no server named (transport); 3 the server reported a failure.
    virtual void networkFailureWithReason(unsigned reason) { (void)reason; }
    virtual void networkDidUpdateLobby() {}
    virtual void gameSlotDidBecomeActive(GWMultiplayerGame* game) { (void)game; }
    virtual void gameSlotDidBecomeEmpty(GWMultiplayerGame* game) { (void)game; }
    virtual void gameDidStart(GWMultiplayerGame* game) { (void)game; }
    virtual void gameDidFinish(GWMultiplayerGame* game) { (void)game; }
    virtual void gameDidAdvanceTurnToPlayerNumber(unsigned player) { (void)player; }
    virtual void playerLeftGame(unsigned playerIndex) { (void)playerIndex; }
    virtual void rematchAccepted(GWMultiplayerGame* game) { (void)game; }
    virtual void rematchRejected(GWMultiplayerGame* game) { (void)game; }
    // True when the delegate took the move now; false leaves it in the incoming queue.
    virtual bool gameMoveReceived(GWMultiplayerMove* move) {
        (void)move;
        return false;
    }
    virtual void allOutgoingGameMovesSent() {}
    // A sendMoves failed the third time in a row (and at every further failure in a row), with the
    // reply's status: 255 when no reply came, 4 when the server ended the login. Every status counts,
    // a refusal (1) and a full game (3) too; the moves stay queued and go again at the next tick until
    // the game is entered again (enterGame), which drops them.
    virtual void outgoingMovesFailed(unsigned status) { (void)status; }
    virtual void gameLaunchedFromPushRequest(GWMultiplayerGame* game, const Value& options) { (void)game, (void)options; }
    virtual void gameRequestedFromPushRequest(GWMultiplayerGame* game, const Value& options) { (void)game, (void)options; }
};

}  // namespace gw
