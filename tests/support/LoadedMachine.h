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

// The guard (HttpGuardOptions) that the tests of the loopback servers' clients run the servers with. A
// server closes a connection that stays silent for a second before its request. A loaded machine can
// hold a test's main thread longer than that between opening a connection and writing the request
// into it (a dashboard built and laid out under the sanitizers, say), and the client would then meet a
// failure the test never made: a request answered with nothing, and the SDK's error page over the
// dashboard. Here a connection has kRealTimeBound; the servers' hostile-client tests keep the second.
inline server::HttpGuardOptions loopbackGuard() {
    server::HttpGuardOptions guard;
    guard.idleTimeout = std::chrono::seconds(static_cast<int>(kRealTimeBound));
    return guard;
}

// A loopback server's `options` with loopbackGuard().
template <class Options>
Options withLoopbackGuard(Options options = {}) {
    options.guard = loopbackGuard();
    return options;
}

}  // namespace gw::test
