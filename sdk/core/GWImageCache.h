#pragma once
// The SDK's process-wide cache of pictures by identifier (a bundle image name or a download URL).
// Emptied when the platform posts its memory warning. Main thread only.

#include <string>
#include <unordered_map>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/ui/Picture.h"

namespace gw {

// The platform's memory-warning notification, on which the cache empties itself.
inline constexpr const char* kGWMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";

class GWImageCache : public Object {
public:
    // Creates the shared instance; nothing when one exists.
    static void initializeCache();
    // Releases the shared instance; sharedInstance() answers null afterwards.
    static void shutdownCache();
    // The shared instance, not retained for the caller; null outside initializeCache..shutdownCache.
    static GWImageCache* sharedInstance();

    // An empty cache that observes the memory warning until it is destroyed.
    GWImageCache();
    ~GWImageCache() override;

    // Stores `image` (retained; null removes the entry) under `identifier`, replacing any earlier one.
    void store(const Ref<Picture>& image, const std::string& identifier);
    // The image under `identifier`, or null.
    Ref<Picture> fetch(const std::string& identifier) const;

    // Removes every entry.
    void purge();
    // Removes the entries whose image nobody but the cache holds.
    void purgeUnreferenced();

    size_t count() const { return mCache.size(); }

private:
    std::unordered_map<std::string, Ref<Picture>> mCache;  // identifier → image, retained
    Observation mMemoryWarning;
};

}  // namespace gw
