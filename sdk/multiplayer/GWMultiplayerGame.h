#pragma once
// One game slot of the player: the server's view of one game (game id 0: the slot is empty) and at
// most one queued lobby action, which the next getGames request carries. The slots belong to the
// GWMultiplayerService; move operations on any slot act on the service's active game.
//
// Lobby actions never contact the server themselves. Each one applies only in its condition (a create
// on an empty slot, a close on a slot with a game) and is ignored otherwise.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

struct GWMPGameRecord;

class GWMultiplayerGame : public Object {
public:
    // The queued lobby action (clientGameSlotState).
    enum SlotAction : int { kNone = 0, kCreate, kFind, kFindOrCreate, kCancel, kClose, kRematch, kChallengeReply };
    // The game's state as the server drives it.
    enum State : int { kEmpty = 0, kWaiting = 1, kPlaying = 2, kFinished = 3 };

    uint64_t gameId = 0;
    uint32_t rseed = 0;
    uint32_t startDateInSec = 0;
    std::optional<std::string> gameDefinitionId;
    uint32_t turnTime = 0;
    uint32_t elapsedTime = 0;
    uint32_t moveCount = 0;
    uint8_t playerCount = 0;
    uint8_t currentPlayer = 0;
    uint8_t player = 0;                // the own player number
    uint8_t playerChallengeState = 0;  // 1: challenged
    uint8_t gameSlot = 0;              // 255 for a challenge outside the slots
    uint8_t minPlayersField = 0;
    uint8_t maxPlayersField = 0;
    int slotCloseState = 0;            // 2: a rematch has been requested
    int state = kEmpty;
    std::vector<std::string> playerGWUserIds;  // by player number, maxPlayers entries
    std::vector<uint32_t> playerRanks;
    std::vector<uint8_t> playerSlotCloseStates;
    std::vector<uint32_t> playerSlotElapsedTime;
    int clientGameSlotState = kNone;
    bool currentPlayerClosed = false;
    bool acceptChallenge = false;
    bool waitingForRematch = false;
    Value options;  // lobby options by key; null when none

    // While a getGames reply is applied: the slot's game id, state and close states before it.
    struct PreviousValues {
        uint64_t gameId = 0;
        int state = kEmpty;
        std::vector<uint8_t> closeStates;
    };
    std::optional<PreviousValues> previousValues;

    // Queries.
    bool isActive() const { return gameId != 0; }
    bool isStarted() const { return gameId != 0 && state > kWaiting; }
    bool isFinished() const { return gameId != 0 && state == kFinished; }
    bool isItMyTurn() const;
    // True while the player on turn still has time (the game is running and elapsedTime < turnTime);
    // false once the time is used up, and for a game that is not running.
    bool isTurnPlayerOutOfTime() const;
    uint32_t getElapsedTime() const;
    uint32_t getTurnTime() const;
    unsigned getPlayerNumberAfterPlayerNumber(unsigned n) const;
    // The player after the service's current player of the active game.
    unsigned getNextPlayerNumber() const;
    std::optional<std::string> getGWUserIdWithPlayerNumber(unsigned n) const;
    unsigned getRankWithPlayerNumber(unsigned n) const;
    bool hasRequestedRematch() const { return gameId != 0 && slotCloseState == 2; }
    bool hasBeenChallenged() const;
    std::optional<std::string> challengerGWUserId() const;
    // Always false: departures are reported through playerLeftGame instead.
    bool hasCurrentPlayerLeftGame() const { return currentPlayerClosed; }
    unsigned minPlayers() const;
    unsigned maxPlayers() const;

    // Lobby actions.
    void createGame(const std::string& definitionId, const Value& options);
    void findGame(const std::string& definitionId, const Value& options);
    void findOrCreateGame(const std::string& definitionId, const Value& options);
    void cancelGame();
    void closeGame();
    void requestRematch();
    void sendChallengeResponseWithAccept(bool accept);

    // Moves of the active game (GWMultiplayerService); false when refused.
    bool sendMove(const std::vector<uint8_t>& data);
    bool sendMoveWithDelay(const std::vector<uint8_t>& data);
    bool sendEndTurn();
    bool sendEndTurnWithPushNotification(const std::string& text);
    bool resign();
    bool sendFinishGameWithPlayerRanks(const std::vector<uint32_t>& ranks);

    // Empties the slot, keeping its number, player bounds, rematch wait and previous values; a queued
    // challenge reply keeps its answer.
    void cleanupGameSlot();
    // Fills the slot from a game record of a getGames reply (after cleanupGameSlot).
    void fillFromRecord(const GWMPGameRecord& record);

private:
    void queueNewGame(SlotAction action, const std::string& definitionId, const Value& options);
};

}  // namespace gw
