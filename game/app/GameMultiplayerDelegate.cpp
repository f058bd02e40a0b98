/*
 * Turns the multiplayer service's callbacks into game state and board calls, through one static
 * object that InitMultiplayer registers and ShutdownMultiplayer removes.
 */
#include "game/app/GameMultiplayerDelegate.h"

#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/OnlineTurn.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {
namespace {

// Static storage keeps the pointer given to the service valid while the game runs.
GameMultiplayerDelegate sHookup;

}  // namespace

void GameMultiplayerDelegate::didLogoutFromMultiplayerServer() {
    // A logout outside an online game leaves the current screen alone.
    if (IsMpGame) State = MAIN_MENU;
}

void GameMultiplayerDelegate::networkDidUpdateLobby() {
    LobbyUpdated = true;
    OnlineLobbyUpdated();
}

void GameMultiplayerDelegate::allOutgoingGameMovesSent() { Game::SuccessfulSend(); }

void GameMultiplayerDelegate::outgoingMovesFailed(unsigned status) { Game::FailedSend(status); }

void GameMultiplayerDelegate::gameDidFinish(GWMultiplayerGame* game) { OnlineGameFinished(game); }

void InitMultiplayer() {
    if (!GWMultiplayerService::sharedInstance()) return;
    GWMultiplayerService::setSlotArraySize(10);
    GWMultiplayerService::setDelegate(&sHookup);
}

void ShutdownMultiplayer() { GWMultiplayerService::unsetDelegate(&sHookup); }

}  // namespace gw
