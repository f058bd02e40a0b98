#pragma once
// The page "AnnouncementBrowser": a game's announcements. For the running game it lists what the SDK
// downloaded, remembers the newest announcement's date and marks them all read; for another game it
// asks the server for that game's recent announcements and marks nothing. When the announcements could
// not be had from the server, the empty page says so instead of saying there are none.

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWAnnouncementBrowserController : public GWTableSequenceControllerHelper {
public:
    // Loads "AnnouncementBrowser".
    static Ref<GWAnnouncementBrowserController> announcementBrowser();

    bool shouldAlwaysRefreshWhenShown() override { return true; }
    std::string getNoDataFoundMessage() override;
    std::optional<std::string> getTableHeaderViewName() override { return std::nullopt; }
    bool allowPagination() override { return false; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWAnnouncementBrowserController"; }

private:
    // The id of the context game when it is another game than the running one.
    std::optional<std::string> otherGameId();
    // Another game's announcements could not be had: the page shows itself empty.
    void otherGameFailed(Object* failure);

    GWDelegate mOtherGameSuccess;  // the list's success delegate while another game's are asked for
    bool mUnreachable = false;     // the announcements shown could not be had from the server
};

}  // namespace gw
