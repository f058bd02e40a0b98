#include "promo/facade/MQOperationController.h"

#include <utility>

#include "promo/bootstrap/MQBootstrapOperation.h"
#include "promo/bootstrap/MQStaticHtmlOperation.h"
#include "promo/util/MQAssertion.h"

namespace gw {
namespace {

std::mutex& classLock() {
    static std::mutex m;
    return m;
}

// Both under the class lock. The controller in use is not owned: it is found through this pointer
// while something else holds it, and clears it when it goes.
Ref<MQWebView>& gView() {
    static Ref<MQWebView> view;
    return view;
}
MQOperationController* gCurrentController = nullptr;

// The controller in use, retained, or null when none is alive (one that is going away is not).
Ref<MQOperationController> liveCurrentController() {
    MQOperationController* c = gCurrentController;
    if (!c) return nullptr;
    // A controller whose last reference is being dropped is not taken up again: its destructor
    // waits for the class lock to clear the global.
    return c->retainIfAlive() ? Ref<MQOperationController>::adopt(c) : nullptr;
}

}  // namespace

Ref<MQOperationController> MQOperationController::controllerWithData(const Ref<MQOperationData>& data) {
    // Declared before the lock, so that they are released after it: the last reference to a controller
    // or a view can go here, and their destructors take the class lock or reach the main thread.
    Ref<MQOperationController> controller;
    Ref<MQOperationController> live;
    Ref<MQOperationData> current;
    Ref<MQWebView> made;
    for (;;) {
        // Making the view waits for the main thread, which takes the class lock: it is made outside it.
        if (!made && !sharedView()) made = make<MQWebView>();
        std::lock_guard lock(classLock());
        if (!gView()) {
            if (!made) continue;  // reset since we looked: make one
            gView() = made;
        }
        MQWebView* view = gView().get();
        current = view->data();
        live = liveCurrentController();
        const bool sameData = current && current->isEqualToData(data.get());
        if (sameData && live) return live;
        if (!sameData) {
            view->setData(data);
            gCurrentController = nullptr;
        }
        controller = make<MQOperationController>(view);
        gCurrentController = controller.get();
        break;
    }
    controller->bootstrap();
    return controller;
}

Ref<MQOperationController> MQOperationController::currentController() {
    Ref<MQOperationController> controller;
    {
        std::lock_guard lock(classLock());
        if (auto live = liveCurrentController()) return live;
        // Only the game's own order of calls (a service before the preload, or after reset) gets here.
        if (!gView()) MQAssertion::fail("Marquee must be preloaded before it can be used.");
        controller = make<MQOperationController>(gView().get());
        gCurrentController = controller.get();
    }
    controller->beginNotifyingServices();
    return controller;
}

void MQOperationController::reset() {
    Ref<MQWebView> dropped;  // released outside the class lock
    std::lock_guard lock(classLock());
    dropped = std::move(gView());
    gCurrentController = nullptr;
}

Ref<MQWebView> MQOperationController::sharedView() {
    std::lock_guard lock(classLock());
    return gView();
}

MQOperationController::MQOperationController(MQWebView* view)
    : view_(view), serviceQueue_(make<OperationQueue>(OperationQueue::kNoLimit)) {}

MQOperationController::~MQOperationController() {
    std::lock_guard lock(classLock());
    if (gCurrentController == this) gCurrentController = nullptr;
}

Ref<MQMessagingOperation> MQOperationController::newInvocationOperation(void (MQOperationController::*member)(),
                                                                        Operation* dependency) {
    Ref<MQOperationController> self(this);
    auto op = MQMessagingOperation::operationWithSelector(member, self);
    if (dependency) op->addDependency(dependency);
    return op;
}

void MQOperationController::bootstrap() {
    std::lock_guard lock(bootstrapMutex_);
    bootstrapHold_ = Ref<MQOperationController>(this);
    bootstrapQueue_ = make<OperationQueue>();
    auto staticPage = make<MQStaticHtmlOperation>(view_.get());
    bootstrapQueue_->addOperation(staticPage);
    bootstrapQueue_->addOperation(newInvocationOperation(&MQOperationController::staticHtmlDidFinish, staticPage.get()));
}

void MQOperationController::staticHtmlDidFinish() {
    std::lock_guard lock(bootstrapMutex_);
    if (!bootstrapQueue_) return;
    auto exchange = make<MQBootstrapOperation>(view_.get());
    bootstrapQueue_->addOperation(exchange);
    bootstrapQueue_->addOperation(newInvocationOperation(&MQOperationController::bootstrapDidFinish, exchange.get()));
}

void MQOperationController::bootstrapDidFinish() {
    Ref<OperationQueue> queue;
    Ref<MQOperationController> hold;
    {
        std::lock_guard lock(bootstrapMutex_);
        queue = std::move(bootstrapQueue_);
        hold = std::move(bootstrapHold_);
    }
    beginNotifyingServices();
}

void MQOperationController::beginNotifyingServices() {
    Ref<MQServiceOperation> current;
    {
        std::lock_guard lock(currentServiceMutex_);
        shouldNotifyServices_ = true;
        current = currentService_;
    }
    if (current) current->bootstrapDidFinish();
}

void MQOperationController::loadService(const Ref<MQServiceOperation>& service) {
    Ref<MQServiceOperation> waiting;
    Ref<MQServiceOperation> running;
    {
        std::lock_guard next(nextServiceMutex_);
        waiting = std::move(nextService_);
        nextService_ = service;
        if (!waiting) {
            auto step = newInvocationOperation(&MQOperationController::loadNextService);
            {
                std::lock_guard current(currentServiceMutex_);
                // A current service that has ended is aborted all the same: it logs that it has
                // stopped already, and, finished, holds nothing up.
                if (currentService_) {
                    running = currentService_;
                    step->addDependency(running.get());
                }
            }
            serviceQueue_->addOperation(step);
        }
    }
    // The aborts tell delegates on the main thread: they run outside the slot locks, so that a
    // service step holding its own lock can still take them.
    if (waiting) waiting->abort();  // the step already queued for it starts the new one
    if (running) running->abort();
}

void MQOperationController::loadNextService() {
    Ref<MQServiceOperation> service;
    Ref<MQServiceOperation> finished;  // released after the slot locks: its delegate may call back in
    bool notify;
    {
        std::lock_guard next(nextServiceMutex_);
        std::lock_guard current(currentServiceMutex_);
        finished = std::exchange(currentService_, std::move(nextService_));
        service = currentService_;
        notify = shouldNotifyServices_;
    }
    if (!service) return;
    if (notify) service->bootstrapDidFinish();
    serviceQueue_->addOperation(service);
    // The release step holds the controller until the service has finished: it takes a reference
    // now and lets it go when it runs.
    Ref<MQOperationController> self(this);
    auto release = MQMessagingOperation::operationWithSelector(&Object::release, self.leak());
    release->addDependency(service.get());
    serviceQueue_->addOperation(release);
}

Ref<MQServiceOperation> MQOperationController::currentService() const {
    std::lock_guard lock(currentServiceMutex_);
    return currentService_;
}

Ref<MQServiceOperation> MQOperationController::nextService() const {
    std::lock_guard lock(nextServiceMutex_);
    return nextService_;
}

bool MQOperationController::shouldNotifyServices() const {
    std::lock_guard lock(currentServiceMutex_);
    return shouldNotifyServices_;
}

}  // namespace gw
