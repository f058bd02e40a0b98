#pragma once
// Which dashboard controller shows a resource class: an ordered table of (class, controller name).

#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWResourceControllerMap : public GWSmartObject {
public:
    // Appends a description; an earlier one for the same class keeps precedence.
    void addResource(const GWResourceClass& resourceClass, std::string controllerName);
    // The controller name of the first description of exactly `resourceClass` (no subclass match);
    // nullopt when none.
    std::optional<std::string> getControllerName(const GWResourceClass& resourceClass) const;

private:
    struct ResourceDescription {
        GWResourceClass resourceClass;
        std::string controllerName;
    };
    std::vector<ResourceDescription> mDescriptions;  // insertion order
};

}  // namespace gw
