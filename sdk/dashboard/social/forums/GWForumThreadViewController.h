#pragma once
// The page "ForumThreadView": the posts of one thread, page by page, under a leading row whose button
// adds the thread to the player's conversations or takes it out; a reply button (not for locked
// threads) opens the reply form; a tap on a post opens its author's profile, ready to report the post.

#include "platform/ui/Button.h"
#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/community/GWForumTopic.h"
#include "sdk/services/community/GWForumThread.h"

namespace gw {

// The leading row of a thread page ("ForumSubscribeButton"): one wide button.
class GWForumSubscribeButtonCell : public GWTableCellHelper {
public:
    GWForumSubscribeButtonCell();
    bool hasConstantHeight() const override { return true; }
    Button* subscribeButton() const { return mButton.get(); }
    std::string className() const override { return "GWForumSubscribeButtonCell"; }

private:
    Ref<Button> mButton;
};

class GWForumThreadViewController : public GWTableSequenceControllerHelper {
public:
    // Loads "ForumThreadView" for `thread` in `topic`.
    static Ref<GWForumThreadViewController> threadView(const Ref<GWForumThread>& thread, const Ref<GWForumTopic>& topic);

    GWForumThread* thread() const { return mThread.get(); }
    // Takes `thread` (retained; null: none), titles the page after it and updates the subscribe button.
    void setThread(Ref<GWForumThread> thread);
    GWForumTopic* topic() const { return mTopic.get(); }
    void setTopic(Ref<GWForumTopic> topic) { mTopic = std::move(topic); }
    bool hideSubscribeAndReplyButtons() const { return mHideSubscribeAndReplyButtons; }
    void setHideSubscribeAndReplyButtons(bool hide) { mHideSubscribeAndReplyButtons = hide; }
    Button* subscribeButton() const { return mSubscribeButton.get(); }
    // Retains `button` and shows the subscription state on it.
    void setSubscribeButton(Ref<Button> button);

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    std::string getNoDataFoundMessage() override { return "There are no available posts"; }
    bool shouldAlwaysRefreshWhenShown() override { return false; }
    std::optional<std::string> getLeadingCellControllerNameForSection(GWTableSectionDescription* section) override;
    void onLeadingCellWasLoaded(TableViewCell* cell, GWTableSectionDescription* section) override;
    // Whether the row at `path` is the section's last object.
    virtual bool shouldEnableNextButtonWithSection(GWTableSectionDescription* section, IndexPath path);
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;

    // The reply button: refuses a locked thread with an alert, else opens the reply form.
    void _reply();
    // The subscribe button: asks the server to subscribe or unsubscribe; flips the state on success.
    void _subscribe();
    void _subscribeSuccess(Object* reply);
    void _subscribeFailure(Object* failure);
    std::string className() const override { return "GWForumThreadViewController"; }

protected:
    void setSubscribeButtonForSubscriptionStatus();

    Ref<GWForumThread> mThread;  // retained
    Ref<GWForumTopic> mTopic;    // retained
    Ref<Button> mSubscribeButton;
    bool mHideSubscribeAndReplyButtons = false;
};

}  // namespace gw
