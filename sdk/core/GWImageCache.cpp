/*
 * Holds one shared map of pictures that exists only between initializeCache and shutdownCache, and
 * drops its entries on a memory warning or on request.
 */
#include "sdk/core/GWImageCache.h"

#include <iterator>

namespace gw {
namespace {

Ref<GWImageCache>& shared() {
    static Ref<GWImageCache> instance;
    return instance;
}

}  // namespace

void GWImageCache::initializeCache() {
    if (!shared()) shared() = make<GWImageCache>();
}

void GWImageCache::shutdownCache() { shared().reset(); }

GWImageCache* GWImageCache::sharedInstance() { return shared().get(); }

GWImageCache::GWImageCache() {
    // Room for 50 entries before a rehash, not a limit.
    mCache.reserve(50);
    mMemoryWarning = NotificationCenter::defaultCenter().observe(
        kGWMemoryWarningNotification, nullptr, [this](const Notification&) { purge(); });
}

GWImageCache::~GWImageCache() = default;

void GWImageCache::store(const Ref<Picture>& image, const std::string& identifier) {
    if (!image) {
        mCache.erase(identifier);
        return;
    }
    mCache[identifier] = image;
}

Ref<Picture> GWImageCache::fetch(const std::string& identifier) const {
    auto it = mCache.find(identifier);
    return it == mCache.end() ? Ref<Picture>() : it->second;
}

void GWImageCache::purge() { mCache.clear(); }

void GWImageCache::purgeUnreferenced() {
    // A count of 1 is the map's own reference. The dereference relies on store never keeping a
    // null picture: it erases the entry instead.
    std::erase_if(mCache, [](const auto& entry) { return entry.second->retainCount() == 1; });
}

}  // namespace gw
