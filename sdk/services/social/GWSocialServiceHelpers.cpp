/*
 * Builds the foreground notice that the social services attach to their requests.
 */
#include "sdk/services/social/GWSocialServiceHelpers.h"

namespace gw {

Ref<GWNotificationData> GWBannerNotice(const char* text) { return GWNotificationData::foreGroundDataWithText(text); }

}  // namespace gw
