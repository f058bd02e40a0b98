#pragma once
// Loading the property-list files that hold the platform's stores (user defaults, the secure store).

#include <filesystem>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

// Reads the dictionary kept in `path`, first deleting what killed writers of it left behind
// (AtomicFile::removeLeftovers). A missing file gives an empty dictionary. A file that cannot be
// parsed, or whose root is not a dictionary, is reported once on the log as "<who>: ... is damaged",
// renamed aside (AtomicFile::setAside) and answered as an empty dictionary, so the caller starts from
// its defaults and never meets the same damage again. A file that exists but cannot be read is logged
// and left in place. `damaged`, when given, is set to whether the file was set aside.
Value loadDictionaryFile(const std::filesystem::path& path, std::string_view who, bool* damaged = nullptr);

}  // namespace gw
