/*
 * Builds the maintenance page from the server's reply, taking its words from one XML element, and
 * sets its title, font and hidden back button whenever it is about to appear.
 */
#include "sdk/ui/navigation/GWServerMaintenanceNoticeController.h"

#include "platform/ui/Font.h"
#include "sdk/kernel/xml/GWXmlDocument.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<GWServerMaintenanceNoticeController> GWServerMaintenanceNoticeController::maintenanceControllerWithHtmlData(
    const std::vector<uint8_t>& data) {
    Ref<GWServerMaintenanceNoticeController> page =
        dynamicRefCast<GWServerMaintenanceNoticeController>(GWControllerLoader::load("ServerMaintenanceNotice", nullptr));
    // Null means that no page was loaded or that it was of another class.
    if (!page) return nullptr;
    Ref<GWXmlDocument> document = GWXmlDocument::xmlDocumentWithData(data);
    page->setMessage(document ? document->getElementValue("server_interruption_notice") : std::string());
    return page;
}

void GWServerMaintenanceNoticeController::viewWillAppear(bool animated) {
    GWDeadEndErrorController::viewWillAppear(animated);
    setHidesBackButton(true);
    setTitle("Maintenance");
    if (messageView()) messageView()->setFont(Font::system(14));
}

}  // namespace gw
