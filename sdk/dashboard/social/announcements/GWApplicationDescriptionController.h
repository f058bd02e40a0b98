#pragma once
// The page "ApplicationDescription": the server's description page of a game (its name, price and
// texts), opened from an announcement's buy button, a chat message's game name, a store link of a web
// page and the game lists. Titled "Info"; the server learns where it was opened from.

#include <string>

#include "sdk/dashboard/web/GWWebViewController.h"

namespace gw {

class GWApplicationDescriptionController : public GWWebViewController {
public:
    // Loads "ApplicationDescription" about game `resourceId`, opened from `appBannerPlacement` (empty:
    // not said); null when the page is not in the build.
    static Ref<GWApplicationDescriptionController> applicationDescriptionForId(const std::string& resourceId,
                                                                               const std::string& appBannerPlacement);

    const std::string& resourceId() const { return mResourceId; }
    void setResourceId(std::string id) { mResourceId = std::move(id); }
    const std::string& appBannerPlacement() const { return mAppBannerPlacement; }
    void setAppBannerPlacement(std::string placement) { mAppBannerPlacement = std::move(placement); }

    std::string getTitle() override { return "Info"; }
    std::string notificationString() override { return "Downloaded Application Description"; }
    std::string getAction() override;
    std::vector<Ref<URLRequestParameter>> getParameters() override;
    bool performSetter(const std::string& selector, const Value& value) override;
    std::string className() const override { return "GWApplicationDescriptionController"; }

private:
    std::string mResourceId;
    std::string mAppBannerPlacement;
};

}  // namespace gw
