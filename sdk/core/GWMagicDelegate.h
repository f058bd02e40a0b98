#pragma once
// A stand-in for a delegate that may or may not implement an optional operation: the caller sends the
// operation through the proxy and then asks justResponded whether the real delegate handled it. An
// optional operation is one of a small interface class the delegate derives from when it implements
// it; a delegate of another kind is left alone and the call answers the result type's default.
//
// The proxy keeps its own count (1 after construction) and deletes itself when the count leaves 1 by
// release. The actual delegate is not retained: its owner clears it before the delegate goes away.
// Main thread only.

#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace gw {

class GWMagicDelegate {
public:
    GWMagicDelegate() = default;
    GWMagicDelegate(const GWMagicDelegate&) = delete;
    GWMagicDelegate& operator=(const GWMagicDelegate&) = delete;

    Object* actualDelegate() const { return mActualDelegate; }
    // `delegate` is not retained; null forwards nothing.
    void setActualDelegate(Object* delegate) { mActualDelegate = delegate; }
    // Whether the last send reached the actual delegate.
    bool justResponded() const { return mJustResponded; }

    void retain() { ++mRefCount; }
    // Drops one count; the last one deletes the proxy.
    void release() {
        if (mRefCount-- == 1) delete this;
    }
    unsigned retainCount() const { return mRefCount; }
    // Gives up one count at the end of the main run loop's current turn (where the platform's pool of
    // autoreleased objects is drained).
    void autorelease() {
        RunLoop::main().post([this] { release(); });
    }

    // Calls `operation` of interface I with `args` on the actual delegate when it is an I, and answers
    // its result; otherwise answers R's default (nothing for void) and calls nothing.
    template <typename I, typename R, typename... Params, typename... Args>
    R send(R (I::*operation)(Params...), Args&&... args) {
        mJustResponded = false;
        I* target = dynamic_cast<I*>(mActualDelegate);
        if (!target) {
            if constexpr (std::is_void_v<R>) {
                return;
            } else {
                return R{};
            }
        }
        mJustResponded = true;
        return (target->*operation)(std::forward<Args>(args)...);
    }

private:
    ~GWMagicDelegate() = default;

    Object* mActualDelegate = nullptr;  // not retained
    bool mJustResponded = false;
    unsigned mRefCount = 1;
};

}  // namespace gw
