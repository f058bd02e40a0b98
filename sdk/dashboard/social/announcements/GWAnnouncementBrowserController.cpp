/*
 * Shows one game's announcements and picks their source by which game the page is about.
 * otherGameId() makes that choice, and both the fetch and the handling of its result ask it again,
 * so they agree as long as the context game stays the same. The fetch also records whether an
 * empty list would mean a failed download, and getNoDataFoundMessage() later turns that flag into
 * words. A tapped row opens the announcement's detail page.
 */
#include "sdk/dashboard/social/announcements/GWAnnouncementBrowserController.h"

#include "sdk/dashboard/social/announcements/GWAnnouncementDetailController.h"
#include "sdk/gameweave/GameweaveUserOptions.h"
#include "sdk/services/community/GWAnnouncement.h"
#include "sdk/services/community/GWAnnouncementService.h"
#include "sdk/services/GWGameProfilePageInfo.h"

namespace gw {

Ref<GWAnnouncementBrowserController> GWAnnouncementBrowserController::announcementBrowser() {
    return dynamicRefCast<GWAnnouncementBrowserController>(GWControllerLoader::load("AnnouncementBrowser", nullptr));
}

Object* GWAnnouncementBrowserController::getService() { return GWAnnouncementService::sharedInstance(); }

void GWAnnouncementBrowserController::populateResourceMap(GWResourceControllerMap* map) {
    map->addResource("GWAnnouncement", "ForumThread");
}

std::optional<std::string> GWAnnouncementBrowserController::otherGameId() {
    auto* game = getPageContextGame();
    // The id is tested for presence before it is dereferenced. No game, a game without an id and
    // the running game itself all give nullopt, which the callers take to mean the running game.
    if (!game || !game->resourceId() || *game->resourceId() == GameweaveUserOptions::clientApplicationId())
        return std::nullopt;
    return game->resourceId();
}

std::string GWAnnouncementBrowserController::getNoDataFoundMessage() {
    if (mUnreachable) return "The server could not be reached. The announcements will show here once it can be.";
    return "There are no announcements";
}

void GWAnnouncementBrowserController::doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) {
    // Cleared before the early return below, so a failure noted for the running game cannot change
    // the empty message of another game's list.
    mUnreachable = false;
    if (auto other = otherGameId()) return GWAnnouncementService::recentAnnouncementsForApplication(*other, success, failure);
    GWAnnouncementService* service = GWAnnouncementService::sharedInstance();
    if (!service) return failure.invoke();
    // The running game's are what the SDK downloaded: none kept after a failed download is no news.
    mUnreachable = !service->announcements() && service->lastDownloadFailed();
    service->getIndexOnSuccess(success, failure);
}

void GWAnnouncementBrowserController::onResourcesDownloaded(GWPaginatedSeries* series) {
    GWTableSequenceControllerHelper::onResourcesDownloaded(series);
    if (otherGameId()) return;
    if (series && series->count()) {
        std::optional<Date> latest;
        // The scan relies on no order in the list and skips undated entries: dates of 100, 300 and
        // 200 seconds leave 300.
        for (const Ref<Object>& o : series->objects())
            if (auto* announcement = dynamic_cast<GWAnnouncement*>(o.get()))
                if (const std::optional<Date> date = announcement->date();
                    date && (!latest || date->secondsSince1970 > latest->secondsSince1970))
                    latest = date;
        if (latest) GameweaveUserOptions::setLastAnnouncementDateForLocalUser(*latest);
    }
    // Reached for a null or empty series too; only another game's list returns before this.
    GWAnnouncementService::markAllAnnouncementsAsRead();
}

void GWAnnouncementBrowserController::onCellWasClicked(Object* resource, IndexPath) {
    auto* announcement = dynamic_cast<GWAnnouncement*>(resource);
    if (!announcement || !navigationController()) return;
    navigationController()->pushViewController(GWAnnouncementDetailController::announcementDetail(Ref<GWAnnouncement>(announcement)),
                                               true);
}

void GWAnnouncementBrowserController::viewWillAppear(bool animated) {
    setTitle("Announcements");
    GWTableSequenceControllerHelper::viewWillAppear(animated);
}

}  // namespace gw
