/*
 * Looks a picture up in the shared cache first and falls back to decoding the bundle file, storing
 * the result for the next call.
 */
#include "sdk/core/GWImageLoader.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "sdk/core/GWImageCache.h"

namespace gw {

Ref<Picture> GWImageLoader::loadImage(const std::string& name) {
    if (name.empty()) return nullptr;
    GWImageCache* cache = GWImageCache::sharedInstance();
    if (cache) {
        if (Ref<Picture> cached = cache->fetch(name)) return cached;
    }
    std::string path = Paths::bundleResourcePath(name, "");
    if (path.empty()) return nullptr;
    std::string error;
    Ref<Picture> image = Picture::load(path, &error);
    if (!image) {
        logf("GWImageLoader: %s", error.c_str());
        return nullptr;
    }
    // Only decoded pictures are stored, so a name that failed is tried again on the next call.
    if (cache) cache->store(image, name);
    return image;
}

}  // namespace gw
