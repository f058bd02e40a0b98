/*
 * Exercises the notification center from matching and removal to reentrant and concurrent use.
 * Posting calls the matching observers before post() returns, in the order they were added, so the
 * tests can compare logs and counters right after a post. Observers go by token, by owner, all at
 * once, or when the Observation handle that owns them goes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/foundation/NotificationCenter.h"

namespace gw {
namespace {

TEST(NotificationCenterTest, MatchesNameAndOptionalSender) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> heard;
    center.addObserver("Ping", nullptr, [&](const Notification& n) { heard.push_back("any:" + n.name); });
    center.addObserver("Ping", &a, [&](const Notification& n) { heard.push_back("a:" + n.userInfo["x"].asString()); });
    // An empty name matches whatever this sender posts, both Ping and Pong. The last Pong has no
    // sender, so none of the three observers hears it.
    center.addObserver("", &b, [&](const Notification& n) { heard.push_back("b-all:" + n.name); });
    center.post("Ping", &a, Value::dict({{"x", "1"}}));
    center.post("Ping", &b);
    center.post("Pong", &b);
    center.post("Pong");
    EXPECT_EQ(heard, (std::vector<std::string>{"any:Ping", "a:1", "any:Ping", "b-all:Ping", "b-all:Pong"}));
}

TEST(NotificationCenterTest, RemoveByTokenAndByOwner) {
    NotificationCenter center;
    int owner = 0, other = 0, sender = 0;
    // Each observer adds its own power of ten, so the sum tells which ones ran: 10 + 100 + 10000
    // means that the token's observer and the other owner's N observer are gone.
    int calls = 0;
    auto t1 = center.addObserver("N", nullptr, [&](const Notification&) { calls += 1; });
    center.addObserver("N", nullptr, [&](const Notification&) { calls += 10; }, &owner);
    center.addObserver("M", nullptr, [&](const Notification&) { calls += 100; }, &owner);
    center.addObserver("N", &sender, [&](const Notification&) { calls += 1000; }, &other);
    center.addObserver("M", nullptr, [&](const Notification&) { calls += 10000; }, &other);
    center.remove(t1);
    center.remove(t1);       // twice is harmless
    center.remove(999999);   // unknown too
    // Given a name, removal by owner is narrowed to it: the other owner's M observer stays and is
    // counted below.
    center.removeOwner(&other, "N");
    center.post("N", &sender);
    center.post("M");
    EXPECT_EQ(calls, 10 + 100 + 10000);
    center.removeOwner(&owner);
    center.removeOwner(nullptr);
    calls = 0;
    center.post("N");
    center.post("M");
    EXPECT_EQ(calls, 10000);
    EXPECT_EQ(center.observerCount(), 1u);
    center.removeAll();
    calls = 0;
    center.post("M");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount(), 0u);
}

// An observer's callback may hold an object whose going away touches the center again (a page that
// ends its own observations as it goes): removing the observer must not wait on the center's own lock.
TEST(NotificationCenterTest, ACallbacksCapturesMayUseTheCenterAsTheyGo) {
    NotificationCenter center;
    struct EndsItsObservations {
        NotificationCenter* center;
        ~EndsItsObservations() {
            center->removeOwner(this);
            center->addObserver("Later", nullptr, [](const Notification&) {});
        }
    };
    std::shared_ptr<EndsItsObservations> held(new EndsItsObservations{&center});
    center.addObserver("Ping", nullptr, [held](const Notification&) {});
    // Drops the test's own reference, so the copy inside the stored callback is the last one and
    // removeAll() runs the destructor.
    held.reset();
    center.removeAll();
    EXPECT_EQ(center.observerCount(), 1u);  // the one its destructor added
}

TEST(NotificationCenterTest, AnObservationHandleEndsItsObservationWhenItGoes) {
    NotificationCenter center;
    int heard = 0;
    Observation kept;
    {
        Observation scoped = center.observe("Ping", nullptr, [&](const Notification&) { ++heard; });
        center.post("Ping");
        // The moved-from handle must let go of the observation, or its destructor at the end of
        // the block would end it and the third post would go unheard.
        kept = std::move(scoped);  // one observation, now owned by `kept`
        center.post("Ping");
    }
    center.post("Ping");
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(center.observerCount(), 1u);

    // Assigning to a handle that already owns an observation ends the old one. One post then adds
    // 10 and not 11, which takes 3 to 13.
    kept = center.observe("Ping", nullptr, [&](const Notification&) { heard += 10; });  // the old one ends
    center.post("Ping");
    EXPECT_EQ(heard, 13);
    EXPECT_EQ(center.observerCount(), 1u);

    kept.reset();
    center.post("Ping");
    EXPECT_EQ(heard, 13);
    EXPECT_EQ(center.observerCount(), 0u);
    EXPECT_FALSE(kept);

    // A handle whose observation the center already dropped ends quietly.
    Observation dropped = center.observe("Ping", nullptr, [&](const Notification&) { ++heard; });
    center.removeAll();
    dropped.reset();
    center.post("Ping");
    EXPECT_EQ(heard, 13);
}

TEST(NotificationCenterTest, ObserversMayPostAddAndRemoveDuringAPost) {
    NotificationCenter center;
    std::vector<std::string> log;
    // The callbacks hold these tokens by reference, because their values are known only after
    // addObserver() returns.
    NotificationCenter::Token second = 0, selfToken = 0;
    center.addObserver("Outer", nullptr, [&](const Notification&) {
        log.push_back("first");
        center.remove(second);                    // removed before its turn: not called
        center.post("Inner");                     // nested post
        // An observer added during a post waits for the next one. So the first post logs no
        // "added", and the second logs it once although it adds another.
        center.addObserver("Outer", nullptr, [&](const Notification&) { log.push_back("added"); });
    });
    second = center.addObserver("Outer", nullptr, [&](const Notification&) { log.push_back("second"); });
    selfToken = center.addObserver("Outer", nullptr, [&](const Notification&) {
        log.push_back("self");
        // The callback being run is the one removed, so the center must not destroy it until it
        // returns.
        center.remove(selfToken);  // removing itself while running
    });
    center.addObserver("Inner", nullptr, [&](const Notification&) { log.push_back("inner"); });
    center.post("Outer");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "inner", "self"}));
    log.clear();
    center.post("Outer");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "inner", "added"}));
}

TEST(NotificationCenterTest, PostsFromManyThreads) {
    NotificationCenter center;
    // Callbacks run on the posting threads, so the counter is atomic.
    std::atomic<int> calls{0};
    center.addObserver("T", nullptr, [&](const Notification&) { ++calls; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                // Adding and removing around each post keeps changing the list while other threads
                // post. The "T" observer must still hear each of the 4 * 500 posts, and it alone
                // remains.
                auto token = center.addObserver("Other", nullptr, [](const Notification&) {});
                center.post("T");
                center.remove(token);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(calls.load(), 2000);
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST(NotificationCenterTest, DefaultCenterIsOneObject) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
}  // namespace gw
