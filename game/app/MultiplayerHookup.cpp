/*
 * Routes the multiplayer service's callbacks into the game's global flags and the online turn
 * functions, through one static delegate that InitMultiplayer registers and ShutdownMultiplayer
 * removes.
 */
#include "game/app/MultiplayerHookup.h"

#include "game/GameGlobals.h"
#include "game/screens/LobbyActions.h"
#include "game/screens/OnlineTurn.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {
namespace {

MultiplayerHookup sHookup;

}  // namespace

void MultiplayerHookup::didLogoutFromMultiplayerServer() {
    // Without the test, a logout during a local game would throw the player back to the main menu.
    if (IsMpGame) State = MAIN_MENU;
}

void MultiplayerHookup::networkDidUpdateLobby() { LobbyUpdated = true; }

void MultiplayerHookup::allOutgoingGameMovesSent() { OnlineSendSucceeded(); }

void MultiplayerHookup::outgoingMovesFailed(unsigned) { OnlineSendFailed(); }

void MultiplayerHookup::gameDidFinish(GWMultiplayerGame* game) { OnlineGameFinished(game); }

void InitMultiplayer() {
    if (!GWMultiplayerService::sharedInstance()) return;
    GWMultiplayerService::setSlotArraySize(10);
    GWMultiplayerService::setDelegate(&sHookup);
}

void ShutdownMultiplayer() { GWMultiplayerService::unsetDelegate(&sHookup); }

}  // namespace gw
