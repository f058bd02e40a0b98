// Credentials and profile pictures against the loopback server: the lists, the picture sources, the
// upload checked byte for byte on the server, the social-network check of the current player, and the
// credential records' own readings.
#include <gtest/gtest.h>

#include "platform/media/JpegDecoder.h"
#include "platform/ui/Picture.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/GWTableSectionDescription.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWCurrentUser.h"
#include "sdk/services/social/GWHttpBasicCredential.h"
#include "sdk/services/social/GWUsersCredential.h"
#include "tests/sdk/services/SocialFixture.h"

namespace gw::testing {
namespace {

// Drives the credential and current-player services against the loopback server and checks both
// ends: what the caller hears, and what the server's tables and request log then hold. Most tests
// seed rows with link(), send a request, run the loop with waitForCalls() and read the reply
// through sectionCredentials() or objectsOf(). The number given to waitForCalls() is a running
// total, because the caller keeps its earlier successes and failures for the whole test. The
// current-player tests register a delegate of their own and wait on its counters instead. The last
// test sends no request and checks the records alone.
class CredentialsTest : public SocialFixture {
protected:
    // Writes the row straight into the server's table, so setting up a link sends no request and
    // leaves the caller's running total alone. The values are bound by position and must follow
    // the column list; the flag is stored as 1 or 0.
    void link(const char* type, const std::string& picture, bool permissions) {
        gameweave->state().database.execute(
            "INSERT INTO users_credentials (user_id, credential_type, profile_picture_url, has_global_permissions) VALUES (?, ?, ?, ?)",
            {userId, std::string(type), picture, static_cast<int64_t>(permissions)});
    }
    // The credentials of the first section of success `i`.
    std::vector<Ref<GWUsersCredential>> sectionCredentials(size_t i) {
        std::vector<Ref<GWUsersCredential>> list;
        // The reply is a series of sections, not of credentials, so the credentials are taken from
        // the page of its first object. `i` counts successes only, from 0. If that object is not a
        // section the list stays empty, and the size check in the test reports it.
        auto* section = dynamic_cast<GWTableSectionDescription*>(caller->series(i)->objectAtIndex(0).get());
        if (!section) return list;
        for (const Ref<Object>& object : *section->page())
            if (auto* c = dynamic_cast<GWUsersCredential*>(object.get())) list.emplace_back(c);
        return list;
    }
    // Reads the users table rather than a reply, so it shows what the server holds at the moment
    // of the call. The row is dereferenced unchecked, which requires that the fixture's player
    // exists.
    std::string pictureUrl() {
        return server::ServerDatabase::textAt(
            *gameweave->state().database.queryRow("SELECT profile_picture_url FROM users WHERE id = ?", {userId}), 0);
    }
};

TEST_F(CredentialsTest, LinkedAndMissingCredentials) {
    link("http_basic", "", false);
    link("twitter", "http://pics.invalid/me.png", true);
    GWUsersCredentialService::getIndexOnSuccess(caller->success(), caller->failure(), true);
    waitForCalls();
    auto linked = sectionCredentials(0);
    // The checks by index rely on the reply listing the credentials in the order in which they
    // were linked above.
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_TRUE(linked[0]->isHttpBasic());
    EXPECT_TRUE(linked[1]->isTwitter());
    EXPECT_TRUE(linked[1]->hasGlobalPermissions());
    EXPECT_TRUE(linked[1]->isLinked());
    EXPECT_EQ(lastParameters().value("only_include_linked_credentials"), "1");
    EXPECT_EQ(lastParameters().value("user_id"), "me");

    // The third argument is unchanged; false as the fourth turns the list round. With http_basic
    // and twitter linked, the one type left to offer is Plaza, and it reads as not linked.
    GWUsersCredentialService::getIndexOnSuccess(caller->success(), caller->failure(), true, false);
    waitForCalls(2);
    auto missing = sectionCredentials(1);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(missing[0]->isPlaza());
    EXPECT_FALSE(missing[0]->isLinked());
}

TEST_F(CredentialsTest, ImportingFriendsFollowsThePlayersOfTheNetwork) {
    link("twitter", "", true);
    GWUsersCredentialService::importFriendsFromCredentialType("twitter", caller->success(), caller->failure());
    waitForCalls();
    // The reply names the credential that was imported from, not the players found. The follows
    // themselves have to be counted in the server's table.
    ASSERT_EQ(caller->successes.size(), 1u);
    ASSERT_EQ(objectsOf<GWUsersCredential>().size(), 1u);
    EXPECT_TRUE(objectsOf<GWUsersCredential>()[0]->isTwitter());
    // Every third player of the world links Twitter.
    EXPECT_EQ(server::ServerDatabase::integerAt(
                  *gameweave->state().database.queryRow("SELECT COUNT(*) FROM follows WHERE follower_id = ?", {userId}), 0),
              10);
    // The count alone would also pass with ten wrong players, so one expected player is checked by
    // name.
    EXPECT_TRUE(server::isFollowing(gameweave->state().database, userId, player("Bram Okafor")));
    // A network the player has not linked is refused.
    GWUsersCredentialService::importFriendsFromCredentialType("plazaconnect", caller->success(), caller->failure());
    // This is the second call but the first failure: the total of 2 is made up of one success and
    // one refusal.
    waitForCalls(2);
    EXPECT_EQ(caller->failures.size(), 1u);
}

TEST_F(CredentialsTest, PictureSourcesRefreshedAndSelected) {
    link("twitter", "http://pics.invalid/tw.png", true);
    GWUsersCredentialService::requestProfilePictureUpdateForLocalUser(caller->success(), caller->failure());
    waitForCalls();
    auto offered = objectsOf<GWUsersCredential>();
    // Only Twitter was linked in this test, yet two sources come back: the upload is offered first
    // without a link of its own.
    ASSERT_EQ(offered.size(), 2u);  // the upload and Twitter
    EXPECT_TRUE(offered[0]->isHttpBasic());
    EXPECT_FALSE(offered[1]->profilePictureUpdatedAt().empty());

    GWUsersCredentialService::selectProfilePictureSourceForLocalUser("twitter", caller->success(), caller->failure());
    waitForCalls(2);
    ASSERT_EQ(caller->successes.size(), 2u);
    // Selecting a source puts the picture URL of that credential on the player's own row. The
    // source is recorded next to it under another spelling: the request says "twitter", the column
    // holds "TwitterCredential".
    EXPECT_EQ(pictureUrl(), "http://pics.invalid/tw.png");
    auto source = gameweave->state().database.queryRow("SELECT profile_picture_source FROM social_profiles WHERE user_id = ?", {userId});
    EXPECT_EQ(server::ServerDatabase::textAt(*source, 0), "TwitterCredential");

    // An empty type chooses the upload.
    GWUsersCredentialService::selectProfilePictureSourceForLocalUser("", caller->success(), caller->failure());
    waitForCalls(3);
    EXPECT_EQ(lastPath(), "profile_picture/select/http_basic");
}

TEST_F(CredentialsTest, UploadedPictureReachesTheServerAsTheJpegItWas) {
    std::vector<uint8_t> rgba;
    // A smooth gradient, as sharp edges would lose more in JPEG. Red grows by 12 a column and
    // green by 20 a row, so the largest values, 19 * 12 = 228 and 11 * 20 = 220, still fit a byte.
    // Pixel (10, 6) is therefore 120, 120, 128, the values checked after decoding.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) rgba.insert(rgba.end(), {uint8_t(x * 12), uint8_t(y * 20), 128, 255});
    Ref<Picture> picture = Picture::withPixels(20, 12, rgba);
    // These bytes are compared below with what the server stored after a separate upload call, so
    // encoding the same picture twice has to give identical bytes.
    const std::vector<uint8_t> jpeg = GWUsersCredentialService::uploadBytes(picture);
    ASSERT_FALSE(jpeg.empty());
    // An independent reading of what will be sent: libjpeg through the image decoder.
    std::optional<Image> decoded = decodeJpeg(jpeg, nullptr);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 20);
    EXPECT_EQ(decoded->height, 12);
    // Quality 0.7 keeps the middle of a smooth picture within a few steps.
    EXPECT_NEAR(decoded->pixel(10, 6)[0], 120, 10);
    EXPECT_NEAR(decoded->pixel(10, 6)[1], 120, 10);
    EXPECT_NEAR(decoded->pixel(10, 6)[2], 128, 10);

