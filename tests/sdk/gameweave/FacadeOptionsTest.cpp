// The facade without a server: the options a fresh install answers, the counts and their
// notifications and badge, the usage statistics on the run loop's clock, the class operations'
// defaults without an instance, push notifications and add-ons.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "sdk/gameweave/Gameweave.h"
#include "sdk/gameweave/GameweaveAddOn.h"
#include "sdk/gameweave/GameweaveHooks.h"
#include "sdk/gameweave/GameweaveNotifications.h"
#include "sdk/gameweave/GameweaveSession.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/gameweave/SendDenialDelegate.h"
#include "sdk/kernel/GWHttpNestedQueryStringWriter.h"
#include "sdk/services/GWUser.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw::testing {
namespace {

// The fixture gives each test a fresh session with initialized options and a log of the
// notifications posted meanwhile. Tests call the static operations of the facade, then read the
// state back through its getters, the log, the application badge or the stored user defaults. Time
// passes only as a test moves the run loop, and a test that destroys the shared session may leave
// it destroyed, since TearDown checks for it.
class FacadeOptionsTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        Application::shared().reset();
        // The observer is in place before the session is made, so posts made during set-up are
        // logged too; a test that compares the whole log clears it first.
        token = NotificationCenter::defaultCenter().addObserver("", nullptr, [this](const Notification& n) {
            // An entry is the name followed by the values of the user info in the dictionary's
            // order, without their keys: a change from nobody to player 12 reads
            // "GWNSNotificationUserChanged 12 0".
            std::string entry = n.name;
            if (n.userInfo.isDictionary()) {
                for (const auto& [key, value] : n.userInfo.dictRef()) {
                    // A user travels as his archive: written as his id.
                    entry += " " + (value.isString()       ? value.asString()
                                    : value.isDictionary() ? value["resourceId"].asString()
                                                           : std::to_string(value.asInt()));
                }
            }
            posted.push_back(entry);
        });
        // The session comes first and the options are initialized after it, in the order the tests
        // rely on.
        GameweaveSession::createSharedInstance();
        GameweaveUserOptions::intiailizeUserOptions();
        GameweaveUserOptions::intiailizeSettings();
    }
    void TearDown() override {
        // The callback writes through this, so it must be gone before the fixture is.
        NotificationCenter::defaultCenter().remove(token);
        if (GameweaveSession::sharedInstance()) GameweaveSession::destroySharedInstance();
        PlatformTest::TearDown();
    }
    NotificationCenter::Token token = 0;
    // Entries pile up over the whole test, oldest first, so back() is the latest post.
    std::vector<std::string> posted;
};

TEST_F(FacadeOptionsTest, AFreshInstallAnswersTheRegisteredDefaults) {
    EXPECT_FALSE(GameweaveUserOptions::hasUserSetWeaveAccess());
    EXPECT_FALSE(GameweaveUserOptions::hasUserApprovedWeave());
    EXPECT_TRUE(GameweaveUserOptions::shouldAutomaticallyPromptLogin());
    EXPECT_TRUE(GameweaveUserOptions::loggedInUserHasChatEnabled());
    EXPECT_EQ(GameweaveUserOptions::getPollingFrequencyDefault(), 30);
    EXPECT_EQ(GameweaveUserOptions::getPollingFrequencyInChat(), 3);
    // "0" is the id that stands for nobody.
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), "0");
    EXPECT_FALSE(GameweaveUserOptions::appHasLeaderboards());
    // A stored choice wins over the registered default, which was true a few lines above.
    GameweaveUserOptions::setDontAutomaticallyPromptLogin();
    EXPECT_FALSE(GameweaveUserOptions::shouldAutomaticallyPromptLogin());
}

