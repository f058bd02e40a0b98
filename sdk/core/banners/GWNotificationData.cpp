#include "sdk/core/banners/GWNotificationData.h"

namespace gw {

Ref<GWNotificationData> GWNotificationData::dataWithText(std::string text, int32_t category, int32_t type) {
    return make<GWNotificationData>(std::move(text), category, type);
}

Ref<GWNotificationData> GWNotificationData::dataWithText(std::string text, int32_t category) {
    return dataWithText(std::move(text), category, 0);
}

Ref<GWNotificationData> GWNotificationData::foreGroundDataWithText(std::string text) {
    return dataWithText(std::move(text), 1, 0);
}

}  // namespace gw
