/*
 * Checks a picture's name before the image loader sees it, so a name with a folder part is refused
 * and logged, not loaded.
 */
#include "sdk/core/banners/GWBannerImages.h"

#include "platform/foundation/Log.h"
#include "sdk/core/GWImageLoader.h"

namespace gw::GWBannerImages {

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // A null character is refused too, as C string functions would end the name there.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

Ref<Picture> loadNamed(const std::string& name) {
    if (!isPlainName(name)) {
        logf("GWNotification: refusing the picture name '%s'", name.c_str());
        return nullptr;
    }
    return GWImageLoader::loadImage(name);
}

}  // namespace gw::GWBannerImages
