#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UITest.h"
#include "tests/support/EndCounted.h"

namespace gw {
namespace {

using test::UITest;

void expectPoint(Point p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

void expectRect(const Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x(), x, 1e-9);
    EXPECT_NEAR(r.y(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

class ViewTest : public UITest {};

using WatchedView = test::EndCounted<View>;

// A view whose last reference goes on a worker (an operation that held it) ends on the main thread,
// with its subviews, on the loop's next turn.
TEST_F(ViewTest, AViewLetGoOnAnotherThreadEndsOnTheMainThread) {
    std::atomic<int> ends{0};
    auto view = make<WatchedView>(&ends);
    view->addSubview(make<WatchedView>(&ends));
    std::thread([view = std::move(view)]() mutable { view.reset(); }).join();
    EXPECT_EQ(ends.load(), 0);
    loop().runUntilIdle();
    EXPECT_EQ(ends.load(), 2);
}

// Main-thread code that holds a view by a plain pointer (a web engine's callback) may take a reference
// while the view is on its way to the main thread: an ordinary reference, and the view still ends once.
TEST_F(ViewTest, AReferenceTakenOnTheMainThreadWhileAViewIsHandedThereIsAnOrdinaryOne) {
    std::atomic<int> ends{0};
    auto view = make<WatchedView>(&ends);
    View* raw = view.get();
    loop().post([raw] {
        Ref<View> keep(raw);
        keep->setTag(7);
    });
    std::thread([view = std::move(view)]() mutable { view.reset(); }).join();
    loop().runUntilIdle();
    EXPECT_EQ(ends.load(), 1);
}

// One let go on a worker while the main loop closes (a test replacing it, the process's end) waits,
// alive, and ends on the main thread with its next view end; a reference taken from a plain pointer
// meanwhile is an ordinary one.
TEST_F(ViewTest, AViewLetGoOnAnotherThreadWhileTheMainLoopClosesWaitsForTheMainThread) {
    std::atomic<int> ends{0};
    // A callback the replaced loop drops: its end lets the view go on a worker while the loop closes.
    struct LetGoOnAWorker {
        Ref<View> view;
        ~LetGoOnAWorker() {
            std::thread([view = std::move(view)]() mutable { view.reset(); }).join();
        }
    };
    auto letGo = std::make_shared<LetGoOnAWorker>();
    letGo->view = make<WatchedView>(&ends);
    View* raw = letGo->view.get();
    loop().post([letGo = std::move(letGo)] {});
    RunLoop::resetMain(RunLoop::ClockKind::Virtual);
    EXPECT_EQ(ends.load(), 0);
    {
        Ref<View> keep(raw);
        keep->setTag(7);
    }
    EXPECT_EQ(ends.load(), 0);
    make<View>();   // a view ends on the main thread
    EXPECT_EQ(ends.load(), 1);
}

// Controllers and layers end on the main thread too: a controller's end reaches into its view and
// window, a layer's into the timers of its animations.
TEST_F(ViewTest, ControllersAndLayersLetGoOnAnotherThreadEndOnTheMainThread) {
    std::atomic<int> ends{0};
    Ref<Layer> layer = make<test::EndCounted<Layer>>(&ends);
    Ref<ViewController> controller = make<test::EndCounted<ViewController>>(&ends);
    std::thread([&] {
        layer.reset();
        controller.reset();
    }).join();
    EXPECT_EQ(ends.load(), 0);
    loop().runUntilIdle();
    EXPECT_EQ(ends.load(), 2);
}

TEST_F(ViewTest, FrameBoundsCentreAndTransformAgree) {
    auto v = make<View>(Rect(10, 20, 100, 40));
    expectRect(v->bounds(), 0, 0, 100, 40);
    expectPoint(v->center(), 60, 40);
    // A quarter turn swaps the frame's sides about the same centre; the bounds stay.
    v->setTransform(AffineTransform::rotation(M_PI / 2));
    expectRect(v->frame(), 40, -10, 40, 100);
    expectRect(v->bounds(), 0, 0, 100, 40);
    // Setting the frame of a turned view keeps the turn and sizes the bounds to fit.
    v->setFrame(Rect(0, 0, 20, 60));
    expectRect(v->bounds(), 0, 0, 60, 20);
    expectPoint(v->center(), 10, 30);
    v->setTransform(AffineTransform::scale(2, 2));
    expectRect(v->frame(), -50, 10, 120, 40);
}

TEST_F(ViewTest, ConvertsPointsThroughTurnedScaledAndScrolledViews) {
    auto root = make<View>(Rect(0, 0, 320, 480));
    auto turned = make<View>(Rect(0, 0, 480, 320));
    turned->setCenter({160, 240});
    turned->setTransform(AffineTransform::rotation(M_PI / 2));
    root->addSubview(turned);
    auto child = make<View>(Rect(100, 50, 40, 20));
    turned->addSubview(child);
    // Landscape (X, Y) sits at portrait (320 − Y, X).
    expectPoint(child->convertPointTo({0, 0}, root.get()), 320 - 50, 100);
    expectPoint(root->convertPointTo({270, 100}, child.get()), 0, 0);
    expectPoint(child->convertPointFrom({270, 100}, root.get()), 0, 0);
    // Scrolling (a bounds origin) and scaling on the way.
    turned->setBounds(Rect(0, 10, 480, 320));
    child->setTransform(AffineTransform::scale(2, 2));
    Point p = child->convertPointTo({20, 10}, turned.get());  // the child's centre stays at its centre
    expectPoint(p, 120, 60);
    expectPoint(child->convertPointTo({0, 0}, turned.get()), 80, 40);
    Rect r = child->convertRectTo(child->bounds(), root.get());
    // The child spans turned (80…160, 40…80), scrolled up by 10: portrait x = 320 − (Y − 10).
    expectRect(r, 250, 80, 40, 80);
}

TEST_F(ViewTest, SubviewOrderTagsAndOwnership) {
    auto root = make<View>(Rect(0, 0, 100, 100));
    auto a = make<View>(), b = make<View>(), c = make<View>();
    a->setTag(1), b->setTag(2), c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubviewBelow(c.get(), b.get());
    auto tags = [&] {
        std::vector<int> t;
        for (auto& v : root->subviews()) t.push_back(v->tag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{1, 3, 2}));
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(tags(), (std::vector<int>{3, 2, 1}));
    root->sendSubviewToBack(b.get());
    EXPECT_EQ(tags(), (std::vector<int>{2, 3, 1}));
    auto grand = make<View>();
    grand->setTag(7);
    c->addSubview(grand);
    EXPECT_EQ(root->viewWithTag(7), grand.get());
    EXPECT_EQ(root->viewWithTag(0), root.get());  // the search starts with the view itself
    EXPECT_EQ(root->viewWithTag(42), nullptr);
    // Moving a view to another superview takes it from the old one; a view never goes into its own subtree.
    a->addSubview(c);
    EXPECT_EQ(tags(), (std::vector<int>{2, 1}));
    EXPECT_EQ(c->superview(), a.get());
    c->addSubview(a);
    EXPECT_EQ(a->superview(), root.get());
    // The superview holds the only reference it needs.
    View* raw = b.get();
    int before = raw->retainCount();
    b.reset();
    EXPECT_EQ(raw->retainCount(), before - 1);
    raw->removeFromSuperview();
    EXPECT_EQ(tags(), (std::vector<int>{1}));
}

TEST_F(ViewTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // Superview 100 × 100 grows to 200 × 150; the child starts at (10, 20, 30, 40).
    const Case cases[] = {
        {AutoresizingNone, Rect(10, 20, 30, 40)},
        {FlexibleWidth, Rect(10, 20, 130, 40)},
        {FlexibleLeftMargin, Rect(110, 20, 30, 40)},
        {FlexibleLeftMargin | FlexibleRightMargin, Rect(10 + 100.0 * 10 / 70, 20, 30, 40)},
        {FlexibleWidth | FlexibleHeight, Rect(10, 20, 130, 90)},
        {FlexibleTopMargin | FlexibleHeight, Rect(10, 20 + 50.0 * 20 / 60, 30, 40 + 50.0 * 40 / 60)},
    };
    for (const Case& c : cases) {
        auto parent = make<View>(Rect(0, 0, 100, 100));
        auto child = make<View>(Rect(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame(Rect(0, 0, 200, 150));
        SCOPED_TRACE(c.mask);
        expectRect(child->frame(), c.expected.x(), c.expected.y(), c.expected.width(), c.expected.height());
    }
}

class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

TEST_F(ViewTest, LayoutRunsOnTheNextTurnOnceAfterSizeChanges) {
    auto v = make<CountingView>(Rect(0, 0, 10, 10));
    loop().runUntilIdle();
    EXPECT_EQ(v->layouts, 0);  // not in a window: only an explicit layoutIfNeeded lays it out
    auto w = make<Window>();
    w->addSubview(v);
    loop().runUntilIdle();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame(Rect(0, 0, 20, 10));
    v->setFrame(Rect(0, 0, 30, 10));
    v->setCenter({50, 50});  // moving alone needs no layout
    loop().runUntilIdle();
    EXPECT_EQ(v->layouts, 2);
    v->setNeedsLayout();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);
}

TEST_F(ViewTest, KeyWindowChangesAreAnnounced) {
    std::vector<std::string> heard;
    auto w1 = make<Window>(), w2 = make<Window>();
    NotificationCenter::defaultCenter().addObserver(kWindowDidBecomeKeyNotification, nullptr, [&](const Notification& n) {
        heard.push_back(n.sender == w1.get() ? "w1 key" : "w2 key");
    });
    NotificationCenter::defaultCenter().addObserver(kWindowDidResignKeyNotification, w1.get(),
                                                    [&](const Notification&) { heard.push_back("w1 resigned"); });
    w1->makeKeyAndVisible();
    w1->makeKey();
    w2->makeKeyAndVisible();
    EXPECT_EQ(heard, (std::vector<std::string>{"w1 key", "w1 resigned", "w2 key"}));
    EXPECT_TRUE(w2->isKeyWindow());
    EXPECT_EQ(Application::shared().windows().back(), w2.get());
}

TEST_F(ViewTest, TheStatusBarLiesAlongTheTopOfTheTurnedScreen) {
    Application& app = Application::shared();
    EXPECT_EQ(app.statusBarFrame(), Rect(0, 0, 320, 20));
    EXPECT_EQ(app.applicationFrame(), Rect(0, 20, 320, 460));
    app.setStatusBarOrientation(InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(app.statusBarFrame(), Rect(300, 0, 20, 480));
    EXPECT_EQ(app.applicationFrame(), Rect(0, 0, 300, 480));
    app.setStatusBarHidden(true);
    EXPECT_EQ(app.statusBarFrame(), Rect());
    EXPECT_EQ(app.displaySize(), (Size{480, 320}));
}

}  // namespace
}  // namespace gw
