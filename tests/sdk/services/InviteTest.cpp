// Invitations and social notifications against the loopback server: definitions, sending to players
// and address-book contacts, the received list and ignoring, and notifications posted only with the
// player's permission.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/core/requests/GWRequestHandlesForModule.h"
#include "sdk/services/GWAchievement.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/social/GWDeviceContact.h"
#include "sdk/services/social/GWInvite.h"
#include "sdk/services/social/GWInviteDefinition.h"
#include "sdk/services/social/GWSocialNotificationApi.h"
#include "tests/sdk/services/SocialFixture.h"

namespace gw::testing {
namespace {

// Keeps references to the definitions so that they outlive the callback. Both failure callbacks
// raise the same counter, so a test that makes one of each kind fail waits for 2.
struct Definitions : GWInviteDefinitionDelegate {
    void didGetPrimaryInviteDefinition(GWInviteDefinition* d) override { primary.emplace_back(d); }
    void didFailGetPrimaryInviteDefinition() override { ++failed; }
    void didGetInviteDefinition(GWInviteDefinition* d) override { byId.emplace_back(d); }
    void didFailGetInviteDefinition() override { ++failed; }
    std::vector<Ref<GWInviteDefinition>> primary, byId;
    int failed = 0;
};

// Only counts the outcomes; what was sent is read from the server's side.
struct Invites : GWInviteDelegate {
    void didSendInvite(GWInvite*) override { ++sent; }
    void didFailSendInvite(GWInvite*) override { ++failed; }
    int sent = 0, failed = 0;
};

class InviteTest : public SocialFixture {
protected:
    // The base fixture comes first, then the delegates that record the answers.
    void SetUp() override {
        SocialFixture::SetUp();
        GWInviteDefinition::setDelegate(&definitions);
        GWInvite::setDelegate(&invites);
    }
    // Both delegates are members of this fixture, so they are withdrawn before the base class is
    // torn down and before they are destroyed.
    void TearDown() override {
        GWInvite::setDelegate(nullptr);
        GWInviteDefinition::setDelegate(nullptr);
        SocialFixture::TearDown();
    }
    // Asks for the primary definition and runs the loop until the delegate has it. A timeout gives
    // null, so callers assert on the result. The wait ends at once if the list already holds a
    // definition, so call this for a test's first primary request.
    Ref<GWInviteDefinition> primary() {
        GWInviteDefinition::getPrimaryInviteDefinition();
        EXPECT_TRUE(loop().runUntil([&] { return !definitions.primary.empty(); }));
        return definitions.primary.empty() ? nullptr : definitions.primary.back();
    }
    // An empty number or address stands for a contact without one; which of the two is filled
    // decides the channel of the invitation.
    static Ref<GWDeviceContact> contact(const std::string& name, const std::string& number, const std::string& email) {
        Ref<GWDeviceContact> c = make<GWDeviceContact>();
        c->setName(name);
        c->setNumber(number);
        c->setEmail(email);
        return c;
    }

    Definitions definitions;
    Invites invites;
};

TEST_F(InviteTest, DefinitionsPrimaryAndByIdentifier) {
    Ref<GWInviteDefinition> definition = primary();
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->inviteIdentifier(), "brainloaf_friends");
    EXPECT_EQ(definition->clientApplicationName(), "Brainloaf");
    EXPECT_EQ(definition->suggestedSenderMessage(), "Come and play Brainloaf with me!");

    GWInviteDefinition::getInviteDefinition("brainloaf_rematch");
    ASSERT_TRUE(loop().runUntil([&] { return !definitions.byId.empty(); }));
    // Without a suggested message the invite's message starts empty.
    EXPECT_EQ(GWInvite::initWithInviteDefinition(definitions.byId[0])->userMessage(), "");
    EXPECT_EQ(GWInvite::initWithInviteDefinition(definition)->userMessage(), "Come and play Brainloaf with me!");

