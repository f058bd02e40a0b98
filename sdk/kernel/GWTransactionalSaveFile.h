#pragma once
// Where the SDK keeps its saved state: files in the user's Documents folder.

#include <string>

namespace gw {

class GWTransactionalSaveFile {
public:
    // The path of `name` in the user's Documents folder (gw::Paths; the folder need not exist yet).
    static std::string getSavePathForFile(const std::string& name);
};

}  // namespace gw