TEST_F(FacadeOptionsTest, WithoutAnInstanceEveryQuestionHasItsDefault) {
    // SetUp made an instance; these answers have to come from the class operations alone.
    GameweaveSession::destroySharedInstance();
    EXPECT_EQ(GameweaveSession::sessionId(), "0");
    EXPECT_EQ(GameweaveSession::provider(), nullptr);
    EXPECT_FALSE(Gameweave::isOnline());
    EXPECT_EQ(GameweaveSession::notificationPosition(), 1);
    EXPECT_FALSE(GameweaveSession::invertNotifications());
    EXPECT_TRUE(GameweaveSession::allowUserGeneratedContent());
    EXPECT_EQ(GameweaveSession::getDashboardOrientation(), 1);
    EXPECT_FALSE(GameweaveSession::areErrorScreensAllowed());
    EXPECT_EQ(GameweaveUserOptions::localUser(), nullptr);
    EXPECT_EQ(Gameweave::getDelegate(), nullptr);
    GameweaveSession::forceImmediatePoll();  // nothing to poll with: nothing happens
    // Destroying reports whether there was an instance to destroy, and creating whether it made a
    // new one, so the second call of either kind answers false.
    EXPECT_FALSE(GameweaveSession::destroySharedInstance());
    EXPECT_TRUE(GameweaveSession::createSharedInstance());
    EXPECT_FALSE(GameweaveSession::createSharedInstance());
}

TEST_F(FacadeOptionsTest, CountsPostTheirNotificationsAndTheBadgeFollowsChallenges) {
    GameweaveUserOptions::setUnviewedChallengesCount(5);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 5);
    // Set before the log is cleared, this one post is part of the inbox total below without adding
    // an entry of its own.
    GameweaveUserOptions::setUnreadPostCount(1);
    posted.clear();
    // The form with one argument changes the instant messages and leaves the posts alone: 2
    // messages + 1 post = 3 in the inbox. The total is posted before the single count.
    GameweaveUserOptions::setUnreadIMCount(2);
    EXPECT_EQ(posted, (std::vector<std::string>{"GWNSNotificationUnreadInboxCountChanged 3",
                                                "GWNSNotificationUnreadIMCountChanged 2"}));
    posted.clear();
    // The three arguments are messages, posts and invitations, here 1 + 2 + 3 = 6. The total again
    // goes first, then one notice for each count in that order.
    GameweaveUserOptions::setUnreadIMCount(1, 2, 3);
    EXPECT_EQ(posted, (std::vector<std::string>{"GWNSNotificationUnreadInboxCountChanged 6", "GWNSNotificationUnreadIMCountChanged 1",
                                                "GWNSNotificationUnreadPostCountChanged 2",
                                                "GWNSNotificationUnreadInviteCountChanged 3"}));
}

TEST_F(FacadeOptionsTest, APushForAChallengeCountsItAndOthersGoToTheAddOnsInOrder) {
    // Logs each question it is asked and gives a fixed answer; true means it has taken the push,
    // which ends the round.
    struct AddOn : GameweaveAddOn {
        AddOn(std::vector<std::string>& log, std::string name, bool answer) : log(log), name(std::move(name)), answer(answer) {}
        bool respondToPushNotification(const Value& payload, bool duringLaunch) override {
            log.push_back(name + " " + payload["notification_type"].asString() + (duringLaunch ? " launch" : ""));
            return answer;
        }
        // A reference, so the log must outlive the add-on; both are static below for that reason.
        std::vector<std::string>& log;
        std::string name;
        bool answer;
    };
    const Value other = Value::dict({{"notification_type", "invite"}});
    // Add-ons stay registered for the process, so these two and their log live as long.
    static std::vector<std::string> asked;
    static AddOn first(asked, "first", true), second(asked, "second", true);
    EXPECT_FALSE(Gameweave::applicationDidReceiveRemoteNotification(other));  // no add-on yet

    GameweaveUserOptions::setUnviewedChallengesCount(2);
    // A challenge is handled by the facade itself, without an add-on: the count goes from 2 to 3
    // and the badge with it.
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(
        Value::dict({{"notification_type", "challenge"}, {"resource_id", "77"}})));
    EXPECT_EQ(GameweaveUserOptions::unviewedChallengesCount(), 3u);
    EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 3);
    // A null payload has no notification type and is turned down.
    EXPECT_FALSE(Gameweave::applicationDidReceiveRemoteNotification(Value()));

    Gameweave::registerAddOn(&first);
    Gameweave::registerAddOn(&second);
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(other));
    // The first add-on took the push, so the second was not asked.
    EXPECT_EQ(asked, std::vector<std::string>{"first invite"});
    // An instant-message push is one of the others; so is one that launched the game.
    asked.clear();
    // With the first declining, the question moves on to the second, in order of registration.
    first.answer = false;
    const Value im = Value::dict({{"notification_type", "im"}, {"resource_id", "12"}, {"user_id", "3"}});
    EXPECT_TRUE(Gameweave::applicationDidReceiveRemoteNotification(im));
    // The launch options carry the same payload under the remote notification key, and the add-ons
    // are told that it came during launch.
    EXPECT_TRUE(Gameweave::respondToApplicationLaunchOptions(
        Value::dict({{"UIApplicationLaunchOptionsRemoteNotificationKey", im}})));
    EXPECT_EQ(asked, (std::vector<std::string>{"first im", "second im", "first im launch", "second im launch"}));
    // Launch options without a push leave nothing to respond to.
    EXPECT_FALSE(Gameweave::respondToApplicationLaunchOptions(Value::dict()));
    // Both add-ons now decline, so a later test in the same process that pushes something is not
    // answered by them.
    second.answer = false;
}

