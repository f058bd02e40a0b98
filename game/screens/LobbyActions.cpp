#include "game/screens/LobbyActions.h"

#include <algorithm>
#include <map>

#include "engine/input/TouchController.h"
#include "game/Game.h"
#include "game/GameGlobals.h"
#include "game/app/OnlineServices.h"
#include "game/screens/Base64.h"
#include "game/screens/LobbyScreens.h"
#include "game/screens/OnlineTurn.h"
#include "game/screens/PacketReader.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/multiplayer/GWMultiplayer.h"
#include "sdk/multiplayer/GWMultiplayerService.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"

namespace gw {

Ref<GWMultiplayerGame> SelectedGame;
Ref<GWUser> challengeSelected;

namespace {

constexpr int kBlockerTag = 5555;
std::map<std::string, std::string> Names;  // opponent names by user id

// How long a failed name lookup waits before the lobby may start another for the same player.
constexpr double kLookupRetrySeconds = 10;

// One player's name being looked up: the lobby asks for a name every frame, so a player has at most
// one lookup under way, and a failed one is repeated only after kLookupRetrySeconds.
class NameLookup : public Object, public GWCallbackable {
public:
    explicit NameLookup(std::string userId) : mUserId(std::move(userId)) {}
    static void start(const std::string& userId);
    void GetGWUserData(Object* resources);
    void failed(Object*);
    std::string className() const override { return "NameLookup"; }

private:
    std::string mUserId;
};

std::map<std::string, Ref<NameLookup>> Lookups;  // under way, by user id
std::map<std::string, double> FailedAt;        // the run loop's time of a player's last failed lookup

void NameLookup::start(const std::string& userId) {
    if (Lookups.count(userId) || !GWUserService::sharedInstance()) return;
    if (auto failed = FailedAt.find(userId);
        failed != FailedAt.end() && RunLoop::main().now() < failed->second + kLookupRetrySeconds)
        return;
    auto lookup = make<NameLookup>(userId);
    Lookups[userId] = lookup;
    GWUserService::getUser(userId, GWDelegate(lookup.get(), &NameLookup::GetGWUserData),
                           GWDelegate(lookup.get(), &NameLookup::failed));
}

void NameLookup::GetGWUserData(Object* resources) {
    Ref<NameLookup> keep(this);
    Lookups.erase(mUserId);
    if (auto* users = dynamic_cast<GWPaginatedSeries*>(resources))
        for (const Ref<Object>& object : *users)
            if (auto* user = dynamic_cast<GWUser*>(object.get())) Names[mUserId] = user->name();
}

void NameLookup::failed(Object*) {
    Ref<NameLookup> keep(this);
    Lookups.erase(mUserId);
    FailedAt[mUserId] = RunLoop::main().now();
}

// The lobby's answers: its sheets, and the friend picker's choice of whom to challenge.
class MPNotification : public ActionSheetDelegate, public GWFriendPickerDelegate {
public:
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) override { AnswerLobbySheet(sheet.tag(), index); }
    void pickerFinishedWithSelectedUser(GWUser* user) override { PickerFinishedWithSelectedUser(user); }
};
MPNotification lobbyNotify;

// Games whose victory the player declared, to be closed once the server has finished them.
std::vector<Ref<GWMultiplayerGame>> DeclaredVictories;

View* sheetParent() { return Application::shared().keyWindow(); }

void removeBlocker() {
    if (View* parent = sheetParent())
        if (View* blocker = parent->viewWithTag(kBlockerTag)) blocker->removeFromSuperview();
}

void lobbyActionsShowSheet(int tag, const std::string& title, const std::string& cancel, const std::string& destructive,
               const std::vector<std::string>& others) {
    View* parent = sheetParent();
    if (!parent) return;
    auto blocker = make<View>(Rect{0, 0, 480, 320});
    blocker->setTag(kBlockerTag);
    parent->addSubview(blocker);
    auto sheet = make<ActionSheet>(title, &lobbyNotify, cancel, destructive, others);
    sheet->setTag(tag);
    sheet->setStyle(ActionSheetStyle::BlackTranslucent);
    sheet->showInView(blocker.get());
}

// One for the player's own number, 0 for every other.
std::vector<uint8_t> victoryRanks(const GWMultiplayerGame& game) {
    std::vector<uint8_t> ranks(game.playerCount, 0);
    if (game.player < ranks.size()) ranks[game.player] = 1;
    return ranks;
}

// The side of the game's first player (its creator), from the configuration option. A game without
// one (two seekers paired by the server) gives player 0 the side that moves first, the zombies, unless
// the game names player 1 to move first.
int creatorSide(const GWMultiplayerGame& game) {
    const Value& config = game.options[GWMultiplayer::LOBBY_OPTION_CONFIG];
    if (!config.isString()) return game.options[GWMultiplayer::LOBBY_OPTION_FIRST_PLAYER].asInt() == 1 ? COP_SIDE : ZOMBIE_SIDE;
    const std::string_view text = config.stringView();
    std::vector<unsigned char> bytes(static_cast<size_t>(base64::GetByteLengthDecoded(static_cast<int>(text.size()))));
    const int length = base64::decode(text.data(), text.data() + text.size(), bytes.data());
    PacketReader reader(bytes.data(), length);
    reader.ReadByte();  // the creator's theme
    return reader.ReadByte();
}

// Whom the player's waiting game challenges: the game's challenger option; nothing for a game that
// has none (one open to anyone). The challenger option of the player's own challenge names the player
// himself: taken as it stands, the slot would say he is "Challenging" himself, so the first other
// player already seated (a challenge seats its players when it is made) is named instead.
std::optional<std::string> challengedPlayer(const GWMultiplayerGame& game) {
    const std::optional<std::string> challenger = game.challengerGWUserId();
    if (!challenger) return std::nullopt;
    if (challenger != game.getGWUserIdWithPlayerNumber(game.player)) return challenger;
    for (unsigned n = 0; n < game.playerGWUserIds.size(); ++n)
        if (n != game.player)
            if (auto id = game.getGWUserIdWithPlayerNumber(n)) return id;
    return std::nullopt;
}

}  // namespace

