// The player resource and the user service's offline table, without a server.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceNameMap.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWGameProfilePageInfo.h"
#include "sdk/services/GWOfflineService.h"
#include "sdk/services/GWServicesHost.h"
#include "sdk/services/GWServicesOfflineClients.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/GWUserService.h"
#include "sdk/services/social/GWHttpBasicCredential.h"
#include "tests/sdk/services/OfflineDatabaseServicesHost.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// The facade's answers, as a test sets them.
struct TestHost : test::OfflineDatabaseServicesHost {
    Ref<GWUser> localUser() override { return local; }
    // Follows `local`, so a test that clears the player also gets the invalid id and the two
    // answers cannot disagree.
    std::string lastLoggedInUserId() override { return local ? local->userId() : GWUser::kInvalidUserId; }
    bool isOnline() override { return online; }
    Ref<GWUser> local;
    // Offline unless a test says otherwise, which sends look-ups of other players to the local
    // table.
    bool online = false;
};

// Records which delegate a service call answered, and the players it got.
struct Answers : Object, GWCallbackable {
    // Every success is counted, but names are gathered only from a paginated series; a null or
    // different result leaves `names` as it was.
    void succeeded(Object* result) {
        ++successes;
        if (auto* series = dynamic_cast<GWPaginatedSeries*>(result)) {
            for (auto& object : series->objects()) {
                if (auto* user = dynamic_cast<GWUser*>(object.get())) names.push_back(user->name());
            }
        }
    }
    void failed() { ++failures; }
    GWDelegate onSuccess() { return GWDelegate(this, &Answers::succeeded); }
    GWDelegate onFailure() { return GWDelegate(this, &Answers::failed); }
    int successes = 0, failures = 0;
    std::vector<std::string> names;
};

// Parses a reply through a map that knows "user" alone and returns its first object, or null if
// that object is not a GWUser. The XML must hold at least one user element.
Ref<GWUser> readUser(const std::string& xml) {
    GWResourceNameMap map;
    map.addResource("user", "GWUser");
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithString(xml);
    Ref<GWPaginatedSeries> series = GWResource::resourcesFromXml(document.get(), &map);
    return dynamicRefCast<GWUser>(series->objectAtIndex(0));
}

// Runs the user service on an offline database with a local player of id "7" named "Me". `host` is
// a member, so each test starts with a fresh one, offline, and may change it while the services
// run. Tests that restart the services must keep the order of SetUp.
class UserTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        host.local = make<GWUser>();
        host.local->setResourceId(std::string("7"));
        host.local->setName("Me");
        // The host must be in place before the offline service starts, as it decides whether there
        // is a database at all; the test without a database relies on this.
        GWServicesHost::install(&host);
        // Set before the service starts, so that the store clients are known when it opens its
        // tables.
        GWOfflineService::setStoreClients(&GWServicesOfflineClients::shared());
        GWOfflineService::initializeService();
        // Comes after the offline service because the users table lives in that service's
        // database.
        GWUserService::initializeService();
    }
    void TearDown() override {
        // Undoes SetUp backwards: the user service stops while its database is still open, and the
        // host goes only after both services.
        GWUserService::shutdownService();
        GWOfflineService::shutdownService();
        GWOfflineService::setStoreClients(nullptr);
        GWServicesHost::install(nullptr);
        PlatformTest::TearDown();
    }
    // Counts the rows of the users table that match an SQL condition. A statement that cannot be
    // prepared or stepped gives -1, so a broken query is not mistaken for an empty table, which
    // gives 0.
    int rows(const std::string& where) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT COUNT(*) FROM users WHERE " + where;
        sqlite3_prepare_v2(GWOfflineService::database(), sql.c_str(), -1, &statement, nullptr);
        int count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return count;
    }

    TestHost host;
};

// Tries the four combinations of online state and id. An empty id and the player's own id "7" both
// mean the local player.
TEST_F(UserTest, TheLocalPlayerIsAnsweredAtOnceWithoutARequest) {
    for (bool online : {false, true}) {
        host.online = online;
        for (const std::string id : {"", "7"}) {
            // A new recorder for each combination keeps the expected count at exactly 1.
            Ref<Answers> answers = make<Answers>();
            Ref<GWRequestHandle> handle = GWUserService::getUser(id, answers->onSuccess(), answers->onFailure());
            // An empty handle means no request was started, even when online. The loop is not run
            // before the next check, so the answer must have come during the call.
            EXPECT_FALSE(handle);
            ASSERT_EQ(answers->successes, 1) << "id '" << id << "' online " << online;
            EXPECT_EQ(answers->names, std::vector<std::string>{"Me"});
        }
    }
}