    // A reply without a definition is a failure; so is an unknown identifier.
    answerNextWith("invite_definitions/primary", "<resources></resources>");
    // Both requests are under way together: the first gets the prepared empty reply, the second
    // names a definition the server does not have. The shared counter reaches 2 only when each has
    // failed.
    GWInviteDefinition::getPrimaryInviteDefinition();
    GWInviteDefinition::getInviteDefinition("nope");
    ASSERT_TRUE(loop().runUntil([&] { return definitions.failed == 2; }));
}

// Unlike the other classes, clearing the definitions' delegate keeps the handles of the requests under
// way; their answers reach no one.
TEST_F(InviteTest, ClearingTheDefinitionsDelegateKeepsItsHandles) {
    Ref<GWRequestHandle> handle = GWInviteDefinition::getPrimaryInviteDefinition();
    ASSERT_TRUE(handle);
    GWInviteDefinition::setDelegate(nullptr);
    const auto handles = GWRequestHandlesForModule::handlesForModule(GWInviteDefinition::kModule);
    // The handle is still listed although the delegate is gone; the wait that follows shows that
    // it leaves the list once its request has ended.
    EXPECT_NE(std::find(handles.begin(), handles.end(), handle), handles.end());
    ASSERT_TRUE(loop().runUntil([&] { return GWRequestHandlesForModule::handlesForModule(GWInviteDefinition::kModule).empty(); }));
    // Lets any late callback run before the list is checked, since an empty list proves nothing
    // while work is still queued.
    loop().runUntilIdle();
    EXPECT_TRUE(definitions.primary.empty());
    GWInviteDefinition::setDelegate(&definitions);
}

TEST_F(InviteTest, SentToPlayersByTextMessageAndByMail) {
    Ref<GWInviteDefinition> definition = primary();
    ASSERT_TRUE(definition);
    Ref<GWInvite> invite = GWInvite::initWithInviteDefinition(definition);
    invite->setUserMessage("Bring snacks");
    Ref<GWUser> ada = make<GWUser>();
    ada->setResourceId(std::to_string(player("Ada Whitlock")));
    // Ada goes by player id, Both by text message because a number is preferred to an address, and
    // Mail by e-mail. Neither has nothing to send to, and the plain resource is neither player nor
    // contact, so both are left out.
    std::vector<Ref<Object>> receivers = {ada, contact("Both", "+44 20 7946 0000", "both@example.com"),
                                          contact("Mail", "", "mail@example.com"), contact("Neither", "", ""),
                                          make<GWResource>()};
    ASSERT_TRUE(invite->sendInviteToUsers(receivers));
    ASSERT_TRUE(loop().runUntil([&] { return invites.sent == 1; }));
    const server::FormParameters sent = lastParameters();
    // The request names the definition by its resource id, not by its invite identifier.
    EXPECT_EQ(sent.value("key"), *definition->resourceId());
    EXPECT_EQ(sent.value("invite[sender_message]"), "Bring snacks");
    EXPECT_EQ(sent.all("invite[receivers][]"), std::vector<std::string>{ada->userId()});
    EXPECT_EQ(sent.all("invite[sms_receivers][]"), std::vector<std::string>{"+44 20 7946 0000"});
    EXPECT_EQ(sent.all("invite[email_receivers][]"), std::vector<std::string>{"mail@example.com"});
    auto rows = gameweave->state().database.query("SELECT channel, address FROM invites WHERE sender_id = ? ORDER BY id", {userId});
    // One row for each receiver that could be reached: three out of five.
    ASSERT_EQ(rows.size(), 3u);

    // Without a definition nothing is sent; a bad address fails and stores nothing.
    EXPECT_FALSE(make<GWInvite>()->sendInviteToUsers(receivers));
    invite->sendInviteToUsers({contact("Typo", "", "not an address")});
    ASSERT_TRUE(loop().runUntil([&] { return invites.failed == 1; }));
    // Still the three rows of the first invitation, so the failed one left nothing behind.
    EXPECT_EQ(gameweave->state().database.query("SELECT id FROM invites WHERE sender_id = ?", {userId}).size(), 3u);
    // With no valid receiver the request still goes, with the key and the message.
    invite->sendInviteToUsers({contact("Neither", "", "")});
    ASSERT_TRUE(loop().runUntil([&] { return invites.sent == 2; }));
    EXPECT_TRUE(lastParameters().has("key"));
}

TEST_F(InviteTest, ANewPlayerFindsAnInvitationAndIgnoresIt) {
    // A player who joins the world is welcomed with an invitation.
    signInSocial(gameweave->state().users.create("Newcomer").id);
    GWInviteService::getInvitesForUser("", 1, caller->success(), caller->failure());
    // The counts given to waitForCalls are totals for the whole test, so each later wait asks for
    // one more. series counts from 0: series(2) is the third call, the second listing.
    waitForCalls();
    EXPECT_EQ(lastParameters().value("mark_viewed"), "true");
    auto received = objectsOf<GWInvite>();
    // The newcomer has exactly the welcome invitation, which makes the empty listing after
    // ignoring it meaningful.
    ASSERT_EQ(received.size(), 1u);
    ASSERT_TRUE(received[0]->senderUser());
    EXPECT_EQ(received[0]->senderUser()->name(), "Wes Carrington");
    EXPECT_EQ(received[0]->state(), "unviewed");  // not seen before this listing
    EXPECT_EQ(received[0]->userMessage(), "Fancy a game? I play the horde.");
    // Written back, the invitation carries its sender as a nested user.
    const std::string xml = received[0]->toResourceArrayXml();
    EXPECT_NE(xml.find("<sender>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Wes Carrington"), std::string::npos) << xml;

    GWInviteService::ignoreInvite(*received[0]->resourceId(), caller->success(), caller->failure());
    waitForCalls(2);
    EXPECT_EQ(lastMethod(), "PUT");
    GWInviteService::getInvitesForUser("", 1, caller->success(), caller->failure());
    waitForCalls(3);
    // The ignored invitation no longer appears in the listing.
    EXPECT_EQ(caller->series(2)->count(), 0u);
    // Somebody else's invitation cannot be ignored.
    GWInviteService::ignoreInvite("999", caller->success(), caller->failure());
    waitForCalls(4);
    EXPECT_EQ(caller->failures.size(), 1u);
}

// Drives notifications from the send to the row the server stores. A send through the Api class
// first asks for the player's credentials and posts only if a linked network and the player both
// allow it. Tests therefore arrange credentials with link and the player's choice through social,
// then compare the delegate's counters with the stored rows.
class SocialNotificationTest : public SocialFixture {
protected:
    // Writes the credential straight into the server's database, so the next credential query
    // finds it. The permission is stored as 0 or 1.
    void link(const char* type, bool permissions) {
        gameweave->state().database.execute(
            "INSERT INTO users_credentials (user_id, credential_type, has_global_permissions) VALUES (?, ?, ?)",
            {userId, std::string(type), static_cast<int64_t>(permissions)});
    }
    // Counts only the signed-in player's rows, and reads them from the server, so it shows what
    // really arrived.
    size_t posted() {
        return gameweave->state().database.query("SELECT id FROM social_notifications WHERE user_id = ?", {userId}).size();
    }
    // True once the one notification is stored and its request answered: the server records a request
    // as it answers, a moment after the row is stored.
    bool postedAndAnswered() {
        // The msg parameter tells the posting request from the credential query before it. The
        // emptiness test has to come before back(), which needs at least one element. As the row
        // count must be exactly 1, this suits only tests that post once.
        const std::vector<server::HandledRequest> requests = gameweave->requests();
        return posted() == 1 && !requests.empty() && requests.back().params.has("msg");
    }
    // sent counts sends that ended without an error, including those that posted nothing because
    // permission was missing; whether anything arrived is for posted() to say.
    struct Api : GWSocialNotificationApiDelegate {
        void didSendSocialNotificaiton() override { ++sent; }
        void didFailSendSocialNotification() override { ++failed; }
        int sent = 0, failed = 0;
    } api;
    void SetUp() override {
        SocialFixture::SetUp();
        GWSocialNotificationApi::setDelegate(&api);
    }
    // The custom address is set on the class, not on an object, so it would carry over into the
    // next test if it were not reset.
    void TearDown() override {
        GWSocialNotificationApi::setDelegate(nullptr);
        GWSocialNotificationApi::setCustomUrl("");
        SocialFixture::TearDown();
    }
};

TEST_F(SocialNotificationTest, PostedOnlyWithThePlayersPermission) {
    // Only the e-mail credential: the send succeeds and nothing is posted.
    link("http_basic", true);
    GWSocialNotificationApi::sendWithText("I won", "mayor_escapes");
    // The counter runs on through the whole test, so each further send waits for the next number,
    // up to 4.
    ASSERT_TRUE(loop().runUntil([&] { return api.sent == 1; }));
    // Gives a wrongly made post time to arrive; checking for 0 right after the callback could miss
    // it.
    loop().runUntilIdle();
    EXPECT_EQ(posted(), 0u);

    // A linked network without the network's permission: nothing either.
    link("plazaconnect", false);
    GWSocialNotificationApi::sendWithText("I won", "mayor_escapes");
    ASSERT_TRUE(loop().runUntil([&] { return api.sent == 2; }));
    loop().runUntilIdle();
    EXPECT_EQ(posted(), 0u);

    // With it: no remembered choice asks the player, a refusal drops, a consent posts.
    link("twitter", true);
    social.remembered = false;
    GWSocialNotificationApi::sendWithText("I won", "mayor_escapes");
    ASSERT_TRUE(loop().runUntil([&] { return api.sent == 3; }));
    ASSERT_EQ(social.askedFor.size(), 1u);
    // The player is asked about both linked networks, even the one without its own permission, but
    // not about the e-mail credential.
    EXPECT_EQ(social.askedTypes, (std::vector<std::string>{"plazaconnect", "twitter"}));
    // With a remembered refusal the send still ends as a success, but no row may appear.
    social.remembered = true;
    social.allows = false;
    GWSocialNotificationApi::sendWithText("I won", "mayor_escapes");
    ASSERT_TRUE(loop().runUntil([&] { return api.sent == 4; }));
    loop().runUntilIdle();
    EXPECT_EQ(posted(), 0u);

    social.allows = true;
    GWSocialNotificationApi::setCustomUrl("http://brainloaf.invalid/");
    GWSocialNotificationApi::sendWithText("The mayor escaped!", "mayor_escapes");
    // Waits for the row itself, since here the contents matter. It is the first one stored: the
    // four sends before it posted nothing.
    ASSERT_TRUE(loop().runUntil([&] { return posted() == 1; }));
    auto row = gameweave->state().database.queryRow(
        "SELECT message, image_type, image_name, image_id, url FROM social_notifications WHERE user_id = ?", {userId});
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 0), "The mayor escaped!");
    // An image given by name is stored under this type, with the name beside it.
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 1), "notification_images");
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 2), "mayor_escapes");
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 4), "http://brainloaf.invalid/");
    EXPECT_EQ(api.failed, 0);
}

