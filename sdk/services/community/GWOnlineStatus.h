#pragma once
// A player paired with whether he is online now (the conversation page shows it). Never read from or
// written to XML.

#include "sdk/core/GWResource.h"
#include "sdk/services/GWUser.h"

namespace gw {

class GWOnlineStatus : public GWResource {
public:
    GWOnlineStatus(Ref<GWUser> user, bool online) : mUser(std::move(user)), mOnline(online) {}
    static Ref<GWOnlineStatus> initWithUser(Ref<GWUser> user, bool online) { return make<GWOnlineStatus>(std::move(user), online); }

    GWUser* user() const { return mUser.get(); }
    void setUser(Ref<GWUser> user) { mUser = std::move(user); }
    bool isOnline() const { return mOnline; }
    void setOnline(bool online) { mOnline = online; }
    std::string className() const override { return "GWOnlineStatus"; }

private:
    Ref<GWUser> mUser;  // retained
    bool mOnline;
};

}  // namespace gw