// Looks up a player other than the local one while offline: first absent from the table, which
// must end in the failure delegate, then stored and found.
TEST_F(UserTest, OfflineLookUpsReadTheUsersTable) {
    Ref<Answers> missing = make<Answers>();
    GWUserService::getUser("9", missing->onSuccess(), missing->onFailure());
    // The loop is run before the checks, so the answer is free to arrive after getUser has
    // returned.
    loop().runUntilIdle();
    EXPECT_EQ(missing->failures, 1);
    EXPECT_EQ(missing->successes, 0);

    ASSERT_TRUE(GWUserService::createLocalUser("9", "Ann", "http://pics/a.png"));
    // Writing the same id again replaces the player: one row remains, holding the later name and
    // picture.
    ASSERT_TRUE(GWUserService::createLocalUser("9", "Anna", "http://pics/b.png"));
    EXPECT_EQ(rows("id = 9"), 1);

    Ref<Answers> found = make<Answers>();
    GWUserService::getUser("9", found->onSuccess(), found->onFailure());
    loop().runUntilIdle();
    EXPECT_EQ(found->names, std::vector<std::string>{"Anna"});
    // Reads the stored player directly, without delegates or the loop.
    Ref<GWUser> stored = GWUserService::getLocalUser("9");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->profilePictureUrl(), "http://pics/b.png");
    // createLocalUser was given no score, so it reads as 0.
    EXPECT_EQ(stored->gamerScore(), 0u);
}

TEST_F(UserTest, TheTableSurvivesARestartAndNullColumnsReadEmpty) {
    ASSERT_TRUE(GWUserService::createLocalUser("12", "Bo", ""));
    // Written with plain SQL because createLocalUser takes a name and a picture; this row has only
    // its id, leaving the other columns null.
    sqlite3_exec(GWOfflineService::database(), "INSERT INTO users (id) VALUES (13)", nullptr, nullptr, nullptr);
    // Stops and starts the two services in the fixture's order. The host stays installed, so the
    // same database is opened again.
    GWUserService::shutdownService();
    GWOfflineService::shutdownService();
    GWOfflineService::initializeService();
    GWUserService::initializeService();
    // The version must still be 1 after the restart, along with the rows.
    EXPECT_EQ(GWOfflineService::getTableVersion("users"), 1);
    ASSERT_TRUE(GWUserService::getLocalUser("12"));
    EXPECT_EQ(GWUserService::getLocalUser("12")->name(), "Bo");
    Ref<GWUser> bare = GWUserService::getLocalUser("13");
    ASSERT_TRUE(bare);
    // Null columns become empty strings, so callers need no separate case for them.
    EXPECT_EQ(bare->name(), "");
    EXPECT_EQ(bare->profilePictureUrl(), "");
}

TEST_F(UserTest, WithoutADatabaseWritesFailAndReadsFindNobody) {
    GWUserService::shutdownService();
    // Stopped before the host is swapped, so that the next start takes its answer about the
    // database from the built-in host.
    GWOfflineService::shutdownService();
    GWServicesHost::install(nullptr);  // the built-in host: no database
    GWOfflineService::initializeService();
    // The user service is not started again; its static calls must still answer, with false here
    // and null below.
    EXPECT_FALSE(GWUserService::createLocalUser("9", "Ann", ""));
    EXPECT_FALSE(GWUserService::getLocalUser("9"));
}

TEST_F(UserTest, ReplyFieldsAreReadAndWrittenBackAsTheServerWritesThem) {
    // The flags mix "true", "false" and "1" on purpose, as both spellings must be understood. Two
    // elements are empty, to be read as empty strings.
    Ref<GWUser> user = readUser(
        "<resources><user><id>42</id><name>Zed</name><profile_picture_url></profile_picture_url>"
        "<profile_picture_source></profile_picture_source><uses_plaza_profile_picture>true</uses_plaza_profile_picture>"
        "<last_played_game_id>3</last_played_game_id><last_played_game_name>Brainloaf</last_played_game_name>"
        "<gamer_score>120</gamer_score><following_local_user>1</following_local_user>"
        "<followed_by_local_user>false</followed_by_local_user><online>1</online><lat>51.5</lat><lng>-0.25</lng>"
        "</user></resources>");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), "42");
    EXPECT_EQ(user->profilePictureUrl(), "");
    EXPECT_EQ(user->profilePictureSource(), "");
    EXPECT_TRUE(user->usesPlazaProfilePicture());
    EXPECT_EQ(user->gamerScore(), 120u);
    EXPECT_TRUE(user->followsLocalUser());
    EXPECT_FALSE(user->followedByLocalUser());
    EXPECT_TRUE(user->online());
    EXPECT_DOUBLE_EQ(user->latitude(), 51.5);

    // Writing is stricter than reading: flags come out as 1 or 0 whatever spelling they had, and
    // coordinates with six decimals, 51.5 as 51.500000.
    std::string xml = user->toResourceArrayXml();
    // Each piece ends with the "<" of the closing tag, so the whole value has to match:
    // "<online>1<" would not accept 10.
    for (const char* written : {"<uses_plaza_profile_picture>1<", "<following_local_user>1<",
                                "<followed_by_local_user>0<", "<online>1<", "<lat>51.500000<", "<lng>-0.250000<"}) {
        EXPECT_NE(xml.find(written), std::string::npos) << written << " in " << xml;
    }
    Ref<GWUser> again = readUser(xml);
    ASSERT_TRUE(again);
    // Comparing archives checks the archived fields in one step, where the getters above look at
    // some of them.
    EXPECT_EQ(again->archive(), user->archive());
}

