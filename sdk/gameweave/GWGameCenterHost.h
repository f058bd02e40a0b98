#pragma once
// What the facade asks of the Game Center bridge: make its state object when Game Center is in use
// (after the SDK's login, or when the player declined the SDK) and release it at shutdown. The bridge
// installs itself with GWGameCenterHost::install; until one is installed, starting Game Center does
// nothing and releasing it does nothing. Not retained: the installer keeps it alive until it installs
// another or null. Main thread only.

namespace gw {

class GWGameCenterHost {
public:
    virtual ~GWGameCenterHost() = default;

    // Game Center is in use and the SDK asks for it: create the state object and log in.
    virtual void createGameCenter() = 0;
    // Shutdown: release the state object.
    virtual void releaseGameCenter() = 0;

    static void install(GWGameCenterHost* link);
    // The installed bridge, or null.
    static GWGameCenterHost* current();
};

}  // namespace gw
