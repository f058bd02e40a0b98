#pragma once
// The pages of other areas that this area's lists open, made by loader name with their parameters
// passed by setter: a game's profile ("GameProfile", setter "clientApplicationId") and a game's
// description for buying it ("ApplicationDescription", setters "resourceId" and
// "appBannerPlacement"). Null when no page of that name is built into the program.

#include <string>

#include "platform/ui/ViewController.h"

namespace gw {

class GWDiscoveryPageLinks {
public:
    static Ref<ViewController> gameProfile(const std::string& clientApplicationId);
    static Ref<ViewController> applicationDescription(const std::string& applicationId, const std::string& placement);
};

}  // namespace gw
