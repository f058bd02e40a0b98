#pragma once
// Where the SDK keeps its saved state: files in the user's Documents folder.

#include <string>

namespace gw {

class GWTransactionalSaveFile {
public:
    // The path of `name` in the Documents folder (the folder need not exist yet). Documents lies under
    // the data root: $GW_DATA_ROOT when set, else $XDG_DATA_HOME/brainloaf, else
    // ~/.local/share/brainloaf.
    static std::string getSavePathForFile(const std::string& name);
};

}  // namespace gw
