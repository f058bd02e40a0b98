/*
 * Builds type records that enter themselves in the repository, and answers questions of kind by
 * following parent links up to the root.
 */
#include "sdk/kernel/GWRTTI.h"

#include "sdk/kernel/GWRTTIRepository.h"

namespace gw {

GWRTTI::GWRTTI(const char* name, const GWRTTI* parent, Factory factory)
    : mName(name ? name : ""), mParent(parent), mHash(mName.c_str()), mFactory(factory) {
    GWRTTIRepository::Instance().RegisterType(this);
}

bool GWRTTI::isKindOf(const GWRTTI* wanted) const noexcept {
    for (const GWRTTI* r = this; r; r = r->mParent)
        if (r == wanted) return true;
    return false;
}

}  // namespace gw
