#pragma once
// What the presence banners read of the resources the presence server pushes. The player and
// forum-post resource classes implement these beside being resources, so the presence service does
// not depend on the services that own them. A pushed resource that implements neither only posts its
// discovery notification.

#include <string>

namespace gw {

// A player whose online state changed ("user").
class GWPresencePlayer {
public:
    virtual ~GWPresencePlayer() = default;
    virtual std::string presenceName() const = 0;
    virtual bool presenceIsOnline() const = 0;
};

// A new forum post or private message ("post").
class GWPresenceForumPost {
public:
    virtual ~GWPresenceForumPost() = default;
    virtual std::string presenceAuthorName() const = 0;
    // Whether the post belongs to a private conversation rather than a forum.
    virtual bool presenceIsDiscussionConversation() const = 0;
};

}  // namespace gw
