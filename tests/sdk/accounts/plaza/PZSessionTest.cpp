/*
 * Checks how a Plaza session is begun, saved, resumed, cancelled and logged out, and which
 * delegate calls each step makes. Sessions save into the standard user defaults, so one session
 * object can resume what another began, and a second UserDefaults opened on the same path shows
 * what reached the file. The delegates write down each call together with the session's state at
 * that moment, so one comparison covers both order and state. Logout also touches the shared
 * cookie storage, which the fixture empties after each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"
#include "platform/http/HTTPCookieStorage.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Event strings are built inside the callback, so they show the session as the delegate finds it:
// a missing key reads as "-", and " connected" is added only while isConnected() holds. A login of
// uid 7 with key sk gives "login 7 sk".
struct RecordingDelegate : PZSessionDelegate {
    std::vector<std::string> events;
    PZSession* removeOnLogin = nullptr;  // removes itself from this session when it hears a login

    void sessionDidLogin(PZSession& s, uint64_t uid) override {
        events.push_back("login " + std::to_string(uid) + " " + s.sessionKey().value_or("-"));
        // Recorded first, removed second: the login that triggers the removal still counts as one
        // event.
        if (removeOnLogin) removeOnLogin->removeDelegate(this);
    }
    void sessionDidNotLogin(PZSession&) override { events.push_back("notLogin"); }
    void sessionWillLogout(PZSession& s, uint64_t uid) override {
        events.push_back("willLogout " + std::to_string(uid) + (s.isConnected() ? " connected" : ""));
    }
    void sessionDidLogout(PZSession& s) override {
        events.push_back(std::string("didLogout") + (s.isConnected() ? " connected" : ""));
    }
};

// Overrides the login callback alone, so it compiles only while the other callbacks have default
// bodies, and a logout with it attached runs those defaults.
struct OnlyRequired : PZSessionDelegate {
    int logins = 0;
    void sessionDidLogin(PZSession&, uint64_t) override { ++logins; }
};

class PZSessionTest : public test::PlatformTest {
protected:
    void TearDown() override {
        // The cookie storage is shared by the whole process, and a leftover cookie would upset the
        // tests that count cookies exactly.
        HTTPCookieStorage::shared().removeAll();
        test::PlatformTest::TearDown();
    }
    UserDefaults& defaults() { return UserDefaults::standard(); }
    // What a later launch sees: the file, read afresh.
    Value storedOnDisk(const char* key) { return UserDefaults(UserDefaults::standardPath()).objectForKey(key); }
    // A negative argument gives a date already past, which the expired case relies on.
    static Date inSeconds(double s) { return Date::fromSecondsSince1970(Date::now().secondsSince1970 + s); }

    RecordingDelegate delegate;
};

TEST_F(PZSessionTest, BeginSavesWithoutTellingAndResumeRestoresInANewSession) {
    const uint64_t bigUid = (uint64_t(1) << 63) + 5;  // above the signed range: must survive storage
    {
        auto s = PZSession::sessionForApplication("key", "secret", &delegate);
        s->begin(bigUid, "sk", "ss", inSeconds(3600));
        EXPECT_TRUE(s->isConnected());
        EXPECT_TRUE(delegate.events.empty());
        EXPECT_EQ(storedOnDisk("PZSessionKey"), Value("sk"));
    }
    // The first session went with its scope, so the new one can take its values only from the
    // saved entries. No server is set up at the proxy address, as resume() is expected to manage
    // without one.
    RecordingDelegate later;
    auto s = PZSession::sessionForApplication("key", PZSession::GetSessionProxy{"http://127.0.0.1:1/p"}, &later);
    EXPECT_FALSE(s->isConnected());
    ASSERT_TRUE(s->resume());
    EXPECT_EQ(s->uid(), bigUid);
    EXPECT_EQ(s->sessionKey(), "sk");
    EXPECT_EQ(s->sessionSecret(), "ss");
    ASSERT_TRUE(s->expirationDate());
    EXPECT_EQ(later.events, std::vector<std::string>{"login " + std::to_string(bigUid) + " sk"});
}

TEST_F(PZSessionTest, SessionWithoutExpiryOrSecretResumesAndStaysConnected) {
    auto s = PZSession::sessionForApplication("key", "secret", &delegate);
    s->begin(7, "sk", std::nullopt, std::nullopt);
    // An absent expiry has to be saved as no entry at all, since resume() refuses an expiry that
    // is not a date.
    EXPECT_TRUE(storedOnDisk("PZSessionExpires").isNull());
    EXPECT_TRUE(storedOnDisk("PZSessionSecret").isNull());
    ASSERT_TRUE(s->resume());
    EXPECT_FALSE(s->expirationDate());
    EXPECT_FALSE(s->sessionSecret());
    // Ten years are 315,360,000 seconds on the loop's clock; a session without an expiry must not
    // lapse in that time.
    loop().advance(10 * 365 * 24 * 3600.0);
    EXPECT_TRUE(s->isConnected());
}

TEST_F(PZSessionTest, NothingUsableSavedIsNotResumedAndStoredEntriesStay) {
    struct Stored {
        const char* name;
        Value uid, key, expires;
    };
    // After the first row, each one spoils a single entry and keeps the other two acceptable, so a
    // failure points to the check on that entry. A null expiry is acceptable and means no end.
    const Stored cases[] = {
        {"nothing saved", Value(), Value(), Value()},
        {"uid 0", 0, "sk", Value()},
        {"expired", 9, "sk", inSeconds(-1)},
        {"expiry is not a date", 9, "sk", "tomorrow"},
        {"no session key", 9, Value(), Value()},
        {"session key of the wrong kind", 9, 12, Value()},
        {"uid not a number", "abc", "sk", Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults().setObject(c.uid, "PZUserId");
        defaults().setObject(c.key, "PZSessionKey");
        defaults().setObject(c.expires, "PZSessionExpires");
        RecordingDelegate d;
        PZSession s("key", "secret", std::nullopt);
        s.addDelegate(&d);
        EXPECT_FALSE(s.resume());
        EXPECT_FALSE(s.isConnected());
        EXPECT_EQ(s.uid(), 0u);
        EXPECT_TRUE(d.events.empty());
        // A refused resume() leaves the saved entries as they were; clearing them is the work of
        // logout().
        EXPECT_EQ(defaults().objectForKey("PZSessionKey"), c.key);
    }
}

TEST_F(PZSessionTest, LogoutWhenConnectedTellsDelegatesAndForgetsEverything) {
    HTTPCookieStorage& cookies = HTTPCookieStorage::shared();
    cookies.setCookie({"plaza_login", "1", URL::parse(PZHosts::kLoginURL)->host(), true, "/", {}, false, false});
    cookies.setCookie({"other", "2", "127.0.0.1", true, "/", {}, false, false});

    OnlyRequired minimal;
    auto s = PZSession::sessionForApplication("key", "secret", &delegate);
    s->addDelegate(&minimal);
    s->begin(5, "sk", "ss", std::nullopt);
    s->logout();
    // The first call comes while uid and connection are still there, the second after both are
    // gone. A delegate that needs the uid has to take it from the first.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"willLogout 5 connected", "didLogout"}));
    EXPECT_FALSE(s->isConnected());
    EXPECT_EQ(s->uid(), 0u);
    EXPECT_FALSE(s->sessionSecret());
    for (const char* key : {"PZUserId", "PZSessionKey", "PZSessionSecret", "PZSessionExpires"})
        EXPECT_TRUE(storedOnDisk(key).isNull()) << key;
    ASSERT_EQ(cookies.allCookies().size(), 1u);
    EXPECT_EQ(cookies.allCookies()[0].name, "other");
}

TEST_F(PZSessionTest, LogoutWhenNotConnectedOnlyCleansUp) {
    HTTPCookieStorage::shared().setCookie(
        {"plaza_login", "1", URL::parse(PZHosts::kLoginURL)->host(), true, "/", {}, false, false});
    // Neither begin() nor resume() is called, so these entries and the cookie are leftovers this
    // session never took up. They must go, yet no delegate is told, as nobody was logged in here.
    defaults().setObject(9, "PZUserId");
    defaults().setObject("old", "PZSessionKey");
    auto s = PZSession::sessionForApplication("key", "secret", &delegate);
    s->logout();
    EXPECT_TRUE(delegate.events.empty());
    EXPECT_TRUE(storedOnDisk("PZSessionKey").isNull());
    EXPECT_TRUE(HTTPCookieStorage::shared().allCookies().empty());
}

TEST_F(PZSessionTest, CancelLoginOnlyWhileNotConnected) {
    auto s = PZSession::sessionForApplication("key", "secret", &delegate);
    s->cancelLogin();
    EXPECT_EQ(delegate.events, std::vector<std::string>{"notLogin"});
    s->begin(1, "sk", std::nullopt, std::nullopt);
    s->cancelLogin();
    EXPECT_EQ(delegate.events.size(), 1u);
}

// A delegate added twice is held twice; removing it takes every entry of it, also during a call.
TEST_F(PZSessionTest, DelegatesAreHeldAsAddedAndMayLeaveDuringACall) {
    RecordingDelegate second;
    auto s = PZSession::sessionForApplication("key", "secret", &delegate);
    delegate.removeOnLogin = s.get();
    s->addDelegate(&delegate);
    s->addDelegate(&second);
    s->addDelegate(nullptr);
    // One entry from the creation, one from adding the same delegate again and one for second make
    // three; the null is not held.
    EXPECT_EQ(s->delegates().size(), 3u);
    s->begin(3, "sk", std::nullopt, std::nullopt);
    ASSERT_TRUE(s->resume());
    ASSERT_TRUE(s->resume());
    // In the first resume() the delegate's first entry removes both of its entries, so its second
    // one must be skipped in the same round. Only second is left to hear the next resume().
    EXPECT_EQ(delegate.events.size(), 1u);
    EXPECT_EQ(second.events.size(), 2u);
}

TEST_F(PZSessionTest, SharedSessionIsTheFirstUntilReplacedAndClearsItselfWhenGone) {
    ASSERT_EQ(PZSession::session(), nullptr);
    auto first = PZSession::sessionForApplication("a", "s", nullptr);
    auto second = PZSession::sessionForApplication("b", "s", nullptr);
    EXPECT_EQ(PZSession::session(), first.get());
    PZSession::setSession(second.get());
    EXPECT_EQ(PZSession::session(), second.get());
    // The first session is no longer the shared one, so its end must not clear the slot. When
    // second goes, the slot becomes null instead of pointing at a dead object.
    first.reset();
    EXPECT_EQ(PZSession::session(), second.get());
    second.reset();
    EXPECT_EQ(PZSession::session(), nullptr);
}

}  // namespace
}  // namespace gw
