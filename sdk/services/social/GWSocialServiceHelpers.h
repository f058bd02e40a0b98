#pragma once
// The strict reading of replies that the social services share: a reply is taken whole or not at
// all. Beyond the service base's rules (a body that is not one well-formed XML document fails), a
// reply fails when
//   - an element under "resources" (or a section's "resources") is not one the service knows, or a
//     resource holds a child that is neither "id" nor one of its class's fields (nested resources and
//     lists are looked at the same way);
//   - a resource lacks one of the fields its element requires (requiredFields);
//   - a field's text is not a value of the field's type (a number that is not one, say).
// The caller then hears its failure delegate, the reason is logged, and no half-filled resource
// reaches anyone. An empty body and an empty list are replies like any other.
//
// A service derives from GWStrictSharedService<Self> in place of GWSharedService<Self> and answers
// requiredFields. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "sdk/core/GWResourceDataMap.h"
#include "sdk/core/banners/GWNotificationData.h"
#include "sdk/core/requests/GWService.h"

namespace gw {

// Element name → the child elements a resource of that element must carry.
using GWRequiredFields = std::map<std::string, std::vector<std::string>>;

// Why `body` is not a reply the strict reading accepts with the name map `map`, or "" when it is one.
// `refusedValues` is the number of field values the service base refused while reading it.
std::string GWStrictReplyProblem(const std::vector<uint8_t>& body, const GWResourceNameMap& map,
                                 const GWRequiredFields& required, uint64_t refusedValues);

// The setter of a nested resource field bound to `setter` of R taking a Ref<N>: a nested element of
// another class gives null.
template <typename R, typename N>
GWResourceDataMap::Setter GWNestedSetter(void (R::*setter)(Ref<N>)) {
    return [setter](GWResource& resource, const GWResourceDataMap::FieldValue& value) {
        if (auto* r = dynamic_cast<R*>(&resource)) (r->*setter)(Ref<N>(dynamic_cast<N*>(value.resource.get())));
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

template <typename Service>
class GWStrictSharedService : public GWSharedService<Service> {
public:
    // The fields each element must carry; the default requires none beyond the rules above.
    virtual const GWRequiredFields& requiredFields() const {
        static const GWRequiredFields none;
        return none;
    }
    std::string replyProblem(const std::vector<uint8_t>& body, uint64_t refusedValues) const override {
        return GWStrictReplyProblem(body, *this->getKnownResources(), requiredFields(), refusedValues);
    }
};

}  // namespace gw
