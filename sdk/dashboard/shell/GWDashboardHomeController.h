#pragma once
// The page the dashboard opens on when the build has no tabbed dashboard: the player's name, the
// game's and a "Close" button that closes the dashboard.

#include "platform/ui/Label.h"
#include "sdk/ui/navigation/GWViewController.h"

namespace gw {

class GWDashboardHomeController : public GWViewController {
public:
    GWDashboardHomeController();
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    Ref<Label> mPlayerLabel;
};

}  // namespace gw
