#pragma once
// What a GWHttpService remembers of one running request: the request, the caller's user parameter and
// observer, and the path and method as they were when the request started. Copied by value.

#include <optional>
#include <string>
#include <vector>

#include "sdk/kernel/GWHttpRequest.h"
#include "sdk/kernel/GWHttpServiceObserver.h"
#include "sdk/kernel/GWPointer.h"
#include "sdk/kernel/GWRetainedPtr.h"
#include "sdk/kernel/GWSmartObject.h"

namespace gw {

class GWHttpServiceRequestContainer : public GWSmartObject {
public:
    GWHttpServiceRequestContainer(GWHttpRequest* request, Object* userParam, GWHttpServiceObserver* observer);

    GWHttpRequest* getRequest() const { return mRequest.get(); }
    Object* getUserParam() const { return mUserParam.get(); }
    GWHttpServiceObserver* getObserver() const { return mObserver.get(); }
    const std::string& getPath() const { return mPath; }
    const std::string& getMethod() const { return mMethod; }

    // Slots this layer leaves empty; an observer uses the data slot instead of the request's body when set.
    std::optional<std::string> mText;
    std::optional<std::vector<uint8_t>> mData;

private:
    GWRetainedPtr<GWHttpRequest> mRequest;
    std::string mPath;    // copied when the container is made
    std::string mMethod;  // copied when the container is made
    GWRetainedPtr<Object> mUserParam;
    GWPointer<GWHttpServiceObserver> mObserver;
};

}  // namespace gw
