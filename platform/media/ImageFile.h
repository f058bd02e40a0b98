#pragma once
// Loading a picture from a file: the bundle's PNG textures, and JPEG pictures.

#include <optional>
#include <string>

#include "platform/media/Image.h"

namespace gw {

// Reads the file at `path` and decodes it as PNG or JPEG, whichever its first bytes say, into RGBA
// with premultiplied alpha. A missing, unreadable or corrupt file gives no image and an `error` (may be
// null) that names the file; nothing is logged here, the caller decides how to report it.
std::optional<Image> loadImageFile(const std::string& path, std::string* error);

}  // namespace gw