TEST_F(FacadeOptionsTest, StatisticsCountWholeSecondsOnTheRunLoopsClock) {
    GameweaveUserOptions::intiailizeUserStats();
    GameweaveUserOptions::dashboardClosed();  // never launched: nothing added
    EXPECT_EQ(GameweaveUserOptions::totalDashboardDuration(), 0);
    GameweaveUserOptions::dashboardLaunched();
    // The clock moves by hand, so the duration is exact: 90.7 seconds are counted as 90, cut and
    // not rounded.
    loop().advance(90.7);
    GameweaveUserOptions::dashboardClosed();
    EXPECT_EQ(GameweaveUserOptions::numberOfDashboardLaunches(), 1);
    EXPECT_EQ(GameweaveUserOptions::totalDashboardDuration(), 90);
    // The same 90.7 seconds count for the game session too, though no session has been counted as
    // started: total_game_sessions is still 0 below.
    GameweaveUserOptions::sessionClosed();
    EXPECT_EQ(GameweaveUserOptions::totalGameSessionsDuration(), 90);

    GWPointer<GWHttpNestedQueryStringWriter> writer(new GWHttpNestedQueryStringWriter);
    GameweaveUserOptions::getUserStatsParams(writer.get());
    std::vector<std::string> written;
    for (const auto& p : writer->getParameters()) written.push_back(p->getName() + "=" + p->getValueAsString());
    // The list is compared in order, so the sequence in which the parameters are written is
    // checked along with their names and values.
    EXPECT_EQ(written, (std::vector<std::string>{"[user_stats]total_dashboard_duration=90", "[user_stats]total_dashboard_launches=1",
                                                 "[user_stats]total_game_session_duration=90",
                                                 "[user_stats]total_game_sessions=0",
                                                 "[user_stats]total_online_game_sessions=0"}));
}

TEST_F(FacadeOptionsTest, TheLocationTrackerStartsOnlyForAnApprovedPlayerWhoSharesALocation) {
    int made = 0;
    // The factory stands in for the real tracker: it counts its calls and returns a plain object,
    // so that a started tracker is simply one that is not null.
    GameweaveSession::setLocationTrackerFactory([&made] {
        ++made;
        return make<Object>();
    });
    struct Case {
        bool approved;
        int64_t unit;
        bool starts;
    };
    // Each of the first two cases lacks one condition: approved with unit 1, then unit 2 but
    // denied. The third has both approval and unit 2 and is the one that starts.
    for (const Case& c : {Case{true, 1, false}, Case{false, 2, false}, Case{true, 2, true}}) {
        if (c.approved)
            GameweaveUserOptions::setUserApprovedWeave();
        else
            GameweaveUserOptions::setUserDeniedWeave();
        GameweaveUserOptions::setUserDistanceUnit(c.unit);
        // Without this a tracker left from an earlier case would pass for one started in this
        // case.
        GameweaveSession::setUserLocationTracker(nullptr);
        GameweaveSession::startLocationManagerIfAllowed();
        EXPECT_EQ(GameweaveSession::userLocationTracker() != nullptr, c.starts);
    }
    // One call over three cases: the factory is not even asked when a start is refused.
    EXPECT_EQ(made, 1);
    // The factory holds a reference to the local counter, so it is taken out before the test
    // returns.
    GameweaveSession::setLocationTrackerFactory({});
}

