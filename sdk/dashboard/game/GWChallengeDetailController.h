#pragma once
// One challenge ("ChallengeDetail"): its description in the header, the people who received it in the
// list, and, for a challenge the player received in this game and has not completed, a button that
// starts it in the game. Starting a one-shot challenge asks the player first; a challenge with game
// data starts once the data is downloaded and the question answered, in either order. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "sdk/dashboard/game/GWChallengeDetailFrame.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultButton.h"

namespace gw {

class GWChallengeDetailController;

// The header of the detail page: the challenge's frame and the start button (acceptChallenge on the
// page).
class GWChallengeDetailHeaderController : public ViewController, public GWTableControllerHeader, public GWCallbackable {
public:
    // Not retained: the page owns this header.
    void setChallengeDetailController(GWChallengeDetailController* page) { mChallengeDetailController = page; }
    void setChallengeToUser(GWChallengeToUser* challenge);

    GWChallengeDetailFrame* challengeDescriptionContainer() const { return mChallengeDescriptionContainer.get(); }
    GWDefaultButton* startChallengeButton() const { return mStartChallengeButton.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void resizeView(View* contentView) override;
    bool canReceiveCallbacksNow() const override { return true; }
    std::string className() const override { return "GWChallengeDetailHeaderController"; }

private:
    double bottomOfContent() const;

    GWChallengeDetailController* mChallengeDetailController = nullptr;  // not retained
    Ref<GWChallengeDetailFrame> mChallengeDescriptionContainer;
    Ref<GWDefaultButton> mStartChallengeButton;
};

class GWChallengeDetailController : public GWTableSequenceControllerHelper, public AlertViewDelegate {
public:
    ~GWChallengeDetailController() override;

    GWChallengeToUser* userChallenge() const { return mUserChallenge.get(); }
    const std::string& challengeId() const { return mChallengeId; }
    void setChallengeId(std::string id) { mChallengeId = std::move(id); }
    // "setChallengeId" with a string, for pages loaded by name with their parameters.
    bool performSetter(const std::string& selector, const Value& value) override;
    const std::optional<std::string>& clientApplicationId() const { return mClientApplicationId; }
    void setClientApplicationId(std::optional<std::string> id) { mClientApplicationId = std::move(id); }
    int list() const { return mList; }
    void setList(int list) { mList = list; }
    bool challengeCompleted() const { return mChallengeCompleted; }
    void setChallengeCompleted(bool completed) { mChallengeCompleted = completed; }
    AlertView* oneShotAlertView() const { return mOneShotAlertView.get(); }
    // The challenge's game data has been downloaded and waits for the start.
    bool hasChallengeData() const { return mChallengeData.has_value(); }

    // The start button.
    void acceptChallenge(Control* sender);
    void startChallenge();

    std::optional<std::string> getTableHeaderControllerName() override { return "ChallengeDetailHeader"; }
    void onTableHeaderCreated(Object* header) override;
    bool usePlainTableSectionHeaders() override { return true; }
    bool canReceiveCallbacksNow() const override { return true; }
    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    void onResourcesDownloaded(GWPaginatedSeries* series) override;
    std::string getNoDataFoundMessage() override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    void alertViewWillDismissWithButtonIndex(AlertView& alert, int index) override;
    std::string className() const override { return "GWChallengeDetailController"; }

    void _challengeDataDownloaded(Object* response);
    void _challengeDataDownloadFailed(Object* response);

private:
    bool usesChallengeData() const;

    Ref<GWChallengeToUser> mUserChallenge;  // retained
    std::string mChallengeId;
    std::optional<std::string> mClientApplicationId;
    int mList = 0;
    bool mChallengeCompleted = false;
    Ref<AlertView> mOneShotAlertView;                       // owned while shown
    std::optional<std::vector<uint8_t>> mChallengeData;     // owned: the downloaded data until the start
};

}  // namespace gw
