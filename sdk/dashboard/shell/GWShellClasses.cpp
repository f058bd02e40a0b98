#include "sdk/dashboard/shell/GWShellClasses.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "sdk/dashboard/shell/GWBannerFrame.h"
#include "sdk/dashboard/shell/GWContentFrameView.h"
#include "sdk/dashboard/shell/GWDashboardHomeController.h"
#include "sdk/dashboard/shell/GWDefaultLeadingCell.h"
#include "sdk/dashboard/shell/GWFriendPickerController.h"
#include "sdk/dashboard/shell/GWMustBeOnlineErrorController.h"
#include "sdk/dashboard/shell/GWPlainTableHeaderController.h"
#include "sdk/dashboard/shell/GWPlayerBannerCell.h"
#include "sdk/dashboard/shell/GWProfileComparisonUser.h"
#include "sdk/dashboard/shell/GWShowMessageAndReturnController.h"
#include "sdk/dashboard/shell/GWTrailingCells.h"
#include "sdk/dashboard/shell/GWRootController.h"
#include "sdk/ui/loader/GWDashboardClasses.h"

namespace gw {
namespace {

template <typename T>
void add(const char* name) {
    ClassRegistry::registerClass(name, [] { return Ref<Object>(make<T>()); });
}

}  // namespace

void registerDashboardShellClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerDashboardClasses();
        add<GWRootController>("GWRootController");
        add<GWContentFrameView>("GWContentFrameView");
        add<GWBannerFrame>("GWBannerFrame");
        add<GWDashboardHomeController>("GWDashboardHomeController");
        add<GWMustBeOnlineErrorController>("GWMustBeOnlineErrorController");
        add<GWShowMessageAndReturnController>("GWShowMessageAndReturnController");
        add<GWPlayerBannerCell>("GWPlayerBannerCell");
        add<GWFriendPickerController>("GWFriendPickerController");
        add<GWDefaultLeadingCell>("GWDefaultLeadingCell");
        add<GWPlainMessageTrailingCell>("GWPlainMessageTrailingCell");
        add<GWTrailingViewAllCell>("GWTrailingViewAllCell");
        add<GWPlainTableHeaderController>("GWPlainTableHeaderController");
        add<GWProfileComparisonUser>("GWProfileComparisonUser");
    });
}

}  // namespace gw
