#pragma once
// The game's side of the multiplayer service: ten slots, and the service's callbacks turned into the
// game's globals and board outcomes (the lobby was updated, a move upload succeeded or failed, the
// server logged the player out during an online game, a game whose victory the player declared has
// finished and can be closed).

#include "sdk/multiplayer/GWMultiplayerDelegate.h"

namespace gw {

class GameMultiplayerDelegate : public GWMultiplayerDelegate {
public:
    void didLogoutFromMultiplayerServer() override;
    void networkDidUpdateLobby() override;
    void allOutgoingGameMovesSent() override;
    void outgoingMovesFailed(unsigned status) override;
    void gameDidFinish(GWMultiplayerGame* game) override;
};

// Gives the running multiplayer service ten slots and the game's delegate; nothing without one.
void InitMultiplayer();
// Unsets the game's delegate.
void ShutdownMultiplayer();

}  // namespace gw