TEST_F(SocialNotificationTest, UnlockedAchievementsAreAnnouncedWithTheirImage) {
    link("twitter", true);
    // This send does not go through the Api class, so the test waits for the stored row rather
    // than for the delegate's counter.
    GWSocialNotificationService::sendWithAchievements(3);
    ASSERT_TRUE(loop().runUntil([&] { return postedAndAnswered(); }));
    const server::FormParameters sent = lastParameters();
    EXPECT_EQ(sent.value("msg"), "I unlocked 3 achievements in \"Brainloaf\"!");
    EXPECT_EQ(sent.value("image_type"), "achievement_definitions");
    // Several achievements have no single picture, so the game's icon stands in. It is given as an
    // id, and the name parameter is left out altogether.
    EXPECT_EQ(sent.value("image_id"), "game_icon");
    EXPECT_FALSE(sent.has("image_name"));
}

// One unlock the server accepted: its achievement's title, the unlock's own id as the image's.
TEST_F(SocialNotificationTest, OneUnlockIsAnnouncedWithItsTitleUnderTheUnlocksId) {
    link("twitter", true);
    auto achievement = make<GWAchievement>();
    // The achievement and the unlock get different ids, 501 and 77, so the image id in the request
    // shows which of them was used.
    achievement->setResourceId("501");
    achievement->setTitle("Mayor Down");
    achievement->setIconUrl("http://images.gameweave.invalid/501.png");
    auto unlocked = make<GWUnlockedAchievement>();
    unlocked->setResourceId("77");
    // The text needs the achievement's title, so an unlock without one starts no request and
    // returns an empty handle.
    EXPECT_FALSE(GWSocialNotificationService::sendWithAchievement(*unlocked)) << "an unlock without its achievement";
    unlocked->setAchievement(achievement.get());
    GWSocialNotificationService::sendWithAchievement(*unlocked);
    ASSERT_TRUE(loop().runUntil([&] { return postedAndAnswered(); }));
    const server::FormParameters sent = lastParameters();
    EXPECT_EQ(sent.value("msg"), "I unlocked \"Mayor Down\" in \"Brainloaf\"!");
    EXPECT_EQ(sent.value("image_type"), "achievement_definitions");
    EXPECT_EQ(sent.value("image_id"), "77");
}

