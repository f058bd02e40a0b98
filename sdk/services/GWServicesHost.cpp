#include "sdk/services/GWServicesHost.h"

#include "sdk/services/GWUser.h"

namespace gw {

namespace {
GWServicesHost* gInstalled = nullptr;
}  // namespace

void GWServicesHost::install(GWServicesHost* host) { gInstalled = host; }

GWServicesHost& GWServicesHost::current() {
    static GWServicesHost builtIn;
    return gInstalled ? *gInstalled : builtIn;
}

Ref<GWUser> GWServicesHost::localUser() { return {}; }

std::string GWServicesHost::lastLoggedInUserId() { return GWUser::kInvalidUserId; }

}  // namespace gw
