#include "sdk/kernel/GWRequestCompletion.h"

namespace gw {
namespace {

GWRequestCompletion::Hook& hook() {
    static GWRequestCompletion::Hook h;
    return h;
}

}  // namespace

void GWRequestCompletion::setHook(Hook h) { hook() = std::move(h); }

void GWRequestCompletion::completeRequest(Object* request) {
    if (auto h = hook()) h(request);  // a copy: the hook may replace itself
}

}  // namespace gw
