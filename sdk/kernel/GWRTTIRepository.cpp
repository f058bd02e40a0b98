/*
 * Keeps the type table in a function-local static, so that a record built during static
 * initialisation finds it ready in whatever order files start.
 */
#include "sdk/kernel/GWRTTIRepository.h"

namespace gw {

GWRTTIRepository& GWRTTIRepository::Instance() {
    static GWRTTIRepository repository;
    return repository;
}

bool GWRTTIRepository::RegisterType(const GWRTTI* type) {
    if (!type) return false;
    return mTypes.emplace(type->getHash(), type).second;
}

const GWRTTI* GWRTTIRepository::FindType(GWSdbmHashedString hash) const {
    auto it = mTypes.find(hash);
    return it == mTypes.end() ? nullptr : it->second;
}

}  // namespace gw
