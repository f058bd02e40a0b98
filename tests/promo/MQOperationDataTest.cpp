#include <gtest/gtest.h>

#include <atomic>

#include "platform/foundation/OperationQueue.h"
#include "promo/ops/MQMessagingOperation.h"
#include "promo/ops/MQOperationData.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

Ref<MQOperationData> data(const char* publisher, const char* bundle, bool testing) {
    auto d = make<MQOperationData>(publisher, testing);
    if (bundle) d->setBundleToken(bundle);
    return d;
}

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
    for (const auto& c : cases) EXPECT_EQ(c.a->isEqualToData(c.b.get()), c.equal);
    auto lone = data("p", nullptr, false);
    EXPECT_FALSE(lone->isEqualToData(lone.get()));
}

class MQMessagingOperationTest : public test::PlatformTest {};

TEST_F(MQMessagingOperationTest, RunsItsCallOnTheMainThreadWhenAskedAndIsFinishedFirst) {
    std::atomic<bool> onMain{false}, finishedWhileRunning{false};
    Ref<MQMessagingOperation> op;
    op = MQMessagingOperation::operationOnMainThreadWithCall([&] {
        onMain = RunLoop::isMainThread();
        finishedWhileRunning = op->isFinished();
    });
    auto queue = make<OperationQueue>();
    queue->addOperation(op);
    ASSERT_TRUE(loop().runUntil([&] { return onMain.load(); }));
    EXPECT_TRUE(finishedWhileRunning.load());
}

}  // namespace
}  // namespace gw
