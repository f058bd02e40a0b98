// Challenges against the loopback server: sent with game data, received, completed and rejected,
// the data coming back byte for byte, the received challenge stored in a file and read back after a
// restart of the service, damaged files and damaged data refused with the server left untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "platform/foundation/AtomicFile.h"
#include "sdk/core/GWPaginatedSeries.h"
#include "sdk/services/GWCompressableData.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallenge.h"
#include "sdk/services/challenges/GWChallengeDefinition.h"
#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "server/http/FormParameters.h"
#include "tests/sdk/services/LoopbackServiceFixture.h"

namespace gw::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Plays both sides of a challenge against an in-process server: the test user sends, then the
// session switches to Ann, who receives, answers or rejects. One recorder serves as delegate for
// challenges, received copies and definitions, so their events share a single log in arrival
// order. Direct service calls answer through the caller's callbacks instead. Tests start a
// request, wait for the log or the callbacks to grow, and then compare SDK objects with the
// server's rows, the requests it saw or the files written.
struct HeardChallenges : GWChallengeDelegate, GWChallengeToUserDelegate, GWChallengeDefinitionDelegate {
    void didSendChallenge(GWChallenge*) override { events.push_back("sent"); }
    void didFailSendChallenge(GWChallenge*) override { events.push_back("send failed"); }
    void didDownloadChallengeData(const Bytes& d, GWChallenge*) override {
        data = d;
        events.push_back("data");
    }
    void didFailDownloadChallengeDataGWChallenge(GWChallenge*) override { events.push_back("data failed"); }
    void didCompleteChallenge(GWChallengeToUser*) override { events.push_back("completed"); }
    void didFailCompleteChallenge(GWChallengeToUser*) override { events.push_back("complete failed"); }
    void didRejectChallenge(GWChallengeToUser*) override { events.push_back("rejected"); }
    void didFailRejectChallenge(GWChallengeToUser*) override { events.push_back("reject failed"); }
    void didDownloadAllChallengeDefinitions(const std::vector<Ref<GWChallengeDefinition>>& all) override {
        definitions = all;
        events.push_back("definitions");
    }
    void didFailDownloadChallengeDefinitions() override { events.push_back("no definitions"); }
    std::vector<std::string> events;
    Bytes data;
    std::vector<Ref<GWChallengeDefinition>> definitions;
};

