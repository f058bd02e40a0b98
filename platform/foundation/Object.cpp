#include "platform/foundation/Object.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TypeName.h"

namespace gw {

Object::~Object() = default;

std::string Object::className() const { return typeName(typeid(*this)); }

// Ending on the main thread ---------------------------------------------------------------------------

namespace {

// Last references of objects that end on the main thread, handed over by another thread while the main
// loop was closing: each is held here, the object alive and reachable, until the main thread next ends
// such an object. Never destroyed, so that what is parked at the process's end stays reachable.
std::mutex gParkedMutex;
std::vector<const Object*>& parkedReferences() {
    static auto* parked = new std::vector<const Object*>;
    return *parked;
}
std::atomic<bool> gAnyParked{false};

void parkLastReference(const Object* object) {
    std::lock_guard lock(gParkedMutex);
    parkedReferences().push_back(object);
    gAnyParked.store(true, std::memory_order_release);
}

void releaseParkedReferences() {
    if (!gAnyParked.load(std::memory_order_acquire)) return;
    std::vector<const Object*> parked;
    {
        std::lock_guard lock(gParkedMutex);
        parked.swap(parkedReferences());
        gAnyParked.store(false, std::memory_order_relaxed);
    }
    for (const Object* object : parked) object->release();
}

// Hands the caller's last reference to the main loop. The hand-over owns it: run there, or dropped there
// by a closing loop, it releases it on the main thread; dropped on this thread by a closing loop that
// refused it, it parks it.
void handOverToMainThread(const Object* object) {
    std::shared_ptr<const Object> reference(object, [](const Object* o) {
        if (RunLoop::isMainThread()) {
            o->release();
        } else {
            parkLastReference(o);
        }
    });
    RunLoop::main().post([reference = std::move(reference)]() mutable { reference.reset(); });
}

}  // namespace

void Object::releaseEndingOnMainThread() const noexcept {
    const bool onMainThread = RunLoop::isMainThread();
    int n = refs_.load(std::memory_order_relaxed);
    for (;;) {
        if (n == 1 && !onMainThread) {
            handOverToMainThread(this);
            return;
        }
        if (refs_.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel, std::memory_order_relaxed)) break;
    }
    if (n != 1) return;
    releaseParkedReferences();
    delete this;
}

}  // namespace gw