    GWUsersCredentialService::uploadProfilePictureLocalUser(picture, caller->success(), caller->failure());
    waitForCalls();
    ASSERT_EQ(caller->successes.size(), 1u);
    auto stored = gameweave->state().database.queryRow("SELECT content FROM profile_pictures WHERE user_id = ?", {userId});
    ASSERT_TRUE(stored);
    // The string serves as a byte buffer here. It is compared by its iterators, so zero bytes
    // inside the JPEG do not cut the comparison short.
    const std::string bytes = server::ServerDatabase::textAt(*stored, 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), jpeg);
    EXPECT_EQ(pictureUrl(), "profile_pictures/" + std::to_string(userId) + ".jpg?v=1");

    // No picture posts an empty part, which takes the picture away.
    GWUsersCredentialService::uploadProfilePictureLocalUser(nullptr, caller->success(), caller->failure());
    waitForCalls(2);
    // get() answers an optional, which tells a part that was sent empty from one that was not
    // sent; an absent part would fail this check.
    EXPECT_EQ(lastParameters().get("uploaded_profile_picture"), std::optional<std::string>(""));
    EXPECT_EQ(pictureUrl(), "");
}

TEST_F(CredentialsTest, CurrentPlayerIsConnectedOnlyThroughASocialNetwork) {
    // Keeps the answers in order, so a test can wait for the n-th and then read it by index.
    // Failures are counted apart and do not end such a wait.
    struct Answers : GWCurrentUserDelegate {
        void didCheckConnectedToSocialNetwork(bool connected) override { answers.push_back(connected); }
        void didFailCheckConnectedToSocialNetwork() override { ++failures; }
        std::vector<bool> answers;
        int failures = 0;
    } answers;
    GWCurrentUser::setDelegate(&answers);
    link("http_basic", "", false);
    GWCurrentUser::checkConnectedToSocialNetwork();
    ASSERT_TRUE(loop().runUntil([&] { return answers.answers.size() == 1; }));
    EXPECT_FALSE(answers.answers[0]);
    // The e-mail credential alone answered no. Adding a network turns the answer to yes, even
    // though the link has no global permissions.
    link("plazaconnect", "", false);
    GWCurrentUser::checkConnectedToSocialNetwork();
    ASSERT_TRUE(loop().runUntil([&] { return answers.answers.size() == 2; }));
    EXPECT_TRUE(answers.answers[1]);
    // A reply without any section answers no.
    answerNextWith("users_credentials", "<resource_sections></resource_sections>");
    GWCurrentUser::checkConnectedToSocialNetwork();
    ASSERT_TRUE(loop().runUntil([&] { return answers.answers.size() == 3; }));
    EXPECT_FALSE(answers.answers[2]);
    EXPECT_EQ(GWCurrentUser::GameweaveBadgeCount(), 2 + 3 + 4);
    // The delegate lives on this function's stack, so the pointer held by GWCurrentUser has to be
    // cleared before the function ends.
    GWCurrentUser::setDelegate(nullptr);
}

