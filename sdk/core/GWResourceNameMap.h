#pragma once
// The XML element names a reader accepts, each with the resource class it becomes. Held by a service
// or a poller through GWPointer. Lookups are linear with exact comparison: a map holds a few dozen
// entries at most.

#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWResourceNameMap : public GWSmartObject {
public:
    struct ResourceDescription {
        std::string name;
        GWResourceClass resourceClass;
    };

    // Appends a pair; a name added twice is listed twice and the first one wins.
    void addResource(std::string name, GWResourceClass resourceClass);
    // The class of the first pair named exactly `name`; empty when none.
    GWResourceClass getTypeNamed(const std::string& name) const;
    const std::vector<ResourceDescription>& descriptions() const { return mDescriptions; }

private:
    std::vector<ResourceDescription> mDescriptions;  // insertion order
};

}  // namespace gw
