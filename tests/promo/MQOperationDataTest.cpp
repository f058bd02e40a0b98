/*
 * Checks when two operation data objects count as equal, and how a method call is packed up, run
 * and reported back. An invocation binds a target, a member function and its arguments; it can run
 * at once, later, or on the main thread, and its boxed result stays empty until then. A messaging
 * operation runs such a call from an operation queue. InvocationTarget supplies the methods and
 * records the thread it ran on, so its operation pointer must be set before the operation is
 * queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/foundation/OperationQueue.h"
#include "promo/ops/MQMessagingOperation.h"
#include "promo/ops/MQOperationData.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// A null bundle leaves the token unset, which is different from setting an empty one.
Ref<MQOperationData> data(const char* publisher, const char* bundle, bool testing) {
    auto d = make<MQOperationData>(publisher, testing);
    if (bundle) d->setBundleToken(bundle);
    return d;
}

// A missing bundle token on either side makes two objects unequal, whatever else agrees. Equality
// is therefore not reflexive: an object without a token does not even equal itself, so it can't be
// found again by comparing.
TEST(MQOperationDataTest, EqualOnlyWithBothBundleTokensAndTheSameIdentity) {
    const struct {
        Ref<MQOperationData> a, b;
        bool equal;
    } cases[] = {
        {data("p", "b", false), data("p", "b", false), true},
        {data("p", "b", false), data("p", "c", false), false},
        {data("p", "b", false), data("q", "b", false), false},
        {data("p", "b", false), data("p", "b", true), false},
        {data("p", nullptr, false), data("p", "b", false), false},  // no token on this side
        {data("p", "b", false), data("p", nullptr, false), false},
        {data("p", "b", false), nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a->isEqualToData(c.b.get()), c.equal);
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal);
    }
    // isEqual takes any Object and must answer false for another type instead of reading it as
    // operation data.
    auto other = make<Object>();
    EXPECT_FALSE(data("p", "b", false)->isEqual(other.get()));
    auto lone = data("p", nullptr, false);
    EXPECT_FALSE(lone->isEqualToData(lone.get()));
}

// A target whose methods record how they were called.
class InvocationTarget : public Object {
public:
    int add(int a, int b) const { return a + b; }
    std::string join(std::string a, const std::string& b, bool twice) const { return twice ? a + b + a + b : a + b; }
    Value echo(Value v) const { return v; }
    // Looks at the operation from inside its own call, to show that it already counts as finished
    // there. onMain is stored first: the test waits for finishedWhileRunning and may then read
    // onMain without waiting again.
    void record() {
        onMain = RunLoop::isMainThread();
        finishedWhileRunning = op && op->isFinished();
    }
    // Atomic because the call may run on a queue's thread while the test polls from its own.
    std::atomic<bool> onMain{false}, finishedWhileRunning{false};
    // Does not own the operation; the test's own reference keeps it alive while the call runs.
    MQMessagingOperation* op = nullptr;
};

class MQInvocationTest : public test::PlatformTest {};

TEST_F(MQInvocationTest, BindsItsArgumentsInOrderAndBoxesTheResult) {
    auto target = make<InvocationTarget>();
    EXPECT_EQ(MQInvocation::performSelector(&InvocationTarget::add, target, 2, 40), Value(42));
    EXPECT_EQ(MQInvocation::performSelector(&InvocationTarget::join, target.get(), std::string("a"), std::string("b"), true),
              Value("abab"));
    EXPECT_EQ(MQInvocation::performSelectorOnMainThread(&InvocationTarget::echo, target, Value(Value::Array{1, "x"})),
              Value(Value::Array{1, "x"}));
    // A method that returns void gives no result at all, which differs from a null Value.
    EXPECT_EQ(MQInvocation::performSelector(&InvocationTarget::record, target), std::nullopt);

    // A kept invocation holds its target and has no result before it runs.
    auto later = MQInvocation::invocationWithTarget(target, &InvocationTarget::add, 1, 2);
    // Counted while the test and the invocation both hold the target, hence at least 2. Once the
    // test lets go, the later call works only because the invocation still has its reference.
    const int refs = target->retainCount();
    target = nullptr;
    EXPECT_EQ(later->result(), std::nullopt);
    later->invokeOnMainThread();
    EXPECT_EQ(later->result(), Value(3));
    EXPECT_GE(refs, 2);
}

TEST_F(MQInvocationTest, AMessagingOperationRunsOnTheMainThreadWhenAskedAndIsFinishedFirst) {
    for (const bool onMainThread : {false, true}) {
        auto target = make<InvocationTarget>();
        auto op = onMainThread ? MQMessagingOperation::operationOnMainThreadWithSelector(&InvocationTarget::record, target)
                               : MQMessagingOperation::operationWithSelector(&InvocationTarget::record, target);
        EXPECT_EQ(op->shouldRunOnMainThread(), onMainThread);
        // Must come before addOperation, since the call may start at once and would then find no
        // operation to ask.
        target->op = op.get();
        auto queue = make<OperationQueue>();
        queue->addOperation(op);
        // The loop has to keep turning while the test waits: the main-thread case needs it to run
        // its call, and a plain blocking wait would never end.
        ASSERT_TRUE(loop().runUntil([&] { return queue->operationCount() == 0 && target->finishedWhileRunning; }));
        EXPECT_EQ(target->onMain.load(), onMainThread);
    }
}

}  // namespace
}  // namespace gw
