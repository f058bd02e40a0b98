/*
 * Puts the current root before stored paths under a mutex; until set() is called, a path comes
 * back unchanged.
 */
#include "server/gameweave/PictureRoot.h"

namespace gw::server {

void PictureRoot::set(const std::string& root) {
    std::lock_guard lock(mMutex);
    mRoot = root;
}

std::string PictureRoot::resolve(const std::string& urlOrPath) const {
    if (urlOrPath.empty() || urlOrPath.find("://") != std::string::npos) return urlOrPath;
    std::lock_guard lock(mMutex);
    return mRoot + urlOrPath;
}

}  // namespace gw::server