TEST_F(FacadeOptionsTest, TheDashboardModesActOnlyOnAChange) {
    GameweaveUserOptions::setUnreadIMCount(2, 2, 2);
    GameweaveHooks::switchToOnlineDashboard();
    // Already online, so this repeat must post nothing; the same goes for the second switch to
    // offline.
    GameweaveHooks::switchToOnlineDashboard();
    GameweaveHooks::switchToOfflineDashboard();
    GameweaveHooks::switchToOfflineDashboard();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "GWNSNotificationUserOnline"), 1);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), "GWNSNotificationUserOffline"), 1);
    EXPECT_EQ(GameweaveUserOptions::unreadInboxTotal(), 0u);  // going offline clears the counts
}

TEST_F(FacadeOptionsTest, AnnouncementDatesOnlyMoveForward) {
    Date first = GameweaveUserOptions::lastAnnouncementDateForLocalUser();
    // A date before 1970 has negative seconds, so any real announcement date is later than it.
    EXPECT_LT(first.secondsSince1970, 0);  // the distant past, now stored
    GameweaveUserOptions::setLastAnnouncementDateForLocalUser(Date::fromSecondsSince1970(2000));
    // The earlier date is ignored: 1000 does not replace 2000.
    GameweaveUserOptions::setLastAnnouncementDateForLocalUser(Date::fromSecondsSince1970(1000));
    EXPECT_EQ(GameweaveUserOptions::lastAnnouncementDateForLocalUser().secondsSince1970, 2000);
}

// A denial report's answer: only 201 Created is remembered; another status or no server leaves nothing.
TEST_F(FacadeOptionsTest, ADenialReportIsRememberedOnlyWhenTheServerCreatedIt) {
    test::FakeHttpServer server;
    server.reply("/refused", 500, "no");
    server.reply("/created", 201, "ok");
    // Sends one POST and turns the loop until the connection has stopped, whether it ended in an
    // answer or an error. The delegate is returned so that the caller can read the body it
    // gathered.
    auto send = [&](const std::string& url) {
        auto delegate = make<SendDenialDelegate>();
        URLRequest request;
        request.url = url;
        request.method = "POST";
        auto connection = URLConnection::create(request, delegate.get(), delegate.get());
        EXPECT_TRUE(connection);
        EXPECT_TRUE(loop().runUntil([&] { return !connection->isRunning(); }));
        return delegate;
    };
    auto& defaults = UserDefaults::standard();
    send(server.baseUrl() + "refused");
    // Nothing is expected to listen on this port, so the connection fails without any status.
    send("http://127.0.0.1:1/closed");
    // Both failures are checked before the success is sent, since a success leaves a string under
    // this key.
    EXPECT_FALSE(defaults.objectForKey(SendDenialDelegate::kSentDisapprovalToServer).isString());
    auto created = send(server.baseUrl() + "created");
    EXPECT_EQ(std::string(created->data().begin(), created->data().end()), "ok");
    EXPECT_EQ(defaults.stringForKey(SendDenialDelegate::kSentDisapprovalToServer), "YES");
}