TEST_F(UserTest, ArchivesKeepEveryField) {
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(std::string("5"));
    user->setName("Kim");
    // With these flags the picture's source becomes "TwitterCredential", which is checked below
    // after the round trip.
    user->changeProfilePictureUrl("http://pics/k.png", false, true, true);
    user->setLastPlayedGameId("2");
    user->setLastPlayedGameName("Tafl");
    user->setFollowsLocalUser(true);
    // Above 2147483647, the largest signed 32-bit value, so a signed 32-bit step anywhere on the
    // way would spoil it. Adjusting by -1 must give 3999999999.
    user->setGamerScore(4000000000u);
    user->adjustGamerscore(-1);
    user->setOnline(true);
    user->setLatitude(-33.9);
    user->setLongitude(151.2);
    Ref<GWUser> back = GWUser::unarchive(user->archive());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archive(), user->archive());
    EXPECT_EQ(back->profilePictureSource(), "TwitterCredential");
    EXPECT_EQ(back->gamerScore(), 3999999999u);
    // A value that is not an archive gives null instead of an empty player.
    EXPECT_FALSE(GWUser::unarchive(Value("not a player")));
}

// The archives the user defaults keep: written under the keys of the fields' names, and archives an
// earlier build wrote under snake-case keys still read in full.
TEST_F(UserTest, ArchivesWriteTheirKeysAndReadTheFormerOnes) {
    // Uses the former key for each field, with values that differ from a new player's, so that a
    // key no longer recognised shows up as a failed check.
    const Value formerUser = Value::dict({{"class", "GWUser"}, {"resource_id", "5"}, {"name", "Kim"},
                                          {"profile_picture_url", "http://pics/k.png"},
                                          {"profile_picture_source", "Upload"}, {"uses_plaza_profile_picture", true},
                                          {"last_played_game_id", "2"}, {"last_played_game_name", "Tafl"},
                                          {"follows_local_user", true}, {"followed_by_local_user", true},
                                          {"gamer_score", int64_t(40)}, {"online", true}, {"latitude", -33.9},
                                          {"longitude", 151.2}});
    Ref<GWUser> user = GWUser::unarchive(formerUser);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId(), "5");
    EXPECT_EQ(user->profilePictureUrl(), "http://pics/k.png");
    EXPECT_EQ(user->profilePictureSource(), "Upload");
    EXPECT_TRUE(user->usesPlazaProfilePicture() && user->followsLocalUser() && user->followedByLocalUser());
    EXPECT_EQ(user->lastPlayedGameId(), "2");
    EXPECT_EQ(user->lastPlayedGameName(), "Tafl");
    EXPECT_EQ(user->gamerScore(), 40u);
    EXPECT_EQ(user->latitude(), -33.9);

    // The credential's own id "4" and its player's id "5" differ, so that mixing up the two keys
    // would be noticed.
    const Value formerCredential = Value::dict({{"class", "GWHttpBasicCredential"}, {"resource_id", "4"},
                                                {"user_id", "5"}, {"email", "kim@example.com"},
                                                {"crypted_password", "x1"}, {"salt", "s"}, {"remember_token", true},
                                                {"verified", true}, {"remember_token_expires_at", "2027-01-01"},
                                                {"created_at", "2026-01-01"}, {"updated_at", "2026-02-01"},
                                                {"last_login_at", "2026-03-01"}});
    Ref<GWHttpBasicCredential> credential = GWHttpBasicCredential::unarchive(formerCredential);
    ASSERT_TRUE(credential);
    EXPECT_EQ(credential->resourceId(), std::optional<std::string>("4"));
    EXPECT_EQ(credential->userId(), "5");
    EXPECT_EQ(credential->cryptedPassword(), "x1");
    EXPECT_TRUE(credential->rememberToken());
    EXPECT_EQ(credential->rememberTokenExpiresAt(), "2027-01-01");
    EXPECT_EQ(credential->lastLoginAt(), "2026-03-01");

    // Ownership is the one false flag among true ones, so a reader that set every flag alike would
    // fail.
    const Value formerInfo = Value::dict({{"class", "GWGameProfilePageInfo"}, {"resource_id", "1"}, {"name", "Brainloaf"},
                                          {"short_name", "Loaf"}, {"icon_url", "http://pics/i.png"},
                                          {"has_chat_rooms", true}, {"has_leaderboards", true}, {"has_challenges", true},
                                          {"has_achievements", true}, {"has_ipurchase", true},
                                          {"owned_by_local_player", false}, {"suggestions_forum_id", "77"},
                                          {"has_featured_application", true}});
    Ref<GWGameProfilePageInfo> info = GWGameProfilePageInfo::unarchive(formerInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->shortName(), "Loaf");
    EXPECT_EQ(info->iconUrl(), "http://pics/i.png");
    EXPECT_TRUE(info->hasChatRooms() && info->hasLeaderboards() && info->hasChallenges() && info->hasAchievements() &&
                info->hasiPurchase() && info->hasFeaturedApplication());
    EXPECT_FALSE(info->ownedByLocalPlayer());
    EXPECT_EQ(info->suggestionsForumId(), "77");

    // Written again, each archive uses the new keys only, and reads back the same.
    struct Written {
        // An archive as written now, with the keys it must contain. "class" is left out of `keys`
        // and allowed for in the size check.
        Value archive;
        std::vector<const char*> keys;
    };
    // These objects were read from the former archives above, so the loop checks that writing them
    // moves their fields to the new keys. The order matters: the round trips at the end pick
    // entries by index.
    const Written written[] = {
        {user->archive(), {"resourceId", "name", "profilePictureUrl", "profilePictureSource", "usesPlazaProfilePicture",
                           "lastPlayedGameId", "lastPlayedGameName", "followsLocalUser", "followedByLocalUser",
                           "gamerScore", "online", "latitude", "longitude"}},
        {credential->archive(), {"resourceId", "userId", "email", "cryptedPassword", "salt", "rememberToken", "verified",
                                 "rememberTokenExpiresAt", "createdAt", "updatedAt", "lastLoginAt"}},
        {info->archive(), {"resourceId", "name", "shortName", "iconUrl", "hasChatRooms", "hasLeaderboards",
                           "hasAchievements", "hasChallenges", "hasiPurchase", "ownedByLocalPlayer",
                           "suggestionsForumId", "hasFeaturedApplication"}},
    };
    for (const Written& w : written) {
        // Names the class in any failure message, since the checks in this loop are shared by
        // three kinds of archive.
        SCOPED_TRACE(w.archive["class"].asString());
        for (const char* key : w.keys) EXPECT_TRUE(w.archive.contains(key)) << key;
        // With every listed key present, an equal size rules out any other, including a former
        // spelling kept beside the new one. For the user that is 13 keys and "class", 14 in all.
        EXPECT_EQ(w.archive.size(), w.keys.size() + 1);  // and "class"
    }
    // Each class reads its own new-style archive and must write it again unchanged.
    EXPECT_EQ(GWUser::unarchive(written[0].archive)->archive(), written[0].archive);
    EXPECT_EQ(GWHttpBasicCredential::unarchive(written[1].archive)->archive(), written[1].archive);
    EXPECT_EQ(GWGameProfilePageInfo::unarchive(written[2].archive)->archive(), written[2].archive);
}

TEST_F(UserTest, ThePlaceholderIsTheLocalPlayerAndFollowsTheOnlineState) {
    Ref<GWUser> nobody = GWUser::invalidUser();
    EXPECT_EQ(nobody->name(), "Not Logged In");
    EXPECT_EQ(nobody->lastPlayedGameName(), "Gameweave Game");
    // The placeholder counts as the local player even though the host's player here is "7".
    EXPECT_TRUE(nobody->isLocalUser());
    host.online = true;
    // Its online state is asked of the host at each call, so the same object changes its answer
    // when the host does.
    EXPECT_TRUE(nobody->online());
    host.online = false;
    EXPECT_FALSE(nobody->online());
    Ref<GWUser> other = make<GWUser>();
    other->setResourceId(std::string("8"));
    // An ordinary player keeps the flag it was given: the host is offline at this point, yet
    // online() must still be true.
    other->setOnline(true);
    EXPECT_FALSE(other->isLocalUser());
    EXPECT_TRUE(other->online());
}

}  // namespace
}  // namespace gw
