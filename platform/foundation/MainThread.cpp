#include "platform/foundation/MainThread.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace gw {
namespace {

// The rendezvous of one call. The posted task owns a Release: when the task is destroyed, whether it
// ran or its loop was dropped with it unrun (a test replacing the main loop), the waiting thread is
// let go, so that it never waits for a call that cannot come any more.
struct Call {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
};

struct Release {
    std::shared_ptr<Call> call;
    explicit Release(std::shared_ptr<Call> c) : call(std::move(c)) {}
    Release(const Release&) = delete;
    Release& operator=(const Release&) = delete;
    ~Release() {
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->cv.notify_all();
    }
};

}  // namespace

void performOnMainAndWait(const std::function<void()>& fn) {
    if (RunLoop::isMainThread()) {
        fn();
        return;
    }
    auto call = std::make_shared<Call>();
    auto release = std::make_shared<Release>(call);
    RunLoop::main().post([release, &fn]() mutable {
        try {
            fn();
        } catch (...) {
            release->call->error = std::current_exception();
        }
        release.reset();
    });
    release.reset();
    std::unique_lock lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done; });
    if (call->error) std::rethrow_exception(call->error);
}

}  // namespace gw
