#include "sdk/kernel/GWHttpServiceRequestContainer.h"

namespace gw {

GW_IMPLEMENT_RTTI(GWHttpServiceRequestContainer, GWSmartObject);

GWHttpServiceRequestContainer::GWHttpServiceRequestContainer(GWHttpRequest* request, Object* userParam, GWHttpServiceObserver* observer)
    : mRequest(request),
      mPath(request ? request->urlPath() : std::string()),
      mMethod(request ? request->httpMethod() : std::string()),
      mUserParam(userParam),
      mObserver(observer) {}

}  // namespace gw
