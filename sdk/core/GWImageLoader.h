#pragma once
// Bundle pictures by file name, through the shared image cache. Main thread only.

#include <string>

#include "platform/ui/Picture.h"

namespace gw {

class GWImageLoader {
public:
    // The picture named `name` (with its extension, "GWPlazaIcon.png"): the cached one when the shared
    // cache holds it, else the bundle file of that exact name, decoded and then cached. Null when the
    // bundle has no such file or it does not decode (logged). Works without a shared cache too, then
    // reading the bundle every time.
    static Ref<Picture> loadImage(const std::string& name);
};

}  // namespace gw
