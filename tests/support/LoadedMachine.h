#pragma once
// What tests allow for a loaded machine (other builds running, the sanitizers' slowness) where they
// meet real time: a test's result never depends on the load.

#include <chrono>

#include "server/http/HttpGuardOptions.h"

namespace gw::test {

// How long a test waits in real time for what its virtual clock does not drive (a web process, a
// server's thread, a child program): a bound for a loaded machine, not a measure. A test that passes
// waits only as long as the event takes.
inline constexpr double kRealTimeBound = 60;

// The guard (HttpGuardOptions) that tests run the loopback servers with: every bound in time is
// kRealTimeBound. The servers' own bounds are seconds (a second of silence before a request, ten for a
// whole request, five for a reply left unread), and a loaded machine can hold a test's thread longer
// than that between opening a connection and writing into it, or while a client reads a reply: the
// test would then meet a failure it never made (a request answered with nothing, a reply cut off). A
// test that checks one of these bounds sets that one short, and waits for the event it causes for
// kRealTimeBound at most.
inline server::HttpGuardOptions loopbackGuard() {
    const std::chrono::seconds bound{static_cast<int>(kRealTimeBound)};
    server::HttpGuardOptions guard;
    guard.requestDeadline = bound;
    guard.idleTimeout = bound;
    guard.writeTimeout = bound;
    guard.stallTime = bound;
    guard.lingerTime = bound;
    return guard;
}

// loopbackGuard() with a test's own bounds set by `change` (those the test checks).
template <class Change>
server::HttpGuardOptions loopbackGuard(Change change) {
    server::HttpGuardOptions guard = loopbackGuard();
    change(guard);
    return guard;
}

// A loopback server's `options` with loopbackGuard().
template <class Options>
Options withLoopbackGuard(Options options = {}) {
    options.guard = loopbackGuard();
    return options;
}

}  // namespace gw::test