std::string GetOpponentName(const std::string& userId) {
    auto it = Names.find(userId);
    if (it != Names.end()) return it->second;
    NameLookup::start(userId);
    return "???";
}

std::string BuiltTitleForSlot(const GWMultiplayerGame* game) {
    if (!game) return "";
    if (game->gameId == 0) {
        switch (game->clientGameSlotState) {
        case GWMultiplayerGame::kCreate: return "Creating Game";
        case GWMultiplayerGame::kFind: return "Finding Game";
        case GWMultiplayerGame::kCancel: return "Canceling Game";
        case GWMultiplayerGame::kClose: return "Closing Game";
        default: return "";
        }
    }
    switch (game->state) {
    case GWMultiplayerGame::kPlaying:
        return std::string(game->isItMyTurn() ? "Your Turn, " : "Opponent Turn, ") +
               GetTimeRemainingForTurn(static_cast<int>(game->turnTime), static_cast<int>(game->elapsedTime));
    case GWMultiplayerGame::kFinished:
        switch (game->getRankWithPlayerNumber(game->player)) {
        case 1: return "Game Over: Victory!";
        case 2: return "Game Over: Draw";
        default: return "Game Over: Defeat";
        }
    case GWMultiplayerGame::kWaiting:
        if (game->hasBeenChallenged()) return "You've Been Challenged!";
        if (auto challenged = challengedPlayer(*game)) return "Challenging " + GetOpponentName(*challenged) + "..";
        return "Waiting For Players";
    default:
        return "";
    }
}

std::string BuildVsForSlot(const GWMultiplayerGame* game) {
    if (!game || game->gameId == 0) return "";
    if (game->state != GWMultiplayerGame::kPlaying && game->state != GWMultiplayerGame::kFinished &&
        game->playerChallengeState != 1)
        return "";
    auto name = [&](unsigned player) {
        auto id = game->getGWUserIdWithPlayerNumber(player);
        return id ? GetOpponentName(*id) : std::string();
    };
    return name(0) + " vs " + name(1);
}

void OpenSheetForSlot(GWMultiplayerGame* game) {
    if (!game) return;
    SelectedGame = Ref<GWMultiplayerGame>(game);
    if (!game->isActive()) popupMPPrompt();
    else if (game->hasBeenChallenged()) popupChallengePrompt();
    else if (game->state == GWMultiplayerGame::kWaiting) popupCancelGamePrompt();
    else if (game->isFinished()) popupCloseGamePrompt();
    else if (game->isStarted() && !game->isTurnPlayerOutOfTime() && !game->isItMyTurn()) popupExpiredGamePrompt();
    else if (game->isStarted() && game->state == GWMultiplayerGame::kPlaying) popupPlayGamePrompt();
    else SelectedGame.reset();
}

void popupMPPrompt() { lobbyActionsShowSheet(2000, "", "", "", {"Create Game", "Find Game", "Challenge"}); }
void popupChallengePrompt() { lobbyActionsShowSheet(3000, "", "", "", {"Accept Challenge", "Reject Challenge"}); }
void popupExpiredGamePrompt() {
    lobbyActionsShowSheet(4000,
              "The current game has expired on the opponent's turn, you may declare victory now, or continue to wait "
              "for your opponent to complete their turn.",
              "Cancel", "", {"Declare Victory", "Enter Game"});
}
void popupCloseGamePrompt() { lobbyActionsShowSheet(5000, "", "Cancel", "Close Game", {"View Game"}); }
void popupCancelGamePrompt() { lobbyActionsShowSheet(6000, "", "Cancel", "", {"Cancel Game"}); }
void popupPlayGamePrompt() { lobbyActionsShowSheet(7000, "", "Cancel", "", {"Play Game"}); }

