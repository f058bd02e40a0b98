#pragma once
// The base of every object the server sends: its server id and its class. Reading resources from
// replies builds on this.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace gw {

// A resource class, named as the class registry knows it ("GWUser"); compared exactly.
using GWResourceClass = std::string;

class GWResource : public Object {
public:
    GWResource() = default;
    // A resource with the server id `resourceId`.
    explicit GWResource(std::string resourceId) : mResourceId(std::move(resourceId)) {}

    // The server's id; nullopt until set.
    const std::optional<std::string>& resourceId() const { return mResourceId; }
    void setResourceId(std::optional<std::string> resourceId) { mResourceId = std::move(resourceId); }

    // The id as an unsigned 64-bit number: 0 when absent or not a whole decimal number that fits.
    uint64_t numericResourceId() const;

private:
    std::optional<std::string> mResourceId;
};

}  // namespace gw
