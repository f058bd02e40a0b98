#pragma once
// The banners' layouts built in code, by name: "NotificationView", "ServerNotificationView",
// "AchievementNotificationView" and "ChallengeNotificationView". The core's built-in host answers
// them where no SDK above it is installed; the SDK's host loads the same layouts, drawn the same, from
// the bundle through the controller loader (assets/dashboard/layouts/<name>Gw.layout), where a game may
// replace them. Each answers a new banner of its class, 320 points wide before it is placed, with its
// named parts bound (GWNotificationView::bindPart): the inner view that moves, the background, the
// picture, the text, the status picture, and the parts of its kind. Main thread only.

#include <string>

#include "platform/ui/View.h"

namespace gw {

class GWBannerLayouts {
public:
    // A new banner of the layout `name`; null for a name that is not one of the four.
    static Ref<View> loadView(const std::string& name);
};

}  // namespace gw