TEST_F(SocialNotificationTest, TextOnlyPostsItsAbsentImageAsAnId) {
    Ref<GWSocialNotification> plain = GWSocialNotification::initWithText("Hello");
    // No credential is linked here: this way of sending skips the permission check and posts at
    // once.
    GWSocialNotificationService::sendWithoutRequestingPermissionWithSocialNotification(plain);
    ASSERT_TRUE(loop().runUntil([&] { return postedAndAnswered(); }));
    // A notification without an image still sends the image_id parameter and omits image_name.
    EXPECT_TRUE(lastParameters().has("image_id"));
    EXPECT_FALSE(lastParameters().has("image_name"));
    EXPECT_EQ(GWSocialNotification::initWithText("x", "img", "")->url(), "");
    // An image of a kind and id, without a link.
    Ref<GWSocialNotification> unlocked = GWSocialNotification::initWithText("x", GWSocialNotificationImage{"achievement_definitions", "501"});
    EXPECT_EQ(unlocked->imageType(), "achievement_definitions");
    EXPECT_EQ(unlocked->imageIdentifier(), "501");
    EXPECT_EQ(unlocked->url(), "");

    GWSocialNotificationService::getImageUrlForNotificationImageNamed("horde_wins", caller->success(), caller->failure());
    // The address comes back as an object of its own, built by the server from the image's name.
    waitForCalls();
    ASSERT_EQ(objectsOf<GWImageUrl>().size(), 1u);
    EXPECT_EQ(objectsOf<GWImageUrl>()[0]->url(), "http://images.gameweave.invalid/notifications/horde_wins.png");
}

