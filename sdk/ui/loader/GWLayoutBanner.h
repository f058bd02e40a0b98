#pragma once
// The SDK's banners (sdk/core/banners) as classes a layout can name: "GWNotificationView",
// "GWServerNotificationView", "GWAchievementNotificationView", "GWChallengeNotificationView" and
// their image view "GWNotificationImageView". A banner in a layout takes its named parts as its own
// connections ("connections": {"notice": "<id>", ...}, GWNotificationView::bindPart); a name the
// banner has no part of, or a part of the wrong class, fails the layout. Main thread only.

#include <string>

#include "sdk/ui/loader/GWLayoutOwner.h"

namespace gw {

// A banner of class Banner made from a layout.
template <typename Banner>
class GWLayoutBanner final : public Banner, public GWLayoutOwner {
public:
    bool connectOutlet(const std::string& name, Object* object) override { return this->bindPart(name, object); }
};

// Registers the banner classes above; registerDashboardClasses calls it.
void registerBannerLayoutClasses();

}  // namespace gw
