#pragma once
// Reads a dashboard layout: a property-list file of the bundle that describes a tree of views (and
// the controllers and cells that hold them), with their outlets, tags, actions, frames, autoresizing,
// fonts and colours. The format is documented in sdk/ui/loader/README.md. Main thread only.
//
// Every fault of a layout (a file that does not parse, an unknown class or key, a value of the wrong
// kind, an outlet or action its owner does not have, a required outlet left unconnected) fails the
// whole load with a message that names the file and the fault. Connections are only made once the
// whole file has been read and the required outlets are all named; an outlet the owner turns down
// stops the connecting there (the outlets before it stay connected).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class GWLayoutOwner;

class GWLayout {
public:
    // The layout file of `name` in the bundle ("<name>.layout", any folder of the bundle); "" when none.
    static std::string pathForName(const std::string& name);

    // Reads the layout at `path` and makes its top-level objects, in file order, connecting outlets
    // and actions to `owner` (not retained; may be null, then the layout may connect nothing to it).
    // On a fault answers nothing and fills `error` (when given) with "<file>: <what>".
    static std::optional<std::vector<Ref<Object>>> load(const std::filesystem::path& path, GWLayoutOwner* owner,
                                                       std::string* error = nullptr);
    // The same from a layout already read (`fileName` names it in messages).
    static std::optional<std::vector<Ref<Object>>> instantiate(const Value& root, const std::string& fileName,
                                                              GWLayoutOwner* owner, std::string* error = nullptr);
};

}  // namespace gw
