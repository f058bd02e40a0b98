#pragma once
// What the dashboard's user lists read of a player: the name shown. The user class adopts it, so the
// dashboard framework shows players without depending on the services.

#include <string>

namespace gw {

class GWNamedUser {
public:
    virtual ~GWNamedUser() = default;
    virtual std::string userName() const = 0;
};

}  // namespace gw
