#include "platform/foundation/MainThread.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace gw {

void performOnMainAndWait(const std::function<void()>& fn) {
    if (RunLoop::isMainThread()) {
        fn();
        return;
    }
    struct Call {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        std::exception_ptr error;
    };
    auto call = std::make_shared<Call>();
    RunLoop::main().post([call, &fn] {
        try {
            fn();
        } catch (...) {
            call->error = std::current_exception();
        }
        std::lock_guard lock(call->mutex);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done; });
    if (call->error) std::rethrow_exception(call->error);
}

}  // namespace gw
