/*
 * Runs operations through real queues to check dependencies, serial slots, cancelling and calls
 * back to the main thread. Step does its work in main() and is over when that returns; Held
 * overrides start() and stays unfinished until the test calls finish(), which lets a test stop a
 * queue at a known point. Tests wait by running the loop or by draining the queue, and only then
 * read the results.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

class OperationQueueTest : public test::PlatformTest {};

// Records its name into a shared trace when it runs.
class Step : public Operation {
public:
    Step(std::string name, std::vector<std::string>& trace, std::mutex& mutex)
        : name_(std::move(name)), trace_(trace), mutex_(mutex) {}
    // Steps may run on different workers, so the shared trace is written under the mutex.
    void main() override {
        std::lock_guard lock(mutex_);
        trace_.push_back(name_);
    }

private:
    std::string name_;
    std::vector<std::string>& trace_;
    std::mutex& mutex_;
};

// Starts executing and finishes only when told to, from another thread.
class Held : public Operation {
public:
    // Returns while still marked as executing, so the queue must go by the finished state and not
    // by the return of start().
    void start() override {
        setExecuting(true);
        started = true;
    }
    void finish() {
        setExecuting(false);
        setFinished(true);
    }
    std::atomic<bool> started{false};
};

TEST_F(OperationQueueTest, DependenciesOrderStepsAcrossQueues) {
    std::vector<std::string> trace;
    std::mutex mutex;
    auto first = make<Held>();
    auto second = make<Step>("second", trace, mutex);
    auto third = make<Step>("third", trace, mutex);
    second->addDependency(first.get());
    third->addDependency(second.get());
    auto a = make<OperationQueue>();
    auto b = make<OperationQueue>();
    // Added in reverse and over two queues, so only the dependencies can bring about the expected
    // order.
    b->addOperation(third);
    a->addOperation(second);
    a->addOperation(first);
    ASSERT_TRUE(loop().runUntil([&] { return first->started.load(); }));
    // Counts the running step and the waiting one; the third belongs to the other queue.
    EXPECT_EQ(a->operationCount(), 2u);  // the held step keeps its dependants waiting
    first->finish();
    ASSERT_TRUE(a->waitUntilAllOperationsAreFinished());
    ASSERT_TRUE(b->waitUntilAllOperationsAreFinished());
    EXPECT_EQ(trace, (std::vector<std::string>{"second", "third"}));
    EXPECT_EQ(a->operationCount(), 0u);
}

TEST_F(OperationQueueTest, SerialQueueHoldsItsSlotUntilAConcurrentStepFinishes) {
    auto queue = make<OperationQueue>(1);
    auto held = make<Held>();
    auto next = make<Held>();
    queue->addOperation(held);
    queue->addOperation(next);
    ASSERT_TRUE(loop().runUntil([&] { return held->started.load(); }));
    // start() returned long ago, but the step has not finished: the next one must wait.
    std::this_thread::yield();
    EXPECT_FALSE(next->started.load());
    held->finish();
    ASSERT_TRUE(loop().runUntil([&] { return next->started.load(); }));
    next->finish();
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
}

TEST_F(OperationQueueTest, StepFinishedBeforeItsTurnIsNeverStarted) {
    auto queue = make<OperationQueue>(1);
    auto held = make<Held>();
    auto skipped = make<Held>();
    queue->addOperation(held);
    queue->addOperation(skipped);
    // Finished without ever starting. The queue must drop it and still count it as done, or the
    // wait below would not end.
    skipped->finish();  // as a service aborted before it starts finishes itself
    ASSERT_TRUE(loop().runUntil([&] { return held->started.load(); }));
    held->finish();
    EXPECT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_FALSE(skipped->started.load());
}

TEST_F(OperationQueueTest, WorkerWaitsForTheMainThreadWhichKeepsServingItsLoop) {
    std::atomic<int> onMain{0};
    std::atomic<bool> timerFired{false};
    loop().performAfterDelay(0.0, [&] { timerFired = true; });
    class CallsMain : public Operation {
    public:
        explicit CallsMain(std::atomic<int>& count) : count_(count) {}
        void main() override {
            // The worker blocks here until the main thread has run the call.
            performOnMainAndWait([this] {
                if (RunLoop::isMainThread()) ++count_;
            });
        }

    private:
        std::atomic<int>& count_;
    };
    auto queue = make<OperationQueue>();
    for (int i = 0; i < 4; ++i) queue->addOperation(make<CallsMain>(onMain));
    // The main thread waits here while the workers wait for it, so this wait has to serve the
    // loop; merely blocking would leave both sides stuck. The zero-delay timer shows that other
    // loop work is served too.
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_EQ(onMain.load(), 4);
    EXPECT_TRUE(timerFired.load());
    // On the main thread the call runs in place.
    bool inPlace = false;
    // Queueing the call and waiting for it would make the main thread wait for itself.
    performOnMainAndWait([&] { inPlace = true; });
    EXPECT_TRUE(inPlace);
}

TEST_F(OperationQueueTest, CancelledPlainStepSkipsItsWork) {
    std::vector<std::string> trace;
    std::mutex mutex;
    auto gate = make<Held>();
    auto step = make<Step>("ran", trace, mutex);
    // The gate keeps the step from running before cancelAllOperations() reaches it.
    step->addDependency(gate.get());
    auto queue = make<OperationQueue>();
    queue->addOperation(gate);
    queue->addOperation(step);
    queue->cancelAllOperations();
    // The gate is cancelled too, but Held::start() does not look at that, so it still starts and
    // needs finish().
    ASSERT_TRUE(loop().runUntil([&] { return gate->started.load(); }));
    gate->finish();
    ASSERT_TRUE(queue->waitUntilAllOperationsAreFinished());
    EXPECT_TRUE(step->isCancelled());
    // A cancelled step must still become finished, or the queue would never drain and its
    // dependants would wait forever.
    EXPECT_TRUE(step->isFinished());
    EXPECT_TRUE(trace.empty());
}

}  // namespace
}  // namespace gw
