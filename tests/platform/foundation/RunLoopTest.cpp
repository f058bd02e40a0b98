#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class RunLoopTest : public test::PlatformTest {};

TEST_F(RunLoopTest, TimersFireInTimeOrderAtTheirTime) {
    std::vector<std::pair<int, double>> fired;
    loop().performAfterDelay(3.0, [&] { fired.emplace_back(3, loop().now()); });
    loop().performAfterDelay(1.0, [&] { fired.emplace_back(1, loop().now()); });
    loop().scheduleTimer(2.0, false, [&](Timer&) { fired.emplace_back(2, loop().now()); });
    loop().advance(2.5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], std::make_pair(1, 1.0));
    EXPECT_EQ(fired[1], std::make_pair(2, 2.0));
    EXPECT_DOUBLE_EQ(loop().now(), 2.5);
    loop().advance(0.5);  // exactly due at the end of the advance
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2], std::make_pair(3, 3.0));
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated) {
    std::vector<double> times;
    Ref<Timer> t = loop().scheduleTimer(0.1, true, [&](Timer& self) {
        times.push_back(loop().now());
        if (times.size() == 5) self.invalidate();
    });
    loop().advance(10);
    ASSERT_EQ(times.size(), 5u);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 0.1 * double(i + 1), 1e-9);
    EXPECT_FALSE(t->isValid());
    EXPECT_EQ(loop().timerCount(), 0u);
}

TEST_F(RunLoopTest, MovedFireDateReschedules) {
    int fired = 0;
    Ref<Timer> t = loop().scheduleTimer(1.0, false, [&](Timer&) { ++fired; });
    t->setFireDate(5.0);
    loop().advance(4.9);
    EXPECT_EQ(fired, 0);
    loop().advance(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, CancelledPerformNeverRuns) {
    int owner = 0;
    int ran = 0;
    loop().performAfterDelay(1.0, [&] { ran += 1; }, &owner);
    loop().performAfterDelay(1.0, [&] { ran += 10; });
    Ref<Timer> direct = loop().performAfterDelay(0.5, [&] { ran += 100; });
    loop().cancelPerforms(&owner);
    direct->invalidate();
    loop().advance(2.0);
    EXPECT_EQ(ran, 10);
}

TEST_F(RunLoopTest, PostFromAnotherThreadWakesABlockedLoop) {
    bool ran = false;
    std::thread worker([&] {
        // No sleep: the loop may or may not be blocked yet; either way the post must reach it.
        RunLoop::main().post([&] {
            ran = true;
            RunLoop::main().stop();
        });
    });
    loop().run();  // blocks on I/O: there are no timers
    worker.join();
    EXPECT_TRUE(ran);
}

TEST_F(RunLoopTest, ReadableSourceIsDispatched) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::string got;
    auto id = loop().addSource(fds[0], RunLoop::Readable, [&](short) {
        char buf[16];
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
    });
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    EXPECT_TRUE(loop().runUntil([&] { return got == "hi"; }));
    loop().removeSource(id);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(RunLoopTest, PerformOnMainRunsAtOnceOnMainThread) {
    bool ran = false;
    performOnMain([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// What a dropped callback holds may schedule on the main loop from its destructor (a page that asks
// for a layout as it goes). A loop going away drops that too, on whichever path it goes.
struct SchedulesOnMainWhenDestroyed {
    int* ran;
    int readyFd;  // a readable descriptor, watched from the destructor
    ~SchedulesOnMainWhenDestroyed() {
        int* counter = ran;
        RunLoop::main().performAfterDelay(0, [counter] { ++*counter; });
        RunLoop::main().post([counter] { ++*counter; });
        RunLoop::main().addSource(readyFd, RunLoop::Readable, [counter](short) { ++*counter; });
    }
};

void queueCallbacksHoldingAScheduler(int* ran, int readyFd) {
    std::shared_ptr<SchedulesOnMainWhenDestroyed> held(new SchedulesOnMainWhenDestroyed{ran, readyFd});
    RunLoop::main().performAfterDelay(0.1, [held] {});
    RunLoop::main().post([held] {});
}

TEST_F(RunLoopTest, ResettingMainDropsWhatDroppedCallbacksScheduleThere) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    int ran = 0;
    queueCallbacksHoldingAScheduler(&ran, fds[0]);
    RunLoop& fresh = RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    EXPECT_EQ(&fresh, &RunLoop::main());
    fresh.advance(1.0);
    EXPECT_EQ(fresh.timerCount(), 0u);
    EXPECT_EQ(ran, 0);
    ::close(fds[0]);
    ::close(fds[1]);
}

// A thread that took the main loop before a test replaced it may post to it afterwards: the replaced
// loop is still there, closed, and the post's callable is destroyed unrun on the posting thread.
TEST_F(RunLoopTest, APostToAReplacedMainLoopIsDestroyedUnrunByItsPoster) {
    std::atomic<bool> done{false};
    std::atomic<long> posts{0};
    std::thread poster([&] {
        while (!done.load()) {
            RunLoop::main().post([] {});
            ++posts;
        }
    });
    for (int i = 0; i < 20000; ++i) RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    done = true;
    poster.join();
    EXPECT_GT(posts.load(), 0);

    RunLoop& replaced = RunLoop::main();
    RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    struct Watched {
        std::atomic<int>* ends;
        bool* ran;
        ~Watched() { ends->fetch_add(RunLoop::isMainThread() ? 100 : 1); }
    };
    std::atomic<int> ends{0};
    bool ran = false;
    std::thread([&] {
        std::shared_ptr<Watched> watched(new Watched{&ends, &ran});
        replaced.post([watched] { *watched->ran = true; });
        replaced.stop();
    }).join();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ends.load(), 1);
    EXPECT_FALSE(ran);
}

TEST(RunLoopTeardown, MainLoopAtTheProcessEndDropsWhatItsCallbacksSchedule) {
    EXPECT_EXIT(
        {
            static int ran = 0;
            queueCallbacksHoldingAScheduler(&ran, STDIN_FILENO);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RunLoopMonotonic, ShortTimerFiresOnTheRealClock) {
    RunLoop loop;
    bool fired = false;
    loop.performAfterDelay(0.001, [&] { fired = true; });
    loop.runUntilDate(loop.now() + 0.01);
    EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace gw