TEST_F(CredentialsTest, FollowingThroughTheCurrentPlayerAndDroppingTheDelegate) {
    struct Answers : GWCurrentUserDelegate {
        void didSendFriendRequest() override { ++follows; }
        void didFavoriteCurrentGame() override { ++favourites; }
        int follows = 0, favourites = 0;
    } answers;
    GWCurrentUser::setDelegate(&answers);
    Ref<GWUser> ada = make<GWUser>();
    // The id is all this request needs from the record; nothing else is set on it.
    ada->setResourceId(std::to_string(player("Ada Whitlock")));
    ASSERT_TRUE(GWCurrentUser::sendFriendRequest(*ada));
    ASSERT_TRUE(loop().runUntil([&] { return answers.follows == 1; }));
    EXPECT_TRUE(server::isFollowing(gameweave->state().database, userId, player("Ada Whitlock")));

    // The delegate goes while the favourite is on its way: the request ends, nobody hears it.
    ASSERT_TRUE(GWCurrentUser::favoriteCurrentGame(std::nullopt));
    GWCurrentUser::setDelegate(nullptr);
    // With the delegate gone there is no callback to wait for, so the server's request log marks
    // the progress. Running on until idle then gives a late callback the chance to arrive before
    // the counter is checked.
    ASSERT_TRUE(loop().runUntil([&] { return gameweave->requestCount() > 0 && lastPath() == "client_applications/1/users/review.xml"; }));
    loop().runUntilIdle();
    EXPECT_EQ(answers.favourites, 0);
    EXPECT_EQ(lastParameters().value("client_application_user[favorite]"), "1");
    // A review of nullopt leaves the parameter out altogether instead of sending it empty, so a
    // favourite alone carries no review text.
    EXPECT_FALSE(lastParameters().has("client_application_user[review]"));
}

TEST(UsersCredentialRecord, ReadingsOfTheServersTexts) {
    struct Case {
        const char* text;
        bool global;
    };
    // Only the exact lower-case "true" sets the flag; even "1" reads as false. Each case starts
    // from a new record, so the first one cannot leave its value to the next.
    for (const Case& c : {Case{"true", true}, Case{"1", false}, Case{"TRUE", false}, Case{"yes", false}, Case{"", false}}) {
        GWUsersCredential credential;
        credential.setHasGlobalPermissions(c.text);
        EXPECT_EQ(credential.hasGlobalPermissions(), c.global) << c.text;
    }
    EXPECT_EQ(GWUsersCredential::getDisplayNameForCredentialType("plazaconnect"), "Plaza");
    EXPECT_EQ(GWUsersCredential::getDisplayNameForCredentialType("http_basic"), "Email & Password");
    // The type is "plazaconnect"; "plaza" is no known type, and an unknown type gives an empty
    // name.
    EXPECT_EQ(GWUsersCredential::getDisplayNameForCredentialType("plaza"), "");

    // The e-mail credential writes its flags back as 1 and 0 and keeps its archive.
    Ref<GWHttpBasicCredential> basic = make<GWHttpBasicCredential>();
    basic->setResourceId("4");
    basic->setVerified(true);
    basic->setEmail("ann@example.com");
    EXPECT_EQ(basic->getVerifiedAsString(), "1");
    EXPECT_EQ(basic->getRememberTokenAsString(), "0");
    const std::string xml = basic->toResourceArrayXml();
    EXPECT_NE(xml.find("<verified>1</verified>"), std::string::npos);
    Ref<GWHttpBasicCredential> back = GWHttpBasicCredential::unarchive(basic->archive());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->email(), "ann@example.com");
    EXPECT_TRUE(back->verified());
    // A value that is not an archive of this record gives a null reference, not a record with
    // empty fields.
    EXPECT_FALSE(GWHttpBasicCredential::unarchive(Value("nonsense")));
}

}  // namespace
}  // namespace gw::testing
