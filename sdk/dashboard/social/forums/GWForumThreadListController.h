#pragma once
// The page "ForumThreadList": the threads of one topic, page by page, with a compose button that
// opens the new-thread form; the list reloads when it is shown again after posting.

#include "sdk/ui/tables/GWTableSequenceControllerHelper.h"
#include "sdk/services/community/GWForumTopic.h"

namespace gw {

class GWForumThreadListController : public GWTableSequenceControllerHelper {
public:
    // Loads "ForumThreadList" for `topic`.
    static Ref<GWForumThreadListController> threadBrowser(const Ref<GWForumTopic>& topic);

    GWForumTopic* topic() const { return mTopic.get(); }
    void setTopic(Ref<GWForumTopic> topic) { mTopic = std::move(topic); }
    bool justPostedNewThread() const { return mJustPostedNewThread; }

    Object* getService() override;
    void doIndexActionOnSuccess(const GWDelegate& success, const GWDelegate& failure) override;
    void doIndexActionWithPage(int page, const GWDelegate& success, const GWDelegate& failure) override;
    void populateResourceMap(GWResourceControllerMap* map) override;
    bool usePlainTableSectionHeaders() override { return true; }
    std::string getNoDataFoundMessage() override { return "There are no discussions"; }
    bool shouldAlwaysRefreshWhenShown() override { return mJustPostedNewThread; }
    void onCellWasClicked(Object* resource, IndexPath path) override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The compose button: opens the new-thread form and reloads on return.
    void _post();
    std::string className() const override { return "GWForumThreadListController"; }

private:
    Ref<GWForumTopic> mTopic;  // retained
    bool mJustPostedNewThread = false;
};

}  // namespace gw
