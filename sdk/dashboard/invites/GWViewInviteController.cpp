/*
 * Adds one link action to the web page's dispatch table and handles it by telling the list below,
 * if there is one, and popping. The invitation's id is part of the address from getAction, so it
 * has to be set before the page loads its content.
 */
#include "sdk/dashboard/invites/GWViewInviteController.h"

#include "platform/ui/NavigationController.h"
#include "sdk/dashboard/invites/GWInvitationsController.h"
#include "sdk/ui/loader/GWControllerLoader.h"

namespace gw {

Ref<GWViewInviteController> GWViewInviteController::viewInviteControllerWithInviteId(const std::string& inviteId) {
    Ref<GWViewInviteController> page = dynamicRefCast<GWViewInviteController>(GWControllerLoader::load("ViewInvite", nullptr));
    if (page) page->setResourceId(inviteId);
    return page;
}

GWWebViewController::DispatchTable GWViewInviteController::getDispatchDictionary() {
    // Starts from the base class's table so that its own actions keep working.
    DispatchTable table = GWWebViewController::getDispatchDictionary();
    table["ignoreInvite"] = [](GWWebViewController& page, const std::optional<std::vector<std::string>>& args) {
        return static_cast<GWViewInviteController&>(page)._webActionIgnoreInvite(args);
    };
    return table;
}

bool GWViewInviteController::_webActionIgnoreInvite(const std::optional<std::vector<std::string>>&) {
    NavigationController* nav = navigationController();
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // Starts at 1 because the root has no page below it. The list is told before the pop, while
    // this page is still in the stack to be found.
    for (size_t i = 1; i < stack.size(); ++i) {
        if (stack[i].get() != this) continue;
        if (auto* list = dynamic_cast<GWInvitationsController*>(stack[i - 1].get())) list->notifyInviteIgnored(mResourceId);
        break;
    }
    // The pop may drop the stack's reference to this page, so this one keeps the object alive
    // until the method returns.
    Ref<GWViewInviteController> keep(this);
    nav->popViewController(true);
    return true;
}

bool GWViewInviteController::performSetter(const std::string& selector, const Value& value) {
    if (selector != "setResourceId" || !value.isString()) return GWWebViewController::performSetter(selector, value);
    setResourceId(value.asString());
    return true;
}

}  // namespace gw
