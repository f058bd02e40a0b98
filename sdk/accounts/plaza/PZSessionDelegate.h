#pragma once
// What a Plaza session tells the objects that follow it (the login button, the account forms).
// Only sessionDidLogin must be implemented; the others do nothing unless overridden.

#include <cstdint>

namespace gw {

class PZSession;

class PZSessionDelegate {
public:
    virtual ~PZSessionDelegate() = default;
    // A session was resumed: `uid` is logged in and the session key is held.
    virtual void sessionDidLogin(PZSession& session, uint64_t uid) = 0;
    // A login ended without a session (the dialog was closed or failed).
    virtual void sessionDidNotLogin(PZSession& session) { (void)session; }
    // `uid` is about to be logged out; the session still holds its key.
    virtual void sessionWillLogout(PZSession& session, uint64_t uid) {
        (void)session;
        (void)uid;
    }
    // The session is empty now.
    virtual void sessionDidLogout(PZSession& session) { (void)session; }
};

}  // namespace gw
