// The lobby: the getGames command with the slots' queued actions, and its reply refilling the slots.
#include "platform/foundation/Log.h"
#include "sdk/multiplayer/GWMPNet.h"
#include "sdk/multiplayer/GWMultiplayerService.h"

namespace gw {

void GWMultiplayerService::internalGetGames() {
    if (mActiveGameGetGamesSent) return;
    GWMPGetGamesRequest request;
    request.token = mLoginToken;
    request.autoAssignSlotCount = mChallengesAutoAssign ? static_cast<uint8_t>(std::min<size_t>(mSlotArray.size(), 255)) : 0;
    std::vector<GWMultiplayerGame*> actionSlots;  // the slot of each action
    for (const auto& slot : mSlotArray) {
        if (slot->clientGameSlotState == GWMultiplayerGame::kNone || request.actions.size() == 255) continue;
        GWMPLobbyAction action;
        action.clientSlotState = slot->clientGameSlotState;
        action.slotIndex = slot->gameSlot;
        action.gameDefinitionId = slot->gameDefinitionId;
        action.options = slot->options;
        action.acceptChallenge = slot->acceptChallenge;
        request.actions.push_back(std::move(action));
        actionSlots.push_back(slot.get());
    }
    GWMPEncoded encoded = mEncoder.getGames(request, mBufferData);
    // An action the wire cannot carry (an option of the wrong kind or too long for its length field,
    // more than the request holds) would be refused again with every later lobby request, and the
    // lobby would never be asked again: it is dropped, with a line in the log, and the others go.
    for (const GWMPRefusedAction& refused : encoded.refusedActions) {
        GWMultiplayerGame* slot = actionSlots[refused.index];
        logf("multiplayer: lobby action %d of slot %u dropped: %s", slot->clientGameSlotState,
             static_cast<unsigned>(slot->gameSlot), refused.result.message().c_str());
        slot->clientGameSlotState = GWMultiplayerGame::kNone;
    }
    if (!send(encoded, onGetGamesReply)) return;
    mLobbyActionsSent.clear();
    for (size_t i = 0; i < mSlotArray.size(); ++i) {
        auto& slot = mSlotArray[i];
        const int action = slot->clientGameSlotState;
        if (action == GWMultiplayerGame::kCancel || action == GWMultiplayerGame::kClose ||
            action == GWMultiplayerGame::kChallengeReply)
            mLobbyActionsSent.push_back({i, slot->gameId, action, slot->acceptChallenge});
        if (slot->clientGameSlotState == GWMultiplayerGame::kRematch) slot->waitingForRematch = true;
        // A find stays queued until a game arrives in its slot.
        if (slot->clientGameSlotState != GWMultiplayerGame::kFind) slot->clientGameSlotState = GWMultiplayerGame::kNone;
    }
    mActiveGameGetGamesSent = true;
}

void GWMultiplayerService::getGamesResponse(std::span<const uint8_t> bytes) {
    mActiveGameGetGamesSent = false;
    std::vector<SentLobbyAction> sent = std::move(mLobbyActionsSent);
    mLobbyActionsSent.clear();
    GWMPGamesReply reply;
    auto result = mDecoder.getGames(bytes, reply);
    if (!takeHeader(reply.header)) return;
    if (!result.ok() || reply.header.status == kGWMPStatusNoReply) {
        // No answer that could be read: the server may not have acted on the slots' answers to a
        // challenge, cancels and closes, so they go again with the next request, unless the player
        // queued another action on that slot meanwhile.
        for (const SentLobbyAction& a : sent) {
            GWMultiplayerGame* slot = a.slot < mSlotArray.size() ? mSlotArray[a.slot].get() : nullptr;
            if (!slot || slot->gameId != a.gameId || slot->clientGameSlotState != GWMultiplayerGame::kNone) continue;
            slot->clientGameSlotState = a.action;
            slot->acceptChallenge = a.acceptChallenge;
        }
    }
    if (!GWMPReplyDecoder::accepted(reply, result)) return;
    // The slots the reply may name; a record for another slot does not fit and is skipped.
    const size_t slotCount = mSlotArray.size();
    mGameCount = static_cast<uint8_t>(reply.games.size());
    mChallenges.clear();

    for (auto& slot : mSlotArray) {
        slot->previousValues = GWMultiplayerGame::PreviousValues{slot->gameId, slot->state, slot->playerSlotCloseStates};
        int action = slot->clientGameSlotState;
        if (action == GWMultiplayerGame::kNone || action == GWMultiplayerGame::kCancel || action == GWMultiplayerGame::kClose ||
            action == GWMultiplayerGame::kRematch) {
            slot->cleanupGameSlot();
            slot->clientGameSlotState = action;
        }
    }

    for (const auto& record : reply.games) {
        Ref<GWMultiplayerGame> game;
        if (record.gameSlot == 255) {
            game = Ref<GWMultiplayerGame>::adopt(new GWMultiplayerGame);
            game->gameSlot = 255;
            mChallenges.push_back(game);
        } else if (record.gameSlot < slotCount) {
            game = mSlotArray[record.gameSlot];
        } else {
            continue;
        }
        int action = game->clientGameSlotState;
        game->cleanupGameSlot();
        game->fillFromRecord(record);
        if (game->previousValues && game->previousValues->gameId != game->gameId && game->waitingForRematch) {
            if (mDelegate) {
                if (game->gameId != 0 && game->isStarted())
                    mDelegate->rematchAccepted(game.get());
                else
                    mDelegate->rematchRejected(game.get());
            }
            game->waitingForRematch = false;
        }
        if (action >= GWMultiplayerGame::kCancel && action <= GWMultiplayerGame::kChallengeReply) game->clientGameSlotState = action;
    }

    // The delegate may change the slots from its callbacks: walk a copy.
    std::vector<Ref<GWMultiplayerGame>> slots = mSlotArray;
    for (auto& slot : slots) {
        if (mDelegate && slot->previousValues) {
            const auto& before = *slot->previousValues;
            if (before.gameId == 0 && slot->gameId != 0) mDelegate->gameSlotDidBecomeActive(slot.get());
            if (before.gameId != 0 && slot->gameId == 0) mDelegate->gameSlotDidBecomeEmpty(slot.get());
            if (slot->gameId != 0) {
                if (before.state == GWMultiplayerGame::kPlaying && slot->state == GWMultiplayerGame::kFinished)
                    mDelegate->gameDidFinish(slot.get());
                else if (before.state != GWMultiplayerGame::kPlaying && slot->state == GWMultiplayerGame::kPlaying)
                    mDelegate->gameDidStart(slot.get());
                else if (before.state != GWMultiplayerGame::kFinished && slot->state == GWMultiplayerGame::kFinished)
                    mDelegate->gameDidFinish(slot.get());
                if (!before.closeStates.empty()) {
                    for (size_t i = 0; i < before.closeStates.size() && i < slot->playerSlotCloseStates.size(); ++i)
                        if (before.closeStates[i] == 0 && slot->playerSlotCloseStates[i] == 1) mDelegate->playerLeftGame(static_cast<unsigned>(i));
                }
            }
        }
        slot->previousValues.reset();
        if (slot->gameId == 0 && slot->waitingForRematch && mDelegate) mDelegate->rematchRejected(slot.get());
        slot->waitingForRematch = slot->hasRequestedRematch();
    }

    if (mLaunchingGameSlot != -1) {
        GWMultiplayerGame* game = getSlot(static_cast<unsigned>(mLaunchingGameSlot));
        Value payload = mLaunchingGameOptions;
        mLaunchingGameSlot = -1;
        mLaunchingGameOptions = Value();
        if (mDelegate && game) mDelegate->gameLaunchedFromPushRequest(game, payload);
    }
    if (mDelegate) mDelegate->networkDidUpdateLobby();
}

}  // namespace gw
