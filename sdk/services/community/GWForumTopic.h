#pragma once
// One forum topic ("topic" elements) and its sub-topics. The depth of a topic in the tree
// (`indentLevel`) follows its parent: setting a topic's level sets its children's to the next one,
// all the way down.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/core/GWResource.h"

namespace gw {

class GWForumTopic : public GWResource {
public:
    std::string getResourceName() const override { return "topic"; }
    std::string getResourceDiscoveredNotification() const override { return {}; }
    GWServiceClass getService() const override { return "GWForumService"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string className() const override { return "GWForumTopic"; }

    // The topic of the game's announcements (id "announcements").
    static Ref<GWForumTopic> announcementsTopic();
    // The suggestions topic of forum `forumId`; without one, the SDK's suggestions forum (the
    // bootstrap's "topic_app_suggestions_id", through the services' host).
    static Ref<GWForumTopic> suggestionsTopic(const std::optional<std::string>& forumId);

    const std::string& title() const { return mTitle; }
    void setTitle(const std::string& v) { mTitle = v; }
    // The sub-topics (GWForumTopic), in reply order.
    const std::vector<Ref<Object>>& children() const { return mChildren; }
    // Replaces the children and gives them this topic's level + 1 (and so on down).
    void setChildren(std::vector<Ref<Object>> children);
    int32_t threadCount() const { return mThreadCount; }
    void setThreadCount(int32_t v) { mThreadCount = v; }
    // The count as the reply's decimal text (GWResourceFieldCodec).
    void setThreadCountFromString(const std::string& text);
    std::string threadCountAsString() const;
    bool isShowingChildren() const { return mShowingChildren; }
    void setShowingChildren(bool v) { mShowingChildren = v; }
    int32_t indentLevel() const { return mIndentLevel; }
    void setIndentLevel(int32_t level);
    const std::string& parentId() const { return mParentId; }
    void setParentId(const std::string& v) { mParentId = v; }

    bool hasChildren() const { return !mChildren.empty(); }
    bool hasParent() const { return !mParentId.empty(); }

private:
    std::string mTitle;
    std::vector<Ref<Object>> mChildren;  // retained
    int32_t mThreadCount = 0;
    bool mShowingChildren = false;  // display state only
    int32_t mIndentLevel = 0;
    std::string mParentId;  // "" for a top topic
};

}  // namespace gw
