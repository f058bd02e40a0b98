#pragma once
// Pushed resources for the presence tests: a player and a forum post that carry what the presence
// banners read, under element names of their own so that they never stand in for the services' real
// classes.

#include <string>

#include "sdk/core/GWResource.h"
#include "sdk/core/GWResourceDataMap.h"
#include "sdk/presence/GWPresenceSubjects.h"

namespace gw::test {

class PresenceTestPlayer : public GWResource, public GWPresencePlayer {
public:
    static constexpr const char* kElement = "test_player";
    std::string className() const override { return "PresenceTestPlayer"; }
    std::string getResourceName() const override { return kElement; }
    std::string getResourceDiscoveredNotification() const override { return "test_player_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string presenceName() const override { return name; }
    bool presenceIsOnline() const override { return online; }
    void setName(const std::string& value) { name = value; }
    void setOnline(bool value) { online = value; }

    std::string name;
    bool online = false;
};

class PresenceTestPost : public GWResource, public GWPresenceForumPost {
public:
    static constexpr const char* kElement = "test_post";
    std::string className() const override { return "PresenceTestPost"; }
    std::string getResourceName() const override { return kElement; }
    std::string getResourceDiscoveredNotification() const override { return "test_post_discovered"; }
    GWPointer<GWResourceDataMap> getDataMap() const override;
    std::string presenceAuthorName() const override { return author; }
    bool presenceIsDiscussionConversation() const override { return false; }
    void setAuthor(const std::string& value) { author = value; }

    std::string author;
};

}  // namespace gw::test
