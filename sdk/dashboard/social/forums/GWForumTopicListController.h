#pragma once
// The page "ForumTopicList": a game's forum topics, with the chat entry (a topic without an id) that
// opens the chat room selection. The game is the page's context game, else the running game.

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWForumTopicListController : public GWTableSequenceControllerHelper {
public:
    // Loads "ForumTopicList".
    static Ref<GWForumTopicListController> topicBrowser();

    // The topics come in one reply and have no paged operation: a reply that names further pages would
    // otherwise send the "load more" row to the base's paged hook, which stops the program.
    bool allowPagination() override { return false; }
    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    std::string getNoDataFoundMessage() override { return "There are no available discussions"; }
    std::optional<std::string> getTableHeaderControllerName() override { return std::nullopt; }
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWForumTopicListController"; }
};

}  // namespace gw
