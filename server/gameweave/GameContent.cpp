/*
 * Fills a fresh world with the running game's content, from constant tables of achievements and
 * forum threads and from texts written into the seeding function itself. Everything goes through
 * the stores held by the server state, except the suggestions link and the challenge definitions,
 * which are written straight to the database. Forum, announcement and challenge rows hang on the
 * application id read from the settings, so that setting has to be in place first. Parents are
 * created before their children, because each insert hands back the id the next one needs: topic,
 * then discussion, then replies; room definition, then instance, then joins.
 */
#include "server/gameweave/GameContent.h"

#include <string>

#include "server/gameweave/AchievementPictures.h"
#include "server/gameweave/ServerSettings.h"
#include "server/gameweave/ServerState.h"

namespace gw::server {
namespace {

struct Achievement {
    // Used for the definition, for the picture's path and for the players' unlocks, so all three
    // agree.
    int64_t id;
    const char* title;
    const char* description;
    int64_t gamerscore;
};

// The game's achievements, in the order the list shows them; their gamerscore adds up to the game's 1000.
const Achievement kAchievements[] = {
    {550482, "Law and Order", "Win as the cops against the computer.", 100},
    {550492, "Clean Streets", "Win as the cops against the computer on hard with every zombie captured.", 200},
    {550472, "Horde at the Gates", "Win as the zombies against the computer on hard.", 150},
    {550512, "Nobody Left to Save", "Win as the zombies on hard with every cop captured.", 200},
    {550502, "Out There", "Look for a game against someone online.", 50},
    {550522, "Victory Online", "Win a game against someone online.", 200},
    {550532, "Friendly Rivals", "Challenge a friend to a game online.", 100},
};

struct Thread {
    const char* subject;
    // With all four texts filled there is no empty one to end them, and the seeding loop stops at
    // its bound of four instead.
    const char* posts[4];  // the first post, then replies; an empty text ends them
    bool sticky;
};

struct Topic {
    const char* name;
    // Give a topic all three threads: the seeding loop visits every slot, and one left out would
    // hold null pointers where texts are expected.
    Thread threads[3];
};

// The order sets the ages: threads listed earlier are dated further back.
const Topic kTopics[] = {
    {"General Discussion",
     {{"Welcome to the Brainloaf forum", {"Say hello, share your best games and find opponents here. Be kind to the horde.",
                                          "Hello from the cops' side!", "Braaains. I mean, hello.", ""}, true},
      {"Cops or zombies: which side do you play?", {"I always pick the zombies. Trapping the mayor never gets old.",
                                                   "Cops for me. Getting the mayor to a corner feels like a heist.",
                                                   "Both, depending on my mood.", "Zombies, and I lose every time."}, false},
      {"Favourite board?", {"The night board is the hardest to read but the best to look at.", "Night board, no contest.", "", ""},
       false}}},
    {"Strategy and Tactics",
     {{"Opening moves for the mayor", {"Move the mayor early and the cops lose their shield. Keep him in the middle first.",
                                      "Agreed: open the side lanes before the mayor steps out.",
                                      "The hard computer punishes an early mayor every time.", ""}, true},
      {"How to close the horde's net", {"Leave no diagonal gaps. The cops slip through anything.",
                                       "Corners first, then squeeze.", "", ""}, false},
      {"Beating the computer on hard", {"Any tips? I keep losing as the zombies.",
                                       "Trade pieces early: the computer hates an open board.", "It took me forty tries.", ""},
       false}}},
    {"Online Matches",
     {{"Looking for opponents", {"Anyone up for a game tonight? I play the horde.", "Sent you a challenge!", "", ""}, false},
      {"Longest online game?", {"Mine went 212 turns before the mayor escaped.", "Ours ended in a stalemate after 150.", "", ""},
       false},
      {"Rematch etiquette", {"Always offer a rematch after a close one.", "And switch sides!", "", ""}, false}}},
};

}  // namespace

// `players` must not be empty, since authors are picked modulo its size and the announcements take
// its first entry.
void GameContent::seed(ServerState& state, const std::vector<int64_t>& players) {
    ServerDatabase& db = state.database;
    const int64_t running = state.settings.integer(ServerSettings::kClientApplicationId);
    // Read once, so that all the ages below count back from the same moment.
    const int64_t now = state.now();
    // Wraps round the list, so an author index may run past its end: with ten players, index 12
    // gives player 2.
    auto player = [&](size_t index) { return players[index % players.size()]; };

    // Raised before each use, so the achievements are numbered from 1 in table order.
    int64_t position = 0;
    for (const Achievement& a : kAchievements)
        state.achievements.define({a.id, a.title, a.description, a.gamerscore, ++position, "0000.00.00", "9999.99.99",
                                   AchievementPictures::pathOf(a.id)});
    // A few of the world's players have unlocked some of them (their gamer scores are made up already).
    for (size_t i = 0; i < players.size(); i += 3)
        for (size_t k = 0; k <= i % 4; ++k)
            state.achievements.report(players[i], kAchievements[(i + k) % 7].id, 100.0, AchievementStore::Credit::No);

    // Also raised before use: the first thread is started by player 1, the next by player 2.
    size_t author = 0;
    int64_t age = 40;
    for (const Topic& topic : kTopics) {
        const int64_t topicId = state.forums.addTopic(running, topic.name);
        for (const Thread& thread : topic.threads) {
            DiscussionRecord d;
            d.topicId = topicId;
            d.userId = player(++author);
            d.subject = thread.subject;
            d.sticky = thread.sticky;
            // 86400 is a day in seconds. The age drops by one after each thread, so the nine
            // threads date from 40 down to 32 days ago.
            d.createdAt = now - (age--) * 86400;
            const int64_t id = state.forums.startDiscussion(d, thread.posts[0]);
            // Replies come from the players 3, 6 and 9 places after the starter: thread 1 is
            // answered by players 4 and 7. With at least ten players these never wrap onto the
            // starter or one another; with nine, the third reply would be the starter's own.
            for (int p = 1; p < 4 && thread.posts[p][0]; ++p) state.forums.addPost(id, player(author + 3 * p), thread.posts[p]);
        }
    }
    // Made apart from the table because its id is needed again below.
    const int64_t suggestions = state.forums.addTopic(running, "Suggestions");
    {
        DiscussionRecord d;
        d.topicId = suggestions;
        d.userId = player(5);
        d.subject = "A board with two mayors";
        d.createdAt = now - 6 * 86400;
        const int64_t id = state.forums.startDiscussion(d, "Two mayors, twice the horde. Who is with me?");
        state.forums.addPost(id, player(8), "Yes please, with a bigger board.");
    }
    // The topic's id is kept in two places, the application's row and the settings, and both must
    // name the same topic.
    db.execute("UPDATE applications SET suggestions_topic_id = ? WHERE id = ?", {suggestions, running});
    state.settings.set(ServerSettings::kSuggestionsForumId, std::to_string(suggestions));

    // The game's announcements and its developer's, for the fan club.
    struct Announcement {
        bool fromDeveloper;
        int64_t daysAgo;
        const char* subject;
        const char* body;
    };
    const Announcement kAnnouncements[] = {
        {false, 3, "The night board is here", "Play the tafl board by moonlight: a new board for every mode, free for everyone."},
        {false, 20, "Online challenges", "Challenge a friend from the lobby and win the Friendly Rivals achievement."},
        {true, 9, "Tidepool Tactics 2.4 is out", "Our other game has a new campaign of twenty tides. Have a look in Games."},
    };
    for (const Announcement& a : kAnnouncements) {
        DiscussionRecord d;
        d.kind = DiscussionRecord::Kind::Announcement;
        // The developer's announcements carry the running game's id too; only `fromDeveloper`
        // tells the two lists apart.
        d.applicationId = running;
        d.fromDeveloper = a.fromDeveloper;
        d.userId = players.front();
        d.subject = a.subject;
        d.createdAt = now - a.daysAgo * 86400;
        state.forums.startDiscussion(d, a.body);
    }

    // Chat rooms: the game's own, one for everyone and one of its developer's, a few players in them.
    const int64_t lobby = state.chat.addDefinition("Brainloaf Lobby", "application_room");
    // This id is kept for the joins below, unlike that of the second lobby, which starts with
    // nobody in it.
    const int64_t lobbyRoom = state.chat.addInstance(lobby, "Brainloaf Lobby 1", 25);
    state.chat.addInstance(lobby, "Brainloaf Lobby 2", 25);
    const int64_t everyone = state.chat.addDefinition("Everyone", "global_room");
    const int64_t everyoneRoom = state.chat.addInstance(everyone, "Everyone", 50);
    const int64_t developer = state.chat.addDefinition("Developer's Corner", "developer_room");
    state.chat.addInstance(developer, "Developer's Corner", 25);
    // Every fourth player from index 1 joins one room, by turns: 1, 9 and 17 the first lobby, 5
    // and 13 the room for everyone.
    for (size_t i = 1; i < players.size(); i += 4) state.chat.join(players[i], i % 8 == 1 ? lobbyRoom : everyoneRoom);

    // The challenges the game's players send one another.
    db.execute("INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES "
               "(?, 'Hold the Mayor', '', 1), (?, 'Clear the Board', '', 0), (?, 'Quickest Escape', '', 1)",
               {running, running, running});
}

}  // namespace gw::server
