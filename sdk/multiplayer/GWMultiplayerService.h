#pragma once
// The client of the turn-based multiplayer server. It logs in with the player's Gameweave identity,
// then polls on a repeating 0.1 s timer of the main run loop: the lobby (the games in the player's
// slots, with their queued lobby actions) every getGames period while the game views it, and the
// moves of the one active game every getMoves period; it sends the player's moves and forced
// actions as soon as they are queued. The game talks to it through the class operations below, the
// slots (GWMultiplayerGame), the received moves (GWMultiplayerMove) and one delegate.
//
// One process-wide instance from initializeService to shutdownService; every class operation is
// harmless without it (it answers none, 0 or false). Main run loop only; no threads, no locks.
//
// Moves and forced actions that got no accepted reply go again at the next tick (one request of each
// kind is out at a time, and the transport gives up on a silent server after its time-out). Forced
// actions made while a game is active (and the finish, which needs one) belong to that game and are
// sent for it, also after the player has entered another game; a forced resignation or end of turn
// made without an active game goes for the game that is active when it is sent.
//
// Faults from outside never reach the game as moves: a reply that cannot be read is dropped (a
// sendMoves reply so dropped counts as a failure, and the moves go again), and a move is taken off
// the outgoing queue only when the server acknowledged its serial, so nothing is lost and the
// server's serial check keeps anything from being applied twice.
//
// Entering a game takes its moves again from the first. A game whose record counts no moves is
// restored at once; any other once the game has taken the move numbered at or above the final move the
// server named. A sendMoves the server refuses, for whatever status, counts as a failure like one
// that got no answer: its moves stay queued, and the third failure in a row (and each after it) is
// told to the delegate, which may enter the game again to drop them.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "sdk/core/requests/GWService.h"
#include "sdk/multiplayer/GWMPAnomalyProcessor.h"
#include "sdk/multiplayer/GWMPMoveQueues.h"
#include "sdk/multiplayer/GWMPOptionTables.h"
#include "sdk/multiplayer/GWMPReplies.h"
#include "sdk/multiplayer/GWMPReplyDecoder.h"
#include "sdk/multiplayer/GWMPRequestEncoder.h"
#include "sdk/multiplayer/GWMultiplayerDelegate.h"
#include "sdk/multiplayer/GWMultiplayerGame.h"
#include "sdk/multiplayer/GWMultiplayerMove.h"

namespace gw {

// Who the player is on the Gameweave network: what a multiplayer login sends.
struct GWMultiplayerIdentity {
    std::string userId;               // the last logged-in Gameweave user id
    std::string clientApplicationId;  // the Gameweave client application id
    std::string accessToken;          // the provider's OAuth access token
};

// A service of the SDK only to be created and destroyed with the others: it registers no resources and
// sends no Gameweave request.
class GWMultiplayerService : public GWService {
public:
    // Answers the identity, or nothing while the player is not logged in to Gameweave. The SDK's
    // facade installs it; kept across instances.
    using IdentitySource = std::function<std::optional<GWMultiplayerIdentity>()>;
    static void setIdentitySource(IdentitySource source);

    static constexpr double kTickInterval = 0.1;
    static constexpr double kLoginRetryDelay = 3.0;
    static constexpr size_t kOutgoingQueueSize = 16;
    static constexpr size_t kIncomingQueueSize = 256;

    // Start and end ------------------------------------------------------------------------------------
    // Creates the instance once (the transport with the master URL override, else the setting
    // "multiplayer-server-url"); nothing when it exists.
    static void initializeService();
    // Runs a last tick, logs out silently, destroys the transport and releases the instance.
    static void shutdownService();
    static GWMultiplayerService* sharedInstance();
    // Starts (replacing) / stops the 0.1 s timer; the add-on's login and logout hooks call them.
    static void internalStartProcessing();
    static void internalStopProcessing();
    // One tick; the timer calls it.
    void internalProcess();
    // Tells the delegate networkFailureWithReason: the transport gave up (0 the master URL could not be
    // loaded, 1 a request could not be sent, 2 the master named no server), or a reply had status 2
    // (3). The transport's failure handler.
    static void internalSignalNetworkFailure(unsigned reason);
    // Forgets the multiplayer login and the slots' games (the delegate hears of it); the next tick
    // logs in again with the identity of that moment. The game calls it when another player logs in.
    void internalLogout();

    // The delegate is not retained: unset it before it goes away. unsetDelegate clears whatever is set.
    static void setDelegate(GWMultiplayerDelegate* delegate);
    static void unsetDelegate(GWMultiplayerDelegate* delegate);

