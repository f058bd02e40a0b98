#pragma once
// The page "ServerMaintenanceNotice": the server's word that it is down for maintenance (a 450
// reply), titled "Maintenance", with no way back. Made by the facade when a request meets the notice.

#include <cstdint>
#include <vector>

#include "sdk/ui/navigation/GWDeadEndErrorController.h"

namespace gw {

class GWServerMaintenanceNoticeController : public GWDeadEndErrorController {
public:
    // The page showing the text of the reply's element "server_interruption_notice" (empty when the
    // reply is no XML or lacks it); null when the page cannot be made.
    static Ref<GWServerMaintenanceNoticeController> maintenanceControllerWithHtmlData(const std::vector<uint8_t>& data);

    void viewWillAppear(bool animated) override;
};

}  // namespace gw
