#pragma once
// Calls carried to the main thread and waited for.

#include <functional>

namespace gw {

// Runs `fn` on the main thread: in place when called there, else posted to the main run loop while
// the calling thread waits until it has run. The main thread must be serving its loop (or come
// back to it) for a waiting thread to go on; when the main loop is dropped with the call unrun (a
// test replacing it), the caller goes on without it. An exception thrown by `fn` is rethrown to the
// caller.
void performOnMainAndWait(const std::function<void()>& fn);

}  // namespace gw
