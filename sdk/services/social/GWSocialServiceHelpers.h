#pragma once
// What the social services share beside the service base: the setter and getter of a nested resource
// field, the values of a request's parameters, and the notice of a request shown under the foreground
// banner. Main thread only.

#include <string>

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWService.h"

namespace gw {

// The setter of a nested resource field bound to `setter` of R taking a Ref<N>: a nested element of
// another class gives null.
template <typename R, typename N>
GWResourceDataMap::Setter GWNestedSetter(void (R::*setter)(Ref<N>)) {
    return [setter](GWResource& resource, const GWResourceDataMap::FieldValue& value) {
        if (auto* r = dynamic_cast<R*>(&resource)) (r->*setter)(Ref<N>(dynamic_cast<N*>(value.resource.get())));
    };
}

// The getter of a nested resource field bound to `getter` of R answering a Ref<N> (null is not
// written).
template <typename R, typename N>
GWResourceDataMap::Getter GWNestedGetter(const Ref<N>& (R::*getter)() const) {
    return [getter](const GWResource& resource) {
        GWResourceDataMap::FieldValue value;
        if (auto* r = dynamic_cast<const R*>(&resource)) value.resource = Ref<GWResource>((r->*getter)());
        return value;
    };
}

// The values of a request's parameters (GWService::newParameters makes the writer): text as it
// stands, whole numbers in decimal, flags as the writer writes them ("1" and "0").
inline void GWAddText(const GWService::Parameters& params, const std::string& name, const std::string& value) {
    params->addAsciiParameter(name, value);
}
inline void GWAddNumber(const GWService::Parameters& params, const std::string& name, long long value) {
    params->addAsciiParameter(name, std::to_string(value));
}
inline void GWAddFlag(const GWService::Parameters& params, const char* name, bool value) { params->io(name, value); }
// The notice of a request shown under the foreground banner.
Ref<GWNotificationData> GWBannerNotice(const char* text);

}  // namespace gw
