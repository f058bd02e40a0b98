// Delivery of GWDelegate calls on the main thread, driven by the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Log.h"
#include "sdk/kernel/GWDelegate.h"
#include "sdk/kernel/GWDelegateChained.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

struct Result : Object {
    explicit Result(int v) : value(v) {}
    int value;
};

// Records every call it receives; `open` is its answer to canReceiveCallbacksNow.
struct Target : Object, GWCallbackable {
    ~Target() override {
        if (gone) *gone = true;
    }
    bool canReceiveCallbacksNow() const override { return open; }

    void onResult(Result* result, Object* user) {
        ++calls;
        lastValue = result ? result->value : -1;
        lastUser = user;
        onMain = RunLoop::isMainThread();
    }
    void onNothing() { ++calls; }
    // Typed: called only with a Result.
    void onTyped(Result& result, Object* user) {
        ++calls;
        lastValue = result.value;
        lastUser = user;
    }
    // Passes its own result on to the caller's delegate that came as the user parameter.
    void onStep(Object* result, GWDelegateChained* next) {
        ++calls;
        if (next) next->invokeWith(result);
    }

    bool open = true;
    int calls = 0;
    int lastValue = 0;
    Object* lastUser = nullptr;
    bool onMain = false;
    bool* gone = nullptr;
};

class DelegateTest : public test::PlatformTest {};

TEST_F(DelegateTest, EmptyDelegateDoesNothing) {
    GWDelegate empty;
    EXPECT_FALSE(empty.isValid());
    empty.invoke(make<Result>(1));
    loop().advance(1.0);
    Target* none = nullptr;
    EXPECT_FALSE(GWDelegate(none, &Target::onNothing).isValid());
}

TEST_F(DelegateTest, OnMainWithoutDelayRunsBeforeInvokeReturns) {
    auto target = make<Target>();
    auto user = make<Object>();
    GWDelegate d(target, &Target::onResult, user.get());
    EXPECT_TRUE(d.isValid());
    d.invoke(make<Result>(7));
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->lastValue, 7);
    EXPECT_EQ(target->lastUser, user.get());

    // The same user parameter every time; a result of another class arrives as null.
    d.invoke(make<Object>());
    EXPECT_EQ(target->calls, 2);
    EXPECT_EQ(target->lastValue, -1);
    EXPECT_EQ(target->lastUser, user.get());
    GWDelegate(target, &Target::onNothing).invoke();
    EXPECT_EQ(target->calls, 3);

    // An operation inherited from a base class.
    struct Page : Target {};
    auto page = make<Page>();
    GWDelegate(page, &Target::onNothing).invoke();
    EXPECT_EQ(page->calls, 1);
}

TEST_F(DelegateTest, DelayedCallRunsOnALaterTurn) {
    auto target = make<Target>();
    GWDelegate(target, &Target::onResult).invoke(make<Result>(3), 0.5);
    EXPECT_EQ(target->calls, 0);
    loop().advance(0.4);
    EXPECT_EQ(target->calls, 0);
    loop().advance(0.2);
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->lastValue, 3);
}

TEST_F(DelegateTest, FromAWorkerThreadDeliversOnMain) {
    auto target = make<Target>();
    GWDelegate d(target, &Target::onResult);
    std::thread worker([d] { d.invoke(make<Result>(9)); });
    worker.join();
    EXPECT_EQ(target->calls, 0);  // posted, not run
    loop().runUntilIdle();
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->lastValue, 9);
    EXPECT_TRUE(target->onMain);
}

TEST_F(DelegateTest, RefusedWhenTheTargetCannotReceiveAtDelivery) {
    auto target = make<Target>();
    GWDelegate d(target, &Target::onResult);
    d.invoke(make<Result>(1), 1.0);
    target->open = false;  // said yes when invoked, no when delivered
    loop().advance(2.0);
    EXPECT_EQ(target->calls, 0);

    d.invoke(make<Result>(2));  // closed now: dropped at once
    EXPECT_EQ(target->calls, 0);
    target->open = true;
    loop().advance(1.0);
    EXPECT_EQ(target->calls, 0);  // a dropped call never comes back
}

TEST_F(DelegateTest, ChainedDelegateReachesTheInnerTarget) {
    auto service = make<Target>();
    auto caller = make<Target>();
    auto callerUser = make<Object>();
    GWDelegate callersDelegate(caller, &Target::onResult, callerUser.get());
    GWDelegate step(service, &Target::onStep, callersDelegate);
    ASSERT_NE(dynamic_cast<GWDelegateChained*>(step.userParam()), nullptr);

    step.invoke(make<Result>(5));
    EXPECT_EQ(service->calls, 1);
    EXPECT_EQ(caller->calls, 1);
    EXPECT_EQ(caller->lastValue, 5);
    EXPECT_EQ(caller->lastUser, callerUser.get());

    auto* box = static_cast<GWDelegateChained*>(step.userParam());
    box->invoke();
    EXPECT_EQ(caller->lastValue, -1);
    box->invokeWith(make<Result>(6).get(), 0.25);
    EXPECT_EQ(caller->calls, 2);
    loop().advance(0.25);
    EXPECT_EQ(caller->calls, 3);
    EXPECT_EQ(caller->lastValue, 6);
}

struct OtherResult : Object {};

// A typed operation receives the class it asked for; a missing result or one of another class is
// reported once, naming both classes, and never reaches the operation.
TEST_F(DelegateTest, TypedOperationGetsItsClassOrTheMismatchIsReported) {
    auto target = make<Target>();
    auto user = make<Object>();
    std::vector<std::string> lines;
    setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    GWDelegate typed(target, &Target::onTyped, user.get());
    typed.invoke(make<Result>(4));
    EXPECT_EQ(target->calls, 1);
    EXPECT_EQ(target->lastValue, 4);
    EXPECT_EQ(target->lastUser, user.get());
    EXPECT_TRUE(lines.empty());

    typed.invoke(make<OtherResult>());
    typed.invoke();
    setLogSink(nullptr);
    EXPECT_EQ(target->calls, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Target expected a Result and was given a OtherResult"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Target expected a Result and was given nothing"), std::string::npos) << lines[1];
}

TEST_F(DelegateTest, CopiesAndPendingCallsKeepTheTargetAlive) {
    auto target = make<Target>();
    Target* raw = target.get();
    auto copy = std::make_unique<GWDelegate>();
    {
        GWDelegate first(target, &Target::onResult);
        *copy = first;
        GWDelegate& same = first;
        first = same;  // self-assignment changes nothing
        EXPECT_TRUE(first.isValid());
        EXPECT_EQ(raw->retainCount(), 3);
    }
    copy->invoke(make<Result>(1));
    EXPECT_EQ(raw->calls, 1);

    // A pending call holds the target after every delegate naming it has gone.
    bool gone = false;
    raw->gone = &gone;
    copy->invoke(make<Result>(2), 1.0);
    copy.reset();
    target.reset();
    EXPECT_FALSE(gone);
    EXPECT_EQ(raw->retainCount(), 1);
    EXPECT_EQ(raw->calls, 1);
    loop().advance(1.0);  // delivered, then the last reference goes with the carrier
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace gw
