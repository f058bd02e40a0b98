#pragma once
// Sending a challenge to chosen friends ("SendChallenge"): the player's friends who play the game, any
// number of whom the player ticks, and one challenge posted to all of them with the game's data. The
// header is either the send header (a new challenge: the definition, the game's wording and a
// personal message) or the completed header (a result the player answers: the challenge, and a
// button that sends the result back, plays again or closes). The page stands alone in a framed
// navigation of its own with a close button (`displaySendChallengeModal`,
// `displayChallengeCompletedModal`, which the services call through their host).
//
// A failed send keeps the ticked friends, so the player can send again. Main thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "sdk/dashboard/shell/GWFramedPageProtocols.h"
#include "sdk/services/GWUser.h"
#include "sdk/services/challenges/GWChallengeToUser.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/ui/widgets/GWDefaultTextField.h"

namespace gw {

class TextField;

class GWSendChallengeController : public GWTableSequenceControllerHelper, public GWFramedNavigationControllerBehavior {
public:
    using Bytes = std::vector<uint8_t>;
    // The message fields' placeholder, sent when the player writes nothing.
    static constexpr const char* kDefaultUserMessage = "Think you can beat this?";

    // Presents the page titled "Challenge Friends" for a new challenge of definition `definitionId`.
    static void displaySendChallengeModal(const std::string& definitionId, const std::string& text, const std::optional<Bytes>& data);
    // Presents the answer to the player's result on `challenge` (already marked by the service): a
    // won multi-attempt challenge gets the page titled "Challenge Result", sending `resultData` back
    // worded `reChallengeDescription`; any other result the completed header alone.
    static void displayChallengeCompletedModal(GWChallengeToUser* challenge, const std::optional<Bytes>& resultData,
                                               const std::string& reChallengeDescription);
    // Makes the two operations above the services' challenge pages (done by registerGamePageClasses).
    static void install();

    const std::string& challengeDefinitionId() const { return mChallengeDefinitionId; }
    void setChallengeDefinitionId(std::string id) { mChallengeDefinitionId = std::move(id); }
    const std::string& challengeText() const { return mChallengeText; }
    void setChallengeText(std::string text) { mChallengeText = std::move(text); }
    const std::string& hiddenText() const { return mHiddenText; }
    void setHiddenText(std::string text) { mHiddenText = std::move(text); }
    const std::optional<Bytes>& challengeData() const { return mChallengeData; }
    void setChallengeData(std::optional<Bytes> data) { mChallengeData = std::move(data); }
    const std::optional<Bytes>& resultData() const { return mResultData; }
    void setResultData(std::optional<Bytes> data) { mResultData = std::move(data); }
    GWChallengeToUser* userChallenge() const { return mUserChallenge.get(); }
    void setUserChallenge(Ref<GWChallengeToUser> challenge) { mUserChallenge = std::move(challenge); }
    bool isCompleted() const { return mIsCompleted; }
    void setIsCompleted(bool completed) { mIsCompleted = completed; }
    // The ticked friends, in tick order.
    const std::vector<Ref<GWUser>>& selectedUsers() const { return mSelectedUsers; }

    // Ticks `user` when listed and not ticked, else unticks; nothing when the list does not hold them.
    void toggleSelectionOfUser(GWUser* user);
    // The field's text, or its placeholder when it is empty.
    static std::string getUserMessage(const TextField* field);
    // Posts the challenge to the ticked friends (the send header's button), or the result back
    // (the completed header's "Send Result As Challenge").
    void submitChallenge();
    void submitChallengeBack();
    // Closes the dashboard, then tells the game the screen closed.
    void cancel();
    // Closes the dashboard, then tells the game the send screen, or the result screen when
    // `answering`, closed (what the page and both headers do when closed).
    static void closeScreen(bool answering);
    // A personal-message field of the headers, with the placeholder sent when it stays empty.
    static Ref<GWDefaultTextField> makeUserMessageField(const Rect& frame);
    // Closes the dashboard and tells the game the player plays the challenge again.
    void tryChallengeAgain();

    // Every refresh after the first load waits kRefreshStall seconds behind the loading screen.
    static constexpr double kRefreshStall = 5.0;
    bool stallNextRefresh() const { return mStallNextRefresh; }

    void challengeSubmittedSuccess(Object*);
    void challengeSubmittedFailure(Object*);

    std::optional<std::string> getTableHeaderControllerName() override;
    void onTableHeaderCreated(Object* header) override;
    bool usePlainTableSectionHeaders() override { return true; }
    bool canReceiveCallbacksNow() const override { return true; }
    bool shouldShowNavBar() override { return true; }
    Object* getService() override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void onSectionsCreated(const std::optional<Sections>& sections) override;
    std::string getNoDataFoundMessage() override;
    Ref<ViewController> getNoDataFoundViewController() override;
    void onCell(GWTableCellHelper* cell, Object* resource) override;
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void refreshData() override;
    std::string className() const override { return "GWSendChallengeController"; }
    ~GWSendChallengeController() override;

private:
    void post(const std::optional<Bytes>& data, const std::optional<std::string>& inResponseTo);
    bool isSelected(const GWUser* user) const;
    TextField* headerMessageField() const;

    std::string mChallengeDefinitionId, mChallengeText, mHiddenText;
    std::optional<Bytes> mChallengeData, mResultData;
    std::vector<Ref<GWUser>> mSelectedUsers;
    Ref<GWChallengeToUser> mUserChallenge;  // the challenge being answered
    bool mIsCompleted = false;
    bool mStallNextRefresh = false;  // set by the first index action, and kept
    Ref<Timer> mStallTimer;          // the held-back refresh
};

}  // namespace gw