TEST_F(SocialNotificationTest, DroppingTheDelegateCancelsASendWaitingForItsCredentials) {
    link("twitter", true);
    // Hold keeps the credential query unanswered until release, and once limits that to a single
    // request. This stops the send at a known point, between asking for credentials and posting.
    gameweave->failures().set("users_credentials", server::FailureRule::of(server::FailureRule::Kind::Hold).once());
    ASSERT_TRUE(GWSocialNotificationApi::sendWithText("Too late", "horde_wins"));
    // The query must have reached the server before the delegate is dropped; otherwise the test
    // would cancel a request that never got that far.
    ASSERT_TRUE(loop().runUntil([&] { return gameweave->failures().waiting() == 1; }));
    GWSocialNotificationApi::setDelegate(nullptr);
    gameweave->failures().release();
    loop().runUntilIdle();
    // After the release neither callback is heard and nothing is posted: dropping the delegate
    // ended the send instead of only silencing it.
    EXPECT_EQ(api.sent + api.failed, 0);
    EXPECT_EQ(posted(), 0u);
}

// Another send ending, through this class or an achievement post's, leaves a waiting send cancellable.
TEST_F(SocialNotificationTest, AnotherSendEndingLeavesTheWaitingOneCancellable) {
    link("twitter", true);
    // Two ways for another send to finish: through the same class, and through the service that
    // announces achievements. Neither may make the class forget the send that still waits.
    const std::function<void()> others[] = {
        [] { GWSocialNotificationApi::sendWithText("Made it", "horde_wins"); },
        [] { GWSocialNotificationService::sendWithAchievements(3); },
    };
    for (const auto& other : others) {
        // The previous round ended by clearing the delegate, so it is set again before the next
        // send.
        GWSocialNotificationApi::setDelegate(&api);
        // The rule holds one query only, the one from the send below; the query of the other send
        // passes and can finish first.
        gameweave->failures().set("users_credentials", server::FailureRule::of(server::FailureRule::Kind::Hold).once());
        ASSERT_TRUE(GWSocialNotificationApi::sendWithText("Too late", "horde_wins"));
        ASSERT_TRUE(loop().runUntil([&] { return gameweave->failures().waiting() == 1; }));
        // The post of the first round stays in the table, so the second round starts at 1 and the
        // check is made against this count.
        const size_t before = posted();
        other();
        // The other send must be completely through before the delegate is dropped, as its ending
        // is what could disturb the waiting one.
        ASSERT_TRUE(loop().runUntil([&] { return posted() == before + 1; }));
        GWSocialNotificationApi::setDelegate(nullptr);
        gameweave->failures().release();
        // The held handler has gone on (the next round's wait for a held request must see its own).
        ASSERT_TRUE(loop().runUntil([&] { return gameweave->failures().waiting() == 0; }));
        loop().runUntilIdle();
        EXPECT_EQ(posted(), before + 1);
        // The count alone could not tell which message was stored, so the held one is also looked
        // up by its text.
        EXPECT_TRUE(gameweave->state()
                        .database.query("SELECT id FROM social_notifications WHERE message = 'Too late'")
                        .empty());
    }
}

TEST_F(SocialNotificationTest, FailedCredentialQueryReachesTheDelegate) {
    // The error hits the credential query, before there is anything to post. It must come out as a
    // failure, unlike missing permission, which counts as sent.
    gameweave->failures().set("users_credentials", server::FailureRule::withStatus(500, "").once());
    GWSocialNotificationApi::sendWithText("x", "horde_wins");
    ASSERT_TRUE(loop().runUntil([&] { return api.failed == 1; }));
    EXPECT_EQ(api.sent, 0);
}

}  // namespace
}  // namespace gw::testing
