#pragma once
// The scheduler behind the facade: it runs the bootstrap (static page, then the launch exchange) on
// a queue of its own and keeps the rule that at most one service runs and at most one waits. A
// service asked for while another runs aborts the running one and starts when it has finished; a
// third asked for before then takes the waiting one's place, and that one is aborted unstarted.
//
// Two process-wide values are guarded by the class lock: the one overlay view (made by the first
// preload, dropped by reset) and the controller in use, which is not owned: it lives while the
// bootstrap or a service holds it, and the global clears itself when the last holder lets go.
// Lock order: the class lock, then nextServiceMutex, then currentServiceMutex.

#include <mutex>

#include "platform/foundation/OperationQueue.h"
#include "promo/ops/MQMessagingOperation.h"
#include "promo/ops/MQOperationData.h"
#include "promo/service/MQServiceOperation.h"
#include "promo/view/MQWebView.h"

namespace gw {

class MQOperationController : public Object {
public:
    // The preload: makes the view on first use, and a bootstrapping controller unless the view
    // already holds equal data and a controller is alive. Main thread.
    static Ref<MQOperationController> controllerWithData(const Ref<MQOperationData>& data);
    // The controller in use, or a fresh one that notifies services at once. Before any preload or
    // after reset it fails the assertion "Marquee must be preloaded before it can be used.".
    static Ref<MQOperationController> currentController();
    // Drops the view and the controller in use.
    static void reset();
    // The one overlay view; null before the first preload.
    static Ref<MQWebView> sharedView();

    explicit MQOperationController(MQWebView* view);
    ~MQOperationController() override;

    MQWebView* view() const { return view_.get(); }

    // Queues the static page and, after it, the launch exchange.
    void bootstrap();
    void staticHtmlDidFinish();
    void bootstrapDidFinish();
    // From now on services begin as soon as they run.
    void beginNotifyingServices();
    // Puts `service` into the waiting slot (aborting whatever it replaces) and schedules it.
    void loadService(const Ref<MQServiceOperation>& service);
    // Makes the waiting service current and queues it; runs once the previous one has finished.
    void loadNextService();

    // A messaging operation that calls `member` on this controller on the queue's thread, after
    // `dependency` (may be null) has finished. The operation holds the controller.
    Ref<MQMessagingOperation> newInvocationOperation(void (MQOperationController::*member)(),
                                                     Operation* dependency = nullptr);

    Ref<MQServiceOperation> currentService() const;
    Ref<MQServiceOperation> nextService() const;
    bool shouldNotifyServices() const;

private:
    Ref<MQWebView> view_;
    Ref<OperationQueue> serviceQueue_;
    mutable std::mutex bootstrapMutex_;  // guards bootstrapQueue_
    Ref<OperationQueue> bootstrapQueue_;
    Ref<MQOperationController> bootstrapHold_;  // the controller's hold on itself while it bootstraps

    mutable std::mutex nextServiceMutex_;     // guards nextService_
    Ref<MQServiceOperation> nextService_;
    mutable std::mutex currentServiceMutex_;  // guards currentService_ and shouldNotifyServices_
    Ref<MQServiceOperation> currentService_;
    bool shouldNotifyServices_ = false;
};

}  // namespace gw