class ChallengeTest : public LoopbackServiceFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the definition and Ann are created directly in
        // its server.
        LoopbackServiceFixture::SetUp();
        GWChallengeService::initializeService();
        GWChallengeDefinitionService::initializeService();
        GWChallenge::setDelegate(&heard);
        GWChallengeToUser::setDelegate(&heard);
        GWChallengeDefinition::setDelegate(&heard);
        // The returned value serves as the new definition's id. The row belongs to application 1,
        // the one the listings ask for, and does not allow several attempts.
        definition = gameweave->state().database.execute(
            "INSERT INTO challenge_definitions (application_id, name, image_url, multi_attempt) VALUES (1, 'Fastest win', "
            "'http://img/1.png', 0)");
        rival = gameweave->state().users.create("Ann").id;
        data.resize(10000);
        // Repeats six characters over 10000 bytes, which packs well; the index modulo 6 keeps the
        // literal's closing null out. The last byte, at 9999, is character 3, an "e".
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>("e4-e5 "[i % 6]);
    }
    void TearDown() override {
        // The delegates point at a member of this fixture, so they are cleared before the services
        // stop and the fixture is destroyed.
        GWChallenge::setDelegate(nullptr);
        GWChallengeToUser::setDelegate(nullptr);
        GWChallengeDefinition::setDelegate(nullptr);
        GWChallengeDefinitionService::shutdownService();
        GWChallengeService::shutdownService();
        // Tests that write no file never create the folder; removing a missing one is not an
        // error.
        std::filesystem::remove_all(folder);
        LoopbackServiceFixture::TearDown();
    }
    // n counts all events since the test began, including the "sent" logged by sendToAnn.
    void waitForEvents(size_t n) { waitFor([&] { return heard.events.size() >= n; }); }
    // The player sends a challenge with the game data to Ann.
    void sendToAnn(const std::string& text) {
        // The id alone is enough to name the definition when sending; its title is left unset
        // here.
        auto def = make<GWChallengeDefinition>();
        def->setResourceId(std::to_string(definition));
        auto challenge = GWChallenge::initWithDefinition(def, text, data);
        challenge->setHiddenText("seed 42");
        // Counting from the current size lets the helper run at any point of a test, whatever is
        // already logged.
        const size_t before = heard.events.size();
        // A failed ASSERT in a helper leaves the helper, not the test that called it.
        ASSERT_TRUE(challenge->sendChallenge(nullptr, {std::to_string(rival)}, nullptr));
        waitForEvents(before + 1);
        ASSERT_EQ(heard.events.back(), "sent");
    }
    // Ann's pending challenges, read by the SDK.
    std::vector<Ref<GWChallengeToUser>> pending() {
        // The wait below looks for a success, so an earlier one left in the list would end it
        // before this answer arrived.
        caller->successes.clear();
        GWChallengeService::getPendingChallengesForLocalUserAndLocalApplication(1, caller->success(), caller->failure());
        waitFor([&] { return !caller->successes.empty(); });
        std::vector<Ref<GWChallengeToUser>> found;
        // Entries that are not received copies are skipped, so the result may be shorter than the
        // series.
        for (const Ref<Object>& o : *caller->series())
            if (auto* c = dynamic_cast<GWChallengeToUser*>(o.get())) found.emplace_back(c);
        return found;
    }
    int64_t challengesOnServer() {
        // COUNT returns a row even for an empty table, so the result can be dereferenced without a
        // check.
        return server::ServerDatabase::integerAt(*gameweave->state().database.queryRow("SELECT COUNT(*) FROM challenges"), 0);
    }

    HeardChallenges heard;
    int64_t definition = 0, rival = 0;
    Bytes data;
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("challenges-" + std::to_string(::getpid()));
};

TEST_F(ChallengeTest, SentReceivedAndCompletedWithTheDataRoundTripping) {
    sendToAnn("Beat my 12 moves");
    auto stored = gameweave->state().database.queryRow("SELECT data FROM challenges");
    // The server keeps the data in its packed form, which begins with this eight-character mark
    // and not with the moves.
    EXPECT_EQ(server::ServerDatabase::textAt(*stored, 0).substr(0, 8), "GWZLHDR0");

    // The pending list is that of the signed-in user, so the session has to become Ann's before it
    // is read.
    signInAs(rival);
    auto received = pending();
    ASSERT_EQ(received.size(), 1u);
    Ref<GWChallengeToUser> copy = received[0];
    GWChallenge* challenge = copy->challenge();
    // The checks that follow go through these four objects, so the test stops here if one is
    // missing.
    ASSERT_TRUE(challenge && challenge->challengeDefinition() && challenge->challenger() && copy->recipient());
    EXPECT_EQ(challenge->challengeDescription(), "Beat my 12 moves");
    EXPECT_EQ(challenge->hiddenText(), "seed 42");
    EXPECT_EQ(challenge->challengeDefinition()->title(), "Fastest win");
    EXPECT_EQ(challenge->challenger()->name(), "Tester");
    EXPECT_TRUE(challenge->usesChallengeData());

    ASSERT_TRUE(challenge->downloadChallengeData());
    // Event 1 was "sent", so the data is event 2 and the completion below is event 3.
    waitForEvents(2);
    ASSERT_EQ(heard.events.back(), "data");
    EXPECT_EQ(heard.data, data);

    // The %@ stands for the recipient's name and is filled in on display: Ann reads "You won in
    // 11", while the sender reads "Ann won in 11".
    copy->setResultDescription("%@ won in 11");
    ASSERT_TRUE(copy->completeWithResult(GWChallengeToUser::kResultWon));
    waitForEvents(3);
    EXPECT_EQ(heard.events.back(), "completed");
    EXPECT_EQ(copy->formattedResultDescription(), "You won in 11");
    auto row = gameweave->state().database.queryRow("SELECT result, completed, attempts, viewed FROM challenges_users");
    EXPECT_EQ(server::ServerDatabase::textAt(*row, 0), "win");
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 1), 1);
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 2), 1);
    EXPECT_EQ(server::ServerDatabase::integerAt(*row, 3), 1);
    // The listing asks for incomplete copies, so the completed one has dropped out.
    EXPECT_TRUE(pending().empty());

    // The sender sees Ann's result in the copy he asks for.
    signInAs(userId);
    // Drops the answers to Ann's listings, so that the wait and the series below belong to this
    // request.
    caller->successes.clear();
    GWChallengeService::getChallengeToUserWithId(*copy->resourceId(), caller->success(), caller->failure());
    waitFor([&] { return !caller->successes.empty(); });
    auto* seen = dynamic_cast<GWChallengeToUser*>(caller->series()->objectAtIndex(0).get());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->result(), GWChallengeToUser::kResultWon);
    EXPECT_EQ(seen->formattedResultDescription(), "Ann won in 11");
}