TEST_F(FacadeOptionsTest, AStoredPlayerThatIsNoArchiveReadsAsNobody) {
    // Three values that are no usable archive: a string, a dictionary with a class name but no
    // fields, and a number.
    for (Value stored : {Value("garbage"), Value::dict({{"class", "GWUser"}}), Value(42)}) {
        UserDefaults::standard().setObject(stored, "GameweaveUserOptionLocalUser");
        // A new session makes the stored value be read again instead of answering from what the
        // old one held.
        GameweaveSession::destroySharedInstance();
        GameweaveSession::createSharedInstance();
        EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserId(), "0");
    }
    Ref<GWUser> user = make<GWUser>();
    user->setResourceId(std::string("12"));
    user->setName("Ann");
    GameweaveUserOptions::setLocalUser(user);
    // The current player is written first and the previous one second; "0" is the nobody who came
    // before.
    EXPECT_EQ(posted.back(), "GWNSNotificationUserChanged 12 0");
    GameweaveUserOptions::loggedInUserChangedNameTo("Bea");
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Bea");
    EXPECT_TRUE(GameweaveUserOptions::lastLoggedInUserHasSetName());
    // The local player himself is renamed, so a page holding him shows the new name; the stored one too.
    EXPECT_EQ(GameweaveUserOptions::localUser(), user);
    EXPECT_EQ(user->name(), "Bea");
    // A rename is posted as a change from the player to himself, so both ids are 12.
    EXPECT_EQ(posted.back(), "GWNSNotificationUserChanged 12 12");
    // After the session is made anew the name can only come from the store, which shows that the
    // rename was saved too.
    GameweaveSession::destroySharedInstance();
    GameweaveSession::createSharedInstance();
    EXPECT_EQ(GameweaveUserOptions::lastLoggedInUserName(), "Bea");
}

// The notices about players carry the players themselves, as the pages that follow them need them.
TEST_F(FacadeOptionsTest, PlayerNoticesCarryThePlayers) {
    std::vector<Notification> heard;
    // Declared after the list, so the observations are destroyed before the list their callbacks
    // write to.
    std::vector<Observation> listening;
    for (const char* name : {GWNSNotificationUserChanged, GWNSNotificationAddFriend, GWNSNotificationRemoveFriend,
                             GWNSNotificationFriendPresenceChanged})
        listening.push_back(NotificationCenter::defaultCenter().observe(name, nullptr, [&](const Notification& n) { heard.push_back(n); }));
    Ref<GWUser> ann = make<GWUser>();
    ann->setResourceId(std::string("12"));
    ann->setName("Ann");
    GameweaveUserOptions::setLocalUser(ann);
    ASSERT_EQ(heard.size(), 1u);
    // The user info holds archives, so the player is rebuilt from one and compared by name and not
    // by address.
    Ref<GWUser> current = GWUser::unarchive(heard[0].userInfo[GWNSNotificationInfoCurrentUser]);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->name(), "Ann");
    Ref<GWUser> previous = GWUser::unarchive(heard[0].userInfo[GWNSNotificationInfoPreviousUser]);
    ASSERT_TRUE(previous);
    // With nobody before, the notice still carries a previous player, one with the invalid id, so
    // a listener can unarchive it like any other.
    EXPECT_EQ(previous->userId(), GWUser::kInvalidUserId);

    Ref<GWUser> bea = make<GWUser>();
    bea->setResourceId(std::string("13"));
    bea->setName("Bea");
    GameweaveNotifications::postAddFriend(*bea);
    GameweaveNotifications::postRemoveFriend(*bea);
    GameweaveNotifications::postFriendPresenceChanged(*bea, "offline");
    ASSERT_EQ(heard.size(), 4u);
    // Entry 0 is the change of player above; 1 and 2 are the friend added and the friend removed,
    // which share one layout.
    for (size_t i : {1u, 2u}) {
        Ref<GWUser> friendUser = GWUser::unarchive(heard[i].userInfo[GWNSNotificationInfoFriend]);
        ASSERT_TRUE(friendUser) << heard[i].name;
        EXPECT_EQ(friendUser->name(), "Bea");
        // Besides the archive, the notice hands over the very object that was posted, not a copy.
        EXPECT_EQ(heard[i].userObject.get(), bea.get());
    }
    EXPECT_EQ(heard[1].name, GWNSNotificationAddFriend);
    EXPECT_EQ(heard[2].name, GWNSNotificationRemoveFriend);
    // The presence notice uses plain keys of its own, "user" and "presence", unlike the two friend
    // notices before it.
    Ref<GWUser> present = GWUser::unarchive(heard[3].userInfo["user"]);
    ASSERT_TRUE(present);
    EXPECT_EQ(present->name(), "Bea");
    EXPECT_EQ(heard[3].userInfo["presence"].asString(), "offline");
}

}  // namespace
}  // namespace gw::testing
