#pragma once
// What the facade asks of the dashboard pages that show the player's messages (the inbox's lists, a
// conversation) when the presence server pushes a new message while such a page is on top: the page
// takes it itself (an inbox list loads again; a conversation follows its own discovery notification),
// and the unread counts are left to it.

namespace gw {

class GWMessagePage {
public:
    virtual ~GWMessagePage() = default;
    virtual void messagePushed() = 0;
};

}  // namespace gw