    static void startViewingGames();
    static void stopViewingGames();
    static bool isViewingGames();
    static bool isLoggedIn();

    // Slots and challenges ---------------------------------------------------------------------------
    static void setSlotArraySize(unsigned size);
    static unsigned getSlotCount();
    static GWMultiplayerGame* getSlot(unsigned index);  // null beyond the count
    static GWMultiplayerGame* getGame() { return getSlot(0); }
    static unsigned getNonEmptyGameSlotCount();
    static int getActiveGameSlot();
    static unsigned getNumberOfChallenges();
    static GWMultiplayerGame* getChallengeAtIndex(unsigned index);
    static void setChallengeAutoAssign(bool autoAssign);

    // The active game ----------------------------------------------------------------------------------
    // Makes `game` (a slot with a game) the active one: in-flight move requests are dropped, its moves
    // come from the first, the current player is the record's, the shared random sequence is seeded
    // with its seed. Its moves are restored at once when the record counts none. Entering the active
    // game again takes its moves again (a board laid out anew).
    static void enterGame(GWMultiplayerGame* game);
    static void enterGame() { enterGame(getGame()); }
    static void leaveGame();
    static bool isItMyTurn();
    static unsigned getSendableMoveCount();
    static bool isReadyToSendMoves() { return getSendableMoveCount() != 0; }
    static bool isSendingMoves();
    // The oldest received move, consumed; null when none waits or no game is active.
    static Ref<GWMultiplayerMove> getNextMove();
    // Two views of the service's state for the game's board, which they leave as it is. A finished
    // game's end may be drawn only over the move that ended it: hasTakenEveryMove answers whether the
    // game has taken every move of the active game that the server has given and the slot's record
    // counts, none waiting. A turn refused is told over the board laid out again from the server's
    // moves: isActiveGameRestored answers whether the active game's earlier moves are restored. Both
    // false without an active game.
    static bool hasTakenEveryMove();
    static bool isActiveGameRestored();
    // Queues an own move of the active game; false when refused (queue full, no game, not the turn).
    static bool sendMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer);
    static bool sendEndTurnToNextPlayer(uint8_t nextPlayer);
    static bool sendEndTurnWithPushNotification(uint8_t nextPlayer, const std::string& text);
    static bool sendFinishGameWithPlayerRanks(const std::vector<uint32_t>& ranks);
    // The queuing of own moves behind sendMove and sendFinishGameWithPlayerRanks: a move of `code`
    // (number 0xFFFF, the next serial), or the finish (code 6) with the players' ranks. Refused while
    // the queue is full, no game is active or it is not the turn.
    bool internalSendMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer);
    bool internalSendFinishGameTurnWithPlayerRanks(std::vector<uint32_t> ranks);
    // Whether the active game's current player has left it (the active game's hasCurrentPlayerLeftGame;
    // false without one).
    static bool internalHasCurrentPlayerLeftGame();
    // Forced actions for the active game; nothing without one.
    static void forceResignationForPlayer(uint8_t player, uint8_t reason);
    static void forceEndTurnForPlayer(uint8_t player, uint8_t reason);
    static void finishGameWithPlayerRanks(const std::vector<uint8_t>& ranks);
    // Whose turn it is in the active game as the client tracks it.
    static uint8_t activeGameCurrentPlayer();

    // The shared random sequence (seeded by the game's seed on entering it).
    static uint32_t randomValue();
    static uint32_t randomRange(uint32_t low, uint32_t high);

    // Before start; the service's end lets both go.
    static void setMasterUrlOverride(std::optional<std::string> url);
    static void setApplicationIdOverride(std::optional<std::string> applicationId);
    static const std::optional<std::string>& masterUrlOverride();
    static const std::optional<std::string>& applicationIdOverride();
    // Replaces both move queues; the pending anomalies are kept.
    static void createMoveQueueWithOutgoingSize(size_t outgoing, size_t incoming);

    // Push notifications ---------------------------------------------------------------------------------
    // True when the payload's "notification_type" is "mp".
    static bool notificationIsMultiplayer(const Value& payload);
    // During the launch the slot ("slot", 0 when missing) and the payload are kept for the first
    // lobby reply; otherwise the notice sink (the core's background notice) is given the payload.
    static void internalProcessPushNotification(const Value& payload, bool fromLaunch);
    static void handleInputResponseFromPushNotification(const Value& payload);
    // Shows the notice of a payload that arrives while the application runs; installed by the add-on.
    using NoticeSink = std::function<void(const Value& payload)>;
    static void setNoticeSink(NoticeSink sink);

    // For tests and diagnostics.
    const GWMPOutgoingMoveQueue& outgoingQueue() const { return mOutgoingMoveQueue; }
    const GWMPIncomingMoveQueue& incomingQueue() const { return mIncomingMoveQueue; }
    const GWMPAnomalyProcessor& anomalies() const { return mAnomalyProcessor; }
    uint32_t loginToken() const { return mLoginToken; }
    bool hasLaunchingGame() const { return mLaunchingGameSlot != -1; }

    // It registers no resources.
    void populateKnownResources(GWResourceNameMap* map) override;
    std::string className() const override { return "GWMultiplayerService"; }

    ~GWMultiplayerService() override;

