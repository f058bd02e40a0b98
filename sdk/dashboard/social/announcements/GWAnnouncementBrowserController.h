#pragma once
// The page "AnnouncementBrowser": a game's announcements. For the running game it lists what the SDK
// downloaded, remembers the newest announcement's date and marks them all read; for another game it
// asks the server for that game's recent announcements and marks nothing (a failure there is the
// base's to handle). When the running game's could not be had from the server, the empty page says so
// instead of saying there are none: the SDK's download had failed without a word, and "There are no
// announcements" told the player a failure as an answer.

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWAnnouncementBrowserController : public GWTableSequenceControllerHelper {
public:
    // Loads "AnnouncementBrowser".
    static Ref<GWAnnouncementBrowserController> announcementBrowser();

    bool shouldAlwaysRefreshWhenShown() override { return true; }
    std::string getNoDataFoundMessage() override;
    std::optional<std::string> getTableHeaderViewName() override { return std::nullopt; }
    // The announcements come as one list. A "load more" row would ask for a page that nothing here
    // fetches (there is no paged load) and stop the program.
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

    bool mUnreachable = false;  // the running game's announcements could not be had from the server
};

}  // namespace gw
