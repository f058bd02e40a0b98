#pragma once
// "ViewInvite": one received invitation as the server's page ("client_webviews/invites/<id>", titled
// "Invitation"). The page ignores the invitation on the server and then follows the link
// "gameweave:ignoreInvite": when the page below is the invitations list, the list is told (it reloads
// from then on); either way this page pops. Main thread only.

#include <string>

#include "sdk/dashboard/web/GWWebViewController.h"

namespace gw {

class GWViewInviteController : public GWWebViewController {
public:
    // Loads "ViewInvite" for invitation `inviteId`; null when the page is not in the program.
    static Ref<GWViewInviteController> viewInviteControllerWithInviteId(const std::string& inviteId);

    const std::string& resourceId() const { return mResourceId; }
    void setResourceId(std::string id) { mResourceId = std::move(id); }

    std::string getTitle() override { return "Invitation"; }
    std::string getAction() override { return "client_webviews/invites/" + mResourceId; }
    DispatchTable getDispatchDictionary() override;
    bool _webActionIgnoreInvite(const std::optional<std::vector<std::string>>& args);
    bool performSetter(const std::string& selector, const Value& value) override;
    std::string className() const override { return "GWViewInviteController"; }

private:
    std::string mResourceId;
};

}  // namespace gw