TEST_F(ChallengeTest, RejectedChallengeLeavesThePendingList) {
    sendToAnn("Try this");
    signInAs(rival);
    auto received = pending();
    ASSERT_EQ(received.size(), 1u);
    ASSERT_TRUE(received[0]->reject());
    waitForEvents(2);
    EXPECT_EQ(heard.events.back(), "rejected");
    EXPECT_TRUE(pending().empty());
    // Another player cannot answer Ann's copy.
    signInAs(userId);
    // The refusal comes from the server through the delegate, so the call's own return value is
    // not looked at.
    received[0]->reject();
    waitForEvents(3);
    EXPECT_EQ(heard.events.back(), "reject failed");
}

TEST_F(ChallengeTest, StoredChallengeReadsBackAfterARestart) {
    // The angle brackets, ampersand and quotes have to be escaped in the file's XML and come back
    // unchanged.
    sendToAnn("Stored <one> & \"quoted\"");
    signInAs(rival);
    // at() throws on an empty list, so a missing challenge fails the test here.
    Ref<GWChallengeToUser> copy = pending().at(0);
    // Set on the object and never sent to the server, so the file is the one place it can be read
    // back from.
    copy->setResultDescription("%@ lost");
    const std::string path = (folder / "challenge.xml").string();
    // Nothing has created the folder at this point, so writing has to create it as well.
    ASSERT_TRUE(copy->writeToFile(path));

    // The restart ends the service instance that handled the download, so the reading below runs
    // under a fresh one.
    GWChallengeService::shutdownService();
    GWChallengeService::initializeService();
    Ref<GWChallengeToUser> back = GWChallengeToUser::readFromFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->resourceId(), copy->resourceId());
    EXPECT_EQ(back->resultDescription(), "%@ lost");
    EXPECT_EQ(back->hasBeenViewed(), copy->hasBeenViewed());
    EXPECT_EQ(back->isCompleted(), copy->isCompleted());
    EXPECT_EQ(back->attempts(), copy->attempts());
    ASSERT_TRUE(back->challenge() && back->challenge()->challengeDefinition() && back->challenge()->challenger() &&
                back->recipient());
    EXPECT_EQ(back->challenge()->challengeDescription(), "Stored <one> & \"quoted\"");
    EXPECT_EQ(back->challenge()->challengeDataUrl(), copy->challenge()->challengeDataUrl());
    EXPECT_EQ(back->challenge()->challengeDefinition()->title(), "Fastest win");
    EXPECT_EQ(back->challenge()->challenger()->name(), "Tester");
    EXPECT_EQ(back->recipient()->name(), "Ann");
    // Written again, the file is the same text.
    std::string first, second;
    std::error_code ec;
    // Has to be read before the next line writes over the same path.
    ASSERT_TRUE(AtomicFile::read(path, first, ec));
    ASSERT_TRUE(back->writeToFile(path));
    ASSERT_TRUE(AtomicFile::read(path, second, ec));
    EXPECT_EQ(first, second);
}

