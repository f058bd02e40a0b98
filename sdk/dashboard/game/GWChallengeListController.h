#pragma once
// The challenges of one game ("ChallengeList"): the player's pending challenges (list type 0), the
// challenge types with the player's wins, losses and ties (2), and the history of one type (1). Two
// tabs switch between pending and types; a type opens its history, a challenge its detail page. With
// a compared player (the framed navigation's) every list is the one between the two players. Main
// thread only.

#include <optional>
#include <string>

#include "sdk/services/challenges/GWChallengeService.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"

namespace gw {

class GWUser;

class GWChallengeListController : public GWTableSequenceControllerHelper, public GWProfileFrame {
public:
    enum ListType { Pending = 0, History = 1, Types = 2 };

    int listType() const { return mListType; }
    void setListType(int type) { mListType = type; }
    const std::optional<std::string>& clientApplicationId() const { return mClientApplicationId; }
    void setClientApplicationId(std::optional<std::string> id) { mClientApplicationId = std::move(id); }
    GWChallengeDefinitionStats* challengeDefinitionStats() const { return mChallengeDefinitionStats.get(); }
    void setChallengeDefinitionStats(const Ref<GWChallengeDefinitionStats>& stats) { mChallengeDefinitionStats = stats; }

    // Tab callbacks.
    void onPendingSelected();
    void onHistorySelected();
    // The framed navigation changed its players: the list is loaded again.
    void profileUsersChanged(GWUser* user, GWUser* comparedToUser) override;
    bool supportsComparison() const { return true; }

    std::optional<std::string> getTableHeaderControllerName() override;
    void onTableHeaderCreated(Object* header) override;
    bool usePlainTableSectionHeaders() override { return true; }
    Ref<View> viewForHeaderInSection(TableView& table, int section) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    Object* getService() override;
    std::string getNoDataFoundMessage() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    // The bar names the page, as the game's hub names its button.
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "GWChallengeListController"; }

private:
    GWUser* comparisonUser() const;
    std::optional<std::string> comparisonUserId() const;

    int mListType = Pending;
    std::optional<std::string> mClientApplicationId;
    Ref<GWChallengeDefinitionStats> mChallengeDefinitionStats;  // retained; the type of list type 1
};

}  // namespace gw
