#pragma once
// The pages of other areas that this area's lists open: a game's description for buying it
// ("ApplicationDescription", made by loader name with the setters "resourceId" and
// "appBannerPlacement"; null when no page of that name is built into the program). A game's profile
// opens through the shell's GWGameProfileLink.

#include <string>

#include "platform/ui/ViewController.h"

namespace gw {

class GWDiscoveryPageLinks {
public:
    static Ref<ViewController> applicationDescription(const std::string& applicationId, const std::string& placement);
};

}  // namespace gw
