#pragma once
// What the facade asks of the presence connection: the queue and piping choice a login reply gives,
// connecting after a login that asks for presence and around the application's foreground, and
// disconnecting when it goes to the background. The presence service installs itself with
// GWPresenceLink::install; until one is installed these calls change nothing (the facade still keeps
// the last queue and piping choice, so a later presence service can read them). Not retained. Main
// thread only.

#include <string>

namespace gw {

class GWPresenceLink {
public:
    virtual ~GWPresenceLink() = default;

    virtual void setPresenceQueue(const std::string& queue) = 0;
    virtual void setPipeHttpOverPresence(bool pipe) = 0;
    virtual void connect() = 0;
    virtual void disconnect() = 0;

    static void install(GWPresenceLink* link);
    // The installed presence service, or null.
    static GWPresenceLink* current();
};

}  // namespace gw
