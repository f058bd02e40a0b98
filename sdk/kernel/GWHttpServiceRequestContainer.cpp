/*
 * Builds the record that ties a request to its user parameter and observer; a null request gives
 * an empty path and method.
 */
#include "sdk/kernel/GWHttpServiceRequestContainer.h"

namespace gw {

GWHttpServiceRequestContainer::GWHttpServiceRequestContainer(GWHttpRequest* request, Object* userParam, GWHttpServiceObserver* observer)
    : mRequest(request),
      mPath(request ? request->urlPath() : std::string()),
      mMethod(request ? request->httpMethod() : std::string()),
      mUserParam(userParam),
      mObserver(observer) {}

}  // namespace gw
