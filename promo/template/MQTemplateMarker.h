#pragma once
// A handler of template markers ("[% name args %]"). The engine asks it which names it handles and
// calls it for each one it meets.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "promo/template/MQTemplateTypes.h"

namespace gw {

class MQTemplateEngine;

class MQTemplateMarker : public Object {
public:
    // The marker names this object handles.
    virtual std::vector<std::string> markers() const = 0;
    // The names that end the block `marker` starts; empty when it starts none.
    virtual std::vector<std::string> endMarkersForMarker(std::string_view marker) const = 0;
    // Handles one marker met at `range`; answers the value to output in its place, if any. `e`
    // carries the engine's state in and the handler's decisions out.
    virtual std::optional<Value> markerEncountered(std::string_view marker, const std::vector<std::string>& args,
                                                   MQRange range, MQMarkerEncounter& e) = 0;
    // The template run is over: drop any per-run state.
    virtual void engineFinishedProcessingTemplate() {}
};

}  // namespace gw
