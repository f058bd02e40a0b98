#pragma once
// The one installed instance of a host: what a lower layer asks of a higher one, which the higher
// layer installs at start-up. A host class derives from GWInstallable<itself> and so has install()
// and installed(); a host with built-in answers adds current(), the installed host or its built-in
// one (installedOr). The instance is not owned: the installer keeps it alive until it installs
// another or null. Main thread only.

namespace gw {

template <typename Host>
class GWInstallable {
public:
    // Makes `host` (not owned; null: none) the installed one.
    static void install(Host* host) { slot() = host; }
    // The installed host, or null.
    static Host* installed() { return slot(); }

protected:
    // The installed host, or `builtIn` when none is.
    static Host& installedOr(Host& builtIn) {
        Host* host = slot();
        return host ? *host : builtIn;
    }

private:
    static Host*& slot() {
        static Host* host = nullptr;
        return host;
    }
};

}  // namespace gw