TEST_F(ChallengeTest, DamagedOrMissingFilesReadAsNoChallenge) {
    std::filesystem::create_directories(folder);
    // In order: text that is not XML, a document that breaks off inside a tag, a well-formed one
    // without any resource, and one holding a plain challenge instead of a received copy.
    const std::pair<const char*, std::string> files[] = {
        {"garbage", "\x01\x02not xml at all"},
        {"cut", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resources><challenges_user><id>3</id><result_te"},
        {"empty", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resources></resources>"},
        {"other", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><resources><challenge><id>3</id></challenge></resources>"},
    };
    for (const auto& [name, text] : files) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(folder / name, std::ios::binary) << text;
        EXPECT_FALSE(GWChallengeToUser::readFromFile((folder / name).string())) << name;
    }
    EXPECT_FALSE(GWChallengeToUser::readFromFile((folder / "missing").string()));
    // A path that names a directory is refused like a missing file.
    EXPECT_FALSE(GWChallengeToUser::readFromFile(folder.string()));
}

TEST_F(ChallengeTest, DamagedGameDataIsRefusedAndNothingIsStored) {
    // The mark is right but the twelve bytes after it are not packed data, so a check of the mark
    // alone would accept this.
    Bytes damaged(GWCompressableData::kMagic, GWCompressableData::kMagic + 8);
    for (uint8_t b : Bytes{0x10, 0x00, 0x00, 0x00, 'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'}) damaged.push_back(b);
    GWService::Parameters params(new GWHttpNestedQueryStringWriter);
    params->addAsciiParameter("challenge_definition_id", std::to_string(definition));
    params->addBlobParameter("challenge_user_data", damaged);
    params->addAsciiParameter("challenge_user_ids[]", std::to_string(rival));
    // Posting hand-built parameters lets the damaged bytes take the place of data packed from a
    // challenge.
    GWChallengeService::sharedInstance()->postAction("challenges.xml", params, caller->success(), caller->failure(), 0, nullptr);
    waitForCalls();
    EXPECT_EQ(caller->failures.size(), 1u);
    // The row count shows that the refusal came before anything was inserted.
    EXPECT_EQ(challengesOnServer(), 0);
}

TEST_F(ChallengeTest, ArgumentChecksAnswerAtOnce) {
    // Comparing this count at the end shows that none of the refused calls reached the server.
    const size_t before = gameweave->requests().size();
    EXPECT_FALSE(GWChallengeService::sendChallenge("", "x", std::nullopt, std::nullopt, "", {"1"}, std::nullopt, caller->success(),
                                                   caller->failure()));
    EXPECT_FALSE(GWChallengeService::submitChallengeResult("", 1, "", caller->success(), caller->failure()));
    EXPECT_FALSE(GWChallengeService::downloadChallengeData("", caller->success(), caller->failure()));
    auto copy = make<GWChallengeToUser>();
    copy->setResourceId("5");
    // A result of none is no outcome to complete with, so it is refused although the copy has an
    // id.
    EXPECT_FALSE(copy->completeWithResult(GWChallengeToUser::kResultNone));
    // Three of the refused calls were given the failure callback and two of them use it; the false
    // return is the sign common to all four.
    EXPECT_EQ(caller->failures.size(), 2u);
    EXPECT_EQ(gameweave->requests().size(), before);

    // Result 4 posts the text alone.
    GWChallengeService::submitChallengeResult("5", 4, "odd", caller->success(), caller->failure());
    // The two refusals above already count as calls, so the answer to this request is the third.
    waitForCalls(3);
    const server::FormParameters sent = gameweave->requests().back().params;
    EXPECT_EQ(sent.value("challenges_user[result_text]"), "odd");
    EXPECT_FALSE(sent.has("challenges_user[result]"));
}

// A server that reads only the writer's boolean form sees every flag of the listings and the rejection.
TEST_F(ChallengeTest, FlagsAreSentInTheWritersBooleanForm) {
    const std::string def = std::to_string(definition);
    // Each case pairs a call with the flags its request has to carry.
    const struct {
        std::function<void()> call;
        std::vector<std::string> flags;
    } cases[] = {
        {[&] { GWChallengeService::getPendingChallengesForLocalUserAndLocalApplication(1, caller->success(), caller->failure()); },
         {"incomplete", "mark_as_viewed"}},
        {[&] { GWChallengeService::getCompletedChallengesForLocalUserAndLocalApplication(1, caller->success(), caller->failure()); },
         {"complete"}},
        {[&] { GWChallengeService::getChallengeHistoryForType(def, std::nullopt, 1, std::nullopt, caller->success(), caller->failure()); },
         {"history"}},
        {[&] { GWChallengeService::getChallengeHistoryAcrossAllTypes(1, caller->success(), caller->failure()); }, {"history"}},
        {[&] { GWChallengeService::rejectChallenge("5", caller->success(), caller->failure()); }, {"challenges_user[ignored]"}},
        {[&] {
             GWChallengeDefinitionService::getChallengeDefinitionStatsForLocalUser(1, std::nullopt, std::nullopt, caller->success(),
                                                                                   caller->failure());
         },
         {"challenge_definition_stats"}},
    };
    for (const auto& c : cases) {
        // Success and failure both count as a call. Rejecting "5", which does not exist here,
        // still sends the request whose flag is checked.
        const size_t before = caller->calls();
        c.call();
        waitForCalls(before + 1);
        // Each answer is awaited before the next case starts, so the last request is the one just
        // made.
        const server::FormParameters sent = gameweave->requests().back().params;
        // Comparing with an optional makes a missing flag fail as well as one sent in another
        // form, such as "true".
        for (const std::string& flag : c.flags) EXPECT_EQ(sent.get(flag), std::optional<std::string>("1")) << flag;
    }
}

TEST_F(ChallengeTest, DefinitionsAndStatistics) {
    GWChallengeDefinition::downloadAllChallengeDefinitions();
    waitForEvents(1);
    ASSERT_EQ(heard.definitions.size(), 1u);
    EXPECT_FALSE(heard.definitions[0]->multiAttempt());
    // A false flag is written out as 0, not left out of the XML.
    EXPECT_NE(heard.definitions[0]->toResourceArrayXml().find("<multi_attempt>0</multi_attempt>"), std::string::npos);

    // The first round names no other player, the second compares with Ann; comparison() has to
    // tell the two apart.
    for (const std::optional<std::string>& compared : {std::optional<std::string>(), std::optional<std::string>(std::to_string(rival))}) {
        caller->successes.clear();
        GWChallengeDefinitionService::getChallengeDefinitionStatsForLocalUser(1, std::nullopt, compared, caller->success(),
                                                                              caller->failure());
        waitFor([&] { return !caller->successes.empty(); });
        auto* stats = dynamic_cast<GWChallengeDefinitionStats*>(caller->series()->objectAtIndex(0).get());
        ASSERT_TRUE(stats);
        EXPECT_EQ(stats->comparison(), compared.has_value());
        // No challenge has been sent in this test, so the wins are zero in both rounds.
        EXPECT_EQ(stats->comparedUsersWins(), 0);
        EXPECT_TRUE(stats->challengeDefinition());
    }
}

}  // namespace
}  // namespace gw::testing
