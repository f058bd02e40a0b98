#pragma once
// One game's achievements ("AchievementList"): the player's, each with its progress, or side by side
// with the framed navigation's compared player. Whoever pushes the page calls
// postPushAchievementListController right after the push to choose the kind of row. Main thread only.

#include <optional>
#include <string>

#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWPlayedGame;
class GWUser;

class GWAchievementListController : public GWTableSequenceControllerHelper, public GWProfileFrame {
public:
    const std::string& applicationName() const { return mApplicationName; }
    void setApplicationName(std::string v) { mApplicationName = std::move(v); }
    const std::string& applicationId() const { return mApplicationId; }
    void setApplicationId(std::string v) { mApplicationId = std::move(v); }
    const std::string& applicationIconUrl() const { return mApplicationIconUrl; }
    void setApplicationIconUrl(std::string v) { mApplicationIconUrl = std::move(v); }
    bool doesUserHaveApplication() const { return mDoesUserHaveApplication; }
    void setDoesUserHaveApplication(bool v) { mDoesUserHaveApplication = v; }

    // Chooses the rows: the progression cell when there is no compared player (or it is the player),
    // else the comparison cell.
    void postPushAchievementListController();
    // The game of a played-games row: its name, id and icon, and whether the local player owns it.
    void populateContextualDataFromPlayedGame(GWPlayedGame* game);
    bool supportsComparison() const { return true; }
    // A friend picked for comparison: the list is loaded again (its row kind stays).
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;

    // The row kind chosen after the push (nothing before it).
    void populateResourceMap(GWResourceControllerMap* map) override;
    void onCellWasClicked(Object* resource, IndexPath path) override { (void)resource, (void)path; }
    std::optional<std::string> getLeadingCellControllerNameForSection(GWTableSectionDescription* section) override;
    void onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    std::string getNoDataFoundMessage() override;
    Object* getService() override;
    // The bar names the page, as the game's hub names its button.
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWAchievementListController"; }

private:
    GWUser* comparisonUser() const;

    std::string mApplicationName, mApplicationId, mApplicationIconUrl;
    bool mDoesUserHaveApplication = false;
    std::optional<std::string> mCellName;  // chosen by postPushAchievementListController
};

}  // namespace gw
