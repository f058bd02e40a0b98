#pragma once
// The name of the player's own message queue on the presence server ("presence_queue"), as the REST
// server hands it out.

#include <string>

#include "sdk/core/GWResource.h"

namespace gw {

class GWPresenceQueue : public GWResource {
public:
    std::string className() const override { return "GWPresenceQueue"; }
    std::string getResourceName() const override { return "presence_queue"; }
    GWServiceClass getService() const override { return "GWPresenceService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;

    const std::string& name() const { return mName; }
    void setName(const std::string& name) { mName = name; }

private:
    std::string mName;
};

}  // namespace gw