private:
    GWMultiplayerService();

    GWMultiplayerGame* activeGame();
    void dropInFlightMoveRequests();
    // The server took a move of `game` with `code` from the player: a resign or an end of turn passes
    // the turn in the slot's record.
    static void passTurnInRecord(GWMultiplayerGame& game, uint8_t code, uint8_t nextPlayer);
    bool takeHeader(const GWMPReplyHeader& header);
    void applyGameUpdate(GWMultiplayerGame* game, const GWMPGameUpdate& update);
    void consumeMove(GWMultiplayerMove* move);
    // Queues a forced action for the active game, or, without one, for the game active when it is sent
    // (the finish needs an active game: false without one).
    bool queueAnomaly(GWMPAnomaly anomaly);
    bool queueMove(const std::vector<uint8_t>& data, uint8_t code, uint8_t nextPlayer, std::vector<uint32_t> ranks);
    using ReplyCallback = int (*)(const uint8_t* bytes, size_t size);
    bool send(const GWMPEncoded& encoded, ReplyCallback callback);

    void internalLogin();
    void internalGetGames();
    void internalSendMoves();
    void internalGetMoves();
    void internalSendAnomalies();

    void loginResponse(std::span<const uint8_t> bytes);
    void getGamesResponse(std::span<const uint8_t> bytes);
    void sendMovesResponse(std::span<const uint8_t> bytes);
    void getMovesResponse(std::span<const uint8_t> bytes);
    void sendAnomaliesResponse(std::span<const uint8_t> bytes);

    static int onLoginReply(const uint8_t* bytes, size_t size);
    static int onGetGamesReply(const uint8_t* bytes, size_t size);
    static int onSendMovesReply(const uint8_t* bytes, size_t size);
    static int onGetMovesReply(const uint8_t* bytes, size_t size);
    static int onSendAnomaliesReply(const uint8_t* bytes, size_t size);

    GWMultiplayerDelegate* mDelegate = nullptr;  // not retained
    Ref<Timer> mProcessTimer;
    double mProcessLastTime = 0;
    double mLoginTimer = 0;
    bool mLoginInProcess = false;
    uint32_t mLoginToken = 0;
    uint8_t mUpdateRateGetGames = 5;
    uint8_t mUpdateRateGetMoves = 10;
    double mGetGamesTimer = 0;
    double mGetMovesTimer = 0;
    bool mViewingGames = false;
    int mLaunchingGameSlot = -1;
    Value mLaunchingGameOptions;
    uint8_t mGameCount = 0;
    int mActiveGameSlot = -1;
    bool mActiveGameMovesRestored = false;
    bool mActiveGameGetGamesSent = false;
    uint8_t mActiveGameCurrentPlayer = 0;
    // The moves the slot's record counted when the game was entered: whose turn it is after them is the
    // record's.
    uint32_t mActiveGameRecordedMoves = 0;
    std::optional<std::string> mActiveGamePushMessage;
    GWMPOutgoingMoveQueue mOutgoingMoveQueue{kOutgoingQueueSize};
    GWMPIncomingMoveQueue mIncomingMoveQueue{kIncomingQueueSize};
    GWMPAnomalyProcessor mAnomalyProcessor;
    std::vector<Ref<GWMultiplayerGame>> mSlotArray;
    uint32_t mRandomValueVar = 0;
    std::vector<Ref<GWMultiplayerGame>> mChallenges;
    bool mChallengesAutoAssign = true;
    // The lobby actions of the getGames request out that are safe to send twice, to be queued again
    // when it gets no readable answer.
    struct SentLobbyAction {
        size_t slot;
        uint64_t gameId;
        int action;
        bool acceptChallenge;
    };
    std::vector<SentLobbyAction> mLobbyActionsSent;

    GWMPOptionTables mTables;
    GWMPRequestEncoder mEncoder{mTables};
    GWMPReplyDecoder mDecoder{mTables};
    std::vector<uint8_t> mBufferData;  // the one request buffer, kGWMPRequestBufferSize bytes
};

}  // namespace gw
