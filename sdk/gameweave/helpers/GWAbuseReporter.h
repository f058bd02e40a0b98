#pragma once
// Flags a player, a forum thread or a forum post as abusive: asks the player to confirm in an action
// sheet over the SDK's root controller, then posts the report to "users/<reported player's id>/
// abuse_flags.xml" with "abuse_flag[abuse_type]" ("chat" for a player, "forum" for a forum item) and,
// for a forum item, "abuse_flag[flaggable_id]" and "abuse_flag[flaggable_type]" ("Discussion" or
// "Post"). The calling page is covered by its loading screen while the report goes (when it adopts
// GWLoadingScreenPage).
//
//   GWAbuseReporter::reportAbuseByUser(userId, page);
//
// A reporter keeps itself alive from its class operation until it has finished: the sheet was
// cancelled, the report was answered, or there was nothing to ask (no player id, no page, no root
// controller to show the sheet over, no server to send to). Main thread only.

#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "sdk/kernel/GWCallbackable.h"

namespace gw {

class GWAbuseReporter : public Object, public GWCallbackable, public ActionSheetDelegate {
public:
    enum AbuseType { kAbuseTypeUser = 0, kAbuseTypeForum = 1 };
    static constexpr const char* kConfirmTitle = "Are you sure you want to submit an abuse report?";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kReportTitle = "Yes, Report";

    // `page` (may be null: nothing is reported) is retained until the reporter finishes.
    static void reportAbuseByUser(const std::string& userId, ViewController* page);
    static void reportAbuseByUserForumThread(const std::string& userId, const std::string& threadId, ViewController* page);
    static void reportAbuseByUserForumPost(const std::string& userId, const std::string& postId, ViewController* page);

    GWAbuseReporter(const std::string& userId, int abuseType, ViewController* page);

    // Shows the confirmation, or finishes at once when there is nothing to ask.
    void report();
    // The sheet's answer: button 0 ("Yes, Report") posts the report, any other finishes.
    void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int index) override;
    void _reportSuccess(Object* result);
    void _reportFailed(Object* result);
    // Hides the page's loading screen when the report went, then lets the reporter go.
    void _reportFinished();

    bool canReceiveCallbacksNow() const override { return true; }

    // The name the server knows an abuse type by: "chat" or "forum".
    static const char* abuseTypeName(int abuseType);
    // The reporters alive now (waiting for the player or the server).
    static size_t reportersAlive();

    int abuseType() const { return mAbuseType; }
    const std::string& flaggableId() const { return mFlaggableId; }
    void setFlaggableId(std::string id) { mFlaggableId = std::move(id); }
    const std::string& flaggableType() const { return mFlaggableType; }
    void setFlaggableType(std::string type) { mFlaggableType = std::move(type); }
    bool reported() const { return mReported; }
    const std::string& userId() const { return mUserId; }
    ViewController* viewController() const { return mViewController.get(); }

    std::string className() const override { return "GWAbuseReporter"; }

private:
    static void start(const Ref<GWAbuseReporter>& reporter);
    void postReport();

    int mAbuseType;
    std::string mFlaggableId;
    std::string mFlaggableType;
    bool mReported = false;
    std::string mUserId;
    Ref<ViewController> mViewController;
    bool mFinished = false;
};

}  // namespace gw