void AnswerLobbySheet(int tag, int index) {
    Ref<GWMultiplayerGame> game = SelectedGame;
    removeBlocker();
    if (!game) return;
    switch (tag) {
    case 2000:
        if (index == 0) MPStep = 1;  // side selection; SelectedGame stays
        if (index == 1) {
            game->findGame(kGameDefinition, Value::dict());
            SelectedGame.reset();
            UnlockAchievement("550502");
        }
        // "Challenge": the friend picked comes back through PickerFinishedWithSelectedUser, and the
        // challenge is made on this empty slot.
        if (index == 2) GWFriendPickerController::launchPickerWithDelegate(&lobbyNotify, "Challenge a Friend");
        break;
    case 3000:
        if (game->hasBeenChallenged()) {
            if (index == 0) game->sendChallengeResponseWithAccept(true);
            if (index == 1) game->cancelGame();
        }
        SelectedGame.reset();
        break;
    case 4000:
        if (index == 0) {
            // The finish goes first: the server takes a close of a game in play as a forfeit, so the
            // slot is closed once the game has finished (OnlineGameFinished).
            GWMultiplayerService::enterGame(game.get());
            GWMultiplayerService::finishGameWithPlayerRanks(victoryRanks(*game));
            DeclaredVictories.push_back(game);
            SelectedGame.reset();
            SubmitVictoryScore();
        } else if (index == 1) {
            computerOpponent.AIColor = ONLINE_GAME;
            IsMpGame = true;
            myGame = game;
            Game::LoadThemeContent(true);
            State = BOARD_SCREEN;
            TouchController::getInstance()->ClearTouches();
            GUIframe = 0;
            GWMultiplayerService::stopViewingGames();
            GWMultiplayerService::enterGame(game.get());
            SelectedGame.reset();
        }
        break;
    case 5000:
        if (index == 0) {
            GWMultiplayerService::enterGame(game.get());
            game->closeGame();
            GWMultiplayerService::finishGameWithPlayerRanks(victoryRanks(*game));
            if (game->getRankWithPlayerNumber(game->player) == 1) SubmitVictoryScore();
        } else if (index == 1) {
            EnterOnlineGame(game.get(), true);
        }
        break;
    case 6000:
        if (index == 0) game->cancelGame();
        SelectedGame.reset();
        break;
    case 7000:
        if (index == 0) EnterOnlineGame(game.get(), false);
        break;
    default:
        break;
    }
}

void PickerFinishedWithSelectedUser(GWUser* user) {
    challengeSelected = Ref<GWUser>(user);
    MPStep = 1;
}

void CreateOnlineGame(int side) {
    if (!SelectedGame) return;
    const unsigned char config[2] = {static_cast<unsigned char>(selectedTheme), static_cast<unsigned char>(side)};
    std::string text(static_cast<size_t>(base64::GetByteLengthEncoded(sizeof config)), '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(text.data());
    text.resize(static_cast<size_t>(base64::encode(config, config + sizeof config, out) - out));
    Value options = Value::dict({{GWMultiplayer::LOBBY_OPTION_CONFIG, text},
                                 {GWMultiplayer::LOBBY_OPTION_TURN_TIME, 86400}});
    if (side == COP_SIDE) options.set(GWMultiplayer::LOBBY_OPTION_FIRST_PLAYER, 1);
    const bool challenge = challengeSelected != nullptr;
    if (challenge) options.set(GWMultiplayer::LOBBY_OPTION_CHALLENGE_GW_IDS, Value::array({Value(challengeSelected->userId())}));
    SelectedGame->createGame(kGameDefinition, options);
    if (challenge) UnlockAchievement("550532");
    challengeSelected.reset();
    SelectedGame.reset();
}

void EnterOnlineGame(GWMultiplayerGame* game, bool view) {
    if (!game) return;
    myOriginalSide = creatorSide(*game);
    computerOpponent.AIColor = ONLINE_GAME;
    IsMpGame = true;
    gameState.turn = 0;
    myGame = Ref<GWMultiplayerGame>(game);
    Game::LoadThemeContent(true);
    if (view && game->state == GWMultiplayerGame::kFinished) gameOver = true;
    if (game->moveCount == 0) preprocess = true;
    State = BOARD_SCREEN;
    TouchController::getInstance()->ClearTouches();
    GUIframe = 0;
    GWMultiplayerService::stopViewingGames();
    GWMultiplayerService::enterGame(game);
    SelectedGame.reset();
    removeBlocker();
}

void OnlineGameFinished(GWMultiplayerGame* game) {
    auto it = std::find_if(DeclaredVictories.begin(), DeclaredVictories.end(),
                           [&](const Ref<GWMultiplayerGame>& g) { return g.get() == game; });
    if (it == DeclaredVictories.end()) return;
    DeclaredVictories.erase(it);
    if (game->isFinished()) game->closeGame();
}

}  // namespace gw
