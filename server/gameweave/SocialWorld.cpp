/*
 * Fills a database that has no games with invented players, games, follows, discovery entries,
 * invitations and settings. The variety comes from arithmetic on loop indexes, not from random
 * numbers, so the pattern repeats from one seeding to the next and only the times move. Players
 * are written first because games, follows, credentials and the welcome trigger refer to their
 * ids. The trigger stays in the database and acts on users added later. The leaderboard scores and
 * GameContent follow once the main transaction has ended, working from ids read back from the
 * users table.
 */
#include "server/gameweave/SocialWorld.h"

#include <string>

#include "server/gameweave/BannerPictures.h"
#include "server/gameweave/DiscoveryPictures.h"
#include "server/gameweave/GameContent.h"
#include "server/gameweave/GameIcons.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/SocialRecords.h"

namespace gw::server {
namespace {

// The order carries meaning, because seed() picks players by position: 0 is the developer of the
// games, 1, 4, 9 and 16 are followed by newcomers, 4 and 22 follow them back, and 22 sends the
// invitation. Moving a name gives its role to another player.
const char* const kPlayers[] = {"Ada Whitlock",   "Bram Okafor",    "Celia Marsh",    "Dmitri Volkov",  "Esme Calloway",
                                "Felix Navarro",  "Greta Lindqvist", "Hiro Tanaka",   "Imogen Price",   "Jonah Reyes",
                                "Kira Abernathy", "Leon Duchamp",   "Maya Feldman",   "Nico Albescu",   "Olive Hartmann",
                                "Priya Raman",    "Quentin Shaw",   "Rosa Delgado",   "Sven Eriksen",   "Tamsin Holt",
                                "Umar Siddiqui",  "Vera Kowalski",  "Wes Carrington", "Xia Lin",        "Yusuf Demir",
                                "Zoe Castellanos", "Arlo Bennett",  "Bea Fontaine",   "Cormac Doyle",   "Dalia Haddad"};
// Follows the length of the list, 30 at present. Position 22 is used below, so the list must keep
// at least 23 names.
constexpr int64_t kPlayerCount = sizeof kPlayers / sizeof kPlayers[0];

// One catalogue entry, copied into a row of `applications`. The flags are stored as 0 or 1, and
// the store id goes into `itunes_id`, from which writePlayedGame builds the store link.
struct Game {
    const char* name;
    const char* shortName;
    const char* price;
    const char* storeId;
    const char* version;
    const char* brief;
    const char* extended;
    // The game's full score; seed() gives each of its players a percentage of it.
    int64_t gamerscore;
    bool chat, leaderboards, challenges, achievements, purchases;
};

// The running game comes first; the others take ids from 1001.
const Game kGames[] = {
    {"Brainloaf", "Brainloaf", "Free", "401234567", "1.4", "Zombies against cops on a tafl board.",
     "Lead the mayor and his cops to a corner before the horde closes in, or play the horde and trap him. Play the "
     "computer, a friend on the same device, or anyone online.",
     1000, true, true, true, true, true},
    {"Mudslide Rally", "Mudslide", "$0.99", "401234601", "2.1", "Rally racing through rain and mud.",
     "Twelve tracks, four kinds of weather and a garage of cars that get dirtier every lap.", 750, true, true, false, true, true},
    {"Lantern Keep", "Lantern", "$1.99", "401234602", "1.0", "A lighthouse puzzle of mirrors and beams.",
     "Guide the lantern's beam through sixty rooms of mirrors, prisms and stubborn crabs.", 500, false, true, false, true, false},
    {"Orbit Gardens", "Orbit", "Free", "401234603", "3.2", "Grow a garden on a tiny planet.",
     "Plant, water and harvest on a planet small enough to walk round in a minute. Trade seeds with friends.", 600, true, false,
     true, true, true},
    {"Pocket Galleon", "Galleon", "$2.99", "401234604", "1.7", "Sail, trade and duel on a pocket sea.",
     "Buy low in one port, sell high in the next and sink anyone who disagrees.", 900, false, true, true, true, false},
    {"Word Ferret", "Ferret", "Free", "401234605", "1.2", "A word hunt against the clock.",
     "Find words in a grid of letters before the ferret steals them.", 400, true, true, true, false, true},
    {"Stackhouse", "Stackhouse", "$0.99", "401234606", "2.0", "Stack a tower as high as you dare.",
     "Every floor is a different shape. The wind does not care.", 300, false, true, false, true, false},
    {"Night Shift Diner", "Diner", "$1.99", "401234607", "1.3", "Serve the strangest customers after midnight.",
     "Vampires want their steak rare; ghosts want nothing at all.", 650, false, true, true, true, true},
    {"Quarry Quest", "Quarry", "Free", "401234608", "1.1", "Dig, mine and explore caverns.",
     "The tunnels go deeper than they should. Bring lamps.", 550, true, true, false, true, false},
    {"Pixel Pelota", "Pelota", "$0.99", "401234609", "1.5", "Fast two-player court ball.",
     "Bounce, smash and curve the ball past your rival.", 350, false, true, true, false, false},
    {"Snowdrift Sumo", "Sumo", "Free", "401234610", "1.0", "Push your rival off the iceberg.",
     "Sumo wrestlers on ice. It goes as well as you would expect.", 250, true, false, true, true, false},
    {"Tidepool Tactics", "Tidepool", "$2.99", "401234611", "2.4", "Turn-based battles among the rocks.",
     "Lead crabs, urchins and one very determined starfish to victory.", 800, false, true, true, true, true},
};
// Position 11 is among the developer's picks, so at least 12 games are needed.
constexpr int64_t kGameCount = sizeof kGames / sizeof kGames[0];

// Picked by an index modulo 5, so a change in the number of texts must be made there too. The
// empty one stands for a player who wrote no review.
const char* const kReviews[] = {"Can't stop playing.", "Great on the bus.", "Hard but fair.", "My favourite this year.", ""};

// The settings every player has, with their defaults.
struct Setting {
    const char* key;
    const char* name;
    // Kept as a word because the definitions table stores the default as text beside the value
    // type "bool".
    const char* defaultValue;
};
const Setting kSettings[] = {
    // The keys the client's pages set ("presence" and "location" also on the first-run page).
    {"presence", "Show when I'm online", "true"},
    {"allow_chat", "Allow chat", "true"},
    {"email_on_friend_request", "E-mail me when someone follows me", "false"},
    {"email_on_message", "E-mail me new messages", "true"},
    {"location", "Share my location", "false"},
};

// The board the game posts its online victories to.
constexpr int64_t kVictoryBoard = 463844;

// Position 0 is the running game under its configured id; position 1 becomes 1001 and position 11
// becomes 1011. The configured id must lie outside 1001 to 1011, or two games would share an id.
int64_t gameId(int64_t index, int64_t running) { return index == 0 ? running : 1000 + index; }

}  // namespace

int64_t SocialWorld::playerCount() { return kPlayerCount; }

bool SocialWorld::seed(ServerState& state) {
    ServerDatabase& db = state.database;
    // A single application row of whatever origin counts as a world already present, and then
    // nothing at all is written.
    if (db.queryRow("SELECT 1 FROM applications")) return false;
    const int64_t running = state.settings.integer(ServerSettings::kClientApplicationId);
    // The clock is read once, so the follow and play times below are offsets from the same moment.
    const int64_t now = state.now();
    // The check above looks only for a game, so a world left half written after its first game
    // would pass for a complete one; one transaction keeps these rows together. The trigger is
    // created at the end of the block on purpose: it fires on inserts into `users`, and made
    // earlier it would also welcome the players being seeded. Their ids are joined into its text
    // because SQLite allows no bound parameters inside a trigger.
    db.transaction([&] {
        std::vector<int64_t> players;
        for (int64_t i = 0; i < kPlayerCount; ++i) {
            int64_t id = state.users.create(kPlayers[i]).id;
            // Later steps find a player by his place in this list, which matches his place in
            // kPlayers, and never assume what the ids are.
            players.push_back(id);
            // Positions 0, 3, 6 and so on are online, ten of the thirty. The last game played is
            // the one at `i % kGameCount`, the same game the play loop below gives this player
            // first and with his most recent time.
            db.execute("INSERT INTO social_profiles (user_id, online, last_played_application_id) VALUES (?, ?, ?)",
                       {id, static_cast<int64_t>(i % 3 == 0), gameId(i % kGameCount, running)});
        }
        const int64_t developer = players[0];
        for (int64_t g = 0; g < kGameCount; ++g) {
            const Game& game = kGames[g];
            // The picture's path comes from the short name, so changing that name changes the path
            // asked for.
            const std::string icon = GameIcons::pathOf(game.shortName);
            // The literal 0 in the values is the suggestions topic, meaning the games start
            // without one. Only the running game, at position 0, has a featured application.
            db.execute(
                "INSERT INTO applications (id, name, short_name, developer_id, icon_url, price, itunes_id, current_version, "
                "description_brief, description_extended, total_gamerscore, has_chat_rooms, has_leaderboards, has_challenges, "
                "has_achievements, has_ipurchase, suggestions_topic_id, has_featured_application) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                {gameId(g, running), game.name, game.shortName, developer, icon, game.price, game.storeId, game.version,
                 game.brief, game.extended, game.gamerscore, static_cast<int64_t>(game.chat),
                 static_cast<int64_t>(game.leaderboards), static_cast<int64_t>(game.challenges),
                 static_cast<int64_t>(game.achievements), static_cast<int64_t>(game.purchases), static_cast<int64_t>(g == 0)});
        }
        // Each player follows five others and plays four games; every third links Twitter, every fifth Plaza.
        for (int64_t i = 0; i < kPlayerCount; ++i) {
            // The sum wraps round the list: position 28 with offset 3 follows position 1. The
            // offsets differ and are smaller than the number of players, so nobody follows himself
            // or the same player twice. Each follow also gets its own time; position 2 with offset
            // 3 lies 197 minutes back.
            for (int64_t k : {1, 3, 7, 11, 13}) follow(db, players[i], players[(i + k) % kPlayerCount], now - (i * 97 + k) * 60);
            int64_t total = 0;
            for (int64_t k = 0; k < 4; ++k) {
                // Steps of 5 round 12 games give four different ones: position 0 plays games 0, 5,
                // 10 and 3. With 10 games the steps would come back to the same game, so check
                // this when changing kGames.
                const int64_t g = (i + k * 5) % kGameCount;
                // The percentage runs from 10 to 99. Position 0 gets 21 percent of game 5, which
                // is 400 * 21 / 100 = 84. The multiplication has to come first, since a
                // whole-number division of the percentage by 100 would give 0.
                const int64_t score = (kGames[g].gamerscore * ((i * 37 + k * 11) % 90 + 10)) / 100;
                total += score;
                // The challenge score stays below 20 and the leaderboard score below 50; they are
                // separate figures and do not add up to the game's score. The first of the four
                // games is the favourite, and each further one was last played an hour earlier.
                db.execute("INSERT INTO application_players (user_id, application_id, gamerscore, achievements_score, "
                           "challenges_score, leaderboards_score, favorite, review, last_played_at) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {players[i], gameId(g, running), score, score / 2, (i * 3 + k) % 20, (i * 7 + k) % 50,
                            static_cast<int64_t>(k == 0), std::string(kReviews[(i + k) % 5]), now - (i * 13 + k) * 3600});
            }
            // Has to follow the inner loop, because the player's total is the sum of his four
            // games: position 0 gets 100 + 84 + 80 + 258 = 522.
            db.execute("UPDATE users SET gamer_score = ?, has_set_name = 1 WHERE id = ?", {total, players[i]});
            db.execute("INSERT INTO users_credentials (user_id, credential_type) VALUES (?, 'http_basic')", {players[i]});
            // The remainders 1 here and 2 below spread the links out: position 0 has only the
            // basic credential, position 1 adds Twitter, position 2 adds Plaza, and position 7 has
            // all three.
            if (i % 3 == 1)
                db.execute("INSERT INTO users_credentials (user_id, credential_type, profile_picture_url, "
                           "profile_picture_updated_at, has_global_permissions) VALUES (?, 'twitter', ?, '2026-11-02T10:00:00Z', 1)",
                           {players[i], "http://images.gameweave.invalid/twitter/" + std::to_string(players[i]) + ".png"});
            if (i % 5 == 2)
                db.execute("INSERT INTO users_credentials (user_id, credential_type, profile_picture_url, "
                           "profile_picture_updated_at, has_global_permissions) VALUES (?, 'plazaconnect', ?, '2026-10-15T18:30:00Z', 0)",
                           {players[i], "http://images.gameweave.invalid/plaza/" + std::to_string(players[i]) + ".png"});
        }
        // The discovery pages: the index of categories, a page per category, the developer's picks and the
        // featured placement of the games screen. A category shows the picture of the page it opens; a game
        // row shows the game's own icon.
        int64_t position = 0;
        // Adds one entry and advances `position`, which runs on across the pages and is not reset
        // for each. Only the order within a page comes from it: the index takes 1 to 5, so the
        // first puzzle game gets 6.
        auto item = [&](const char* page, const char* kind, const std::string& title, const std::string& subtext,
                        const std::string& secondary, const std::string& action, const std::string& targetTitle,
                        int64_t application) {
            // Copied into a string because == on two `const char*` would compare addresses, not
            // letters.
            const std::string kindName = kind;
            // A category's picture is chosen by the page it leads to and a news item's is fixed;
            // the other entries made here, the game rows, store no picture.
            const std::string icon = kindName == "category"    ? DiscoveryPictures::pathOf(action)
                                     : kindName == "news_item" ? DiscoveryPictures::pathOf(DiscoveryPictures::kNews)
                                                               : std::string();
            db.execute("INSERT INTO discovery_items (page, position, kind, title, subtext, secondary_text, icon_url, "
                       "target_action, target_title, application_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {std::string(page), ++position, kindName, title, subtext, secondary, icon, action, targetTitle,
                        application});
        };
        // The action names a page and must be spelled like the page of the game rows added below,
        // or the category would lead to a page without them. "4 games" is fixed text that fits 12
        // games dealt over three categories, so it needs changing along with kGames.
        item("index", "category", "Puzzles", "Bend your brain", "4 games", "puzzles", "Puzzles", 0);
        item("index", "category", "Strategy", "Think three moves ahead", "4 games", "strategy", "Strategy", 0);
        item("index", "category", "Action", "Fast hands wanted", "4 games", "action", "Action", 0);
        item("index", "category", "Friends Play", "What your friends play", "", "friends_play", "Friends Play", 0);
        // The version in this title is typed by hand and repeats the one in kGames.
        item("index", "news_item", "Tidepool Tactics 2.4", "A new campaign of twenty tides",
             "Twenty new tides to hold, a lighthouse keeper who trades in secrets, and a harbour board for two.", "", "", 0);
        // An image link above the categories, to the developer's picks.
        db.execute("INSERT INTO discovery_items (page, position, kind, image_url, seconds_to_display, target_action, "
                   "target_title, placement) VALUES ('index', 0, 'image_hyperlink', "
                   "?, '5', 'developers_picks', 'Developer Picks', 'index')",
                   {BannerPictures::pathOf("picks")});
        // The order decides which games a category gets, as they are dealt by position: puzzles
        // take 0, 3, 6 and 9, strategy 1, 4, 7 and 10, action 2, 5, 8 and 11.
        const char* const kCategories[] = {"puzzles", "strategy", "action"};
        for (int64_t g = 0; g < kGameCount; ++g) item(kCategories[g % 3], "game", "", "", "", "", "", gameId(g, running));
        // These are positions in kGames, turned into ids by gameId, so 4 becomes 1004. They are
        // shown in the order listed, not in catalogue order.
        for (int64_t g : {4, 11, 2, 7}) item("developers_picks", "game", "", "", "", "", "", gameId(g, running));
        // Every second game from the running one on, six in all.
        for (int64_t g = 0; g < kGameCount; g += 2) item("friends_play", "game", "", "", "", "", "", gameId(g, running));
        // This page has its own positions, 1 and 2, written by hand instead of taken from the
        // shared counter. The first image leads to a discovery page, the second to a game.
        db.execute("INSERT INTO discovery_items (page, position, kind, image_url, seconds_to_display, target_action, "
                   "target_title, placement) VALUES ('now_playing_featured_placement', 1, 'image_hyperlink', "
                   "?, '4.5', 'strategy', 'Strategy', 'top')",
                   {BannerPictures::pathOf("strategy")});
        // A store link names the game by its id in the network's catalogue.
        db.execute("INSERT INTO discovery_items (page, position, kind, image_url, seconds_to_display, target_ipurchase_id, "
                   "placement, application_id) VALUES ('now_playing_featured_placement', 2, 'image_hyperlink', "
                   "?, '3', ?, 'top', ?)",
                   {BannerPictures::pathOf("galleon"), std::to_string(gameId(4, running)), gameId(4, running)});
        // The running game's invitations and notification images.
        db.execute("INSERT INTO invite_definitions (application_id, invite_identifier, is_primary, sender_parameter, "
                   "receiver_parameter, invite_icon_url, developer_message, receiver_notification, sender_notification, "
                   "sender_incentive_text, suggested_sender_message) VALUES (?, 'brainloaf_friends', 1, 'from', 'to', "
                   "'http://images.gameweave.invalid/invites/brainloaf.png', 'Bring a friend to the board.', "
                   "'%s invited you to play Brainloaf', 'Your invitation is on its way', "
                   "'Invite three friends and unlock the Night Patrol board.', 'Come and play Brainloaf with me!')",
                   {running});
        // Not primary, which matters to the welcome trigger: it inserts one invitation for each
        // primary definition of the running game, so a second primary one would send every
        // newcomer two.
        db.execute("INSERT INTO invite_definitions (application_id, invite_identifier, is_primary, invite_icon_url, "
                   "developer_message, suggested_sender_message) VALUES (?, 'brainloaf_rematch', 0, "
                   "'http://images.gameweave.invalid/invites/rematch.png', 'Challenge someone to a rematch.', '')",
                   {running});
        // The name serves both as the key of the row and as the file name in its address.
        for (const char* name : {"mayor_escapes", "horde_wins", "game_icon"})
            db.execute("INSERT INTO notification_images (application_id, name, url) VALUES (?, ?, ?)",
                       {running, std::string(name), "http://images.gameweave.invalid/notifications/" + std::string(name) + ".png"});
        for (const Setting& setting : kSettings)
            db.execute("INSERT INTO setting_definitions (key, name, value_type, default_value) VALUES (?, ?, 'bool', ?)",
                       {std::string(setting.key), std::string(setting.name), std::string(setting.defaultValue)});
        // A player who joins later is welcomed into the world.
        db.execute("CREATE TRIGGER IF NOT EXISTS welcome_new_player AFTER INSERT ON users BEGIN "
                   "INSERT OR IGNORE INTO follows (follower_id, followed_id, created_at) "
                   "SELECT NEW.id, id, NEW.created_at FROM users WHERE id IN (" +
                   std::to_string(players[1]) + ", " + std::to_string(players[4]) + ", " + std::to_string(players[9]) + ", " +
                   std::to_string(players[16]) + "); "
                   "INSERT OR IGNORE INTO follows (follower_id, followed_id, created_at) "
                   "SELECT id, NEW.id, NEW.created_at FROM users WHERE id IN (" +
                   std::to_string(players[4]) + ", " + std::to_string(players[22]) + "); "
                   "INSERT OR IGNORE INTO application_players (user_id, application_id, last_played_at) "
                   "VALUES (NEW.id, " + std::to_string(running) + ", NEW.created_at); "
                   "INSERT INTO invites (definition_id, sender_id, receiver_id, channel, user_message, created_at) "
                   "SELECT id, " + std::to_string(players[22]) + ", NEW.id, 'network', 'Fancy a game? I play the horde.', "
                   "NEW.created_at FROM invite_definitions WHERE is_primary != 0 AND application_id = " +
                   std::to_string(running) + "; END");
    });
    // The running game's board of online victories (the id the game posts to), with some of the
    // world's players on it.
    if (!state.scores.leaderboard(kVictoryBoard)) state.scores.defineLeaderboard({kVictoryBoard, "Online Victories"});
    // The list of players ended with the lambda above, so the ids are read again, lowest first and
    // no more than the world brings.
    std::vector<int64_t> ids;
    for (const auto& row : db.query("SELECT id FROM users ORDER BY id LIMIT ?", {kPlayerCount}))
        ids.push_back(ServerDatabase::integerAt(row, 0));
    // Their scores are as the game posts them: 1505 for the first victory, 5 more for each after it,
    // a bare number without a text of its own.
    for (size_t i = 0; i < ids.size(); i += 2) {
        // Gives 1 to 180 victories to every second player. For the first of 30 ids, 30 * 37 = 1110
        // leaves 30 after division by 180, so he has 31 victories and posts 1505 + 5 * 30 = 1655.
        // The subtraction cannot wrap below zero, because `i` stays under the size.
        const int64_t victories = 1 + static_cast<int64_t>((ids.size() - i) * 37 % 180);
        state.scores.post(ids[i], kVictoryBoard, 1505 + 5 * (victories - 1), std::nullopt, std::nullopt);
    }
    // Runs after the board and its scores exist and receives the same ids in the same order,
    // outside the transaction above.
    GameContent::seed(state, ids);
    return true;
}

}  // namespace gw::server
