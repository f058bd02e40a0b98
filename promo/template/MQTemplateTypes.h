#pragma once
// The records the template engine, its matcher and its markers pass between them.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "promo/regex/MQRange.h"

namespace gw {

// One tag found in a template by the matcher.
struct MQTemplateMatch {
    MQRange range;                          // the whole tag, delimiters included
    bool isMarker = false;                  // "[% ... %]" (a marker) or "[[ ... ]]" (an expression)
    std::string name;                       // the marker's or the variable's name
    std::vector<std::string> args;          // the marker's arguments
    std::optional<std::string> filter;      // the filter named after the filter delimiter, if any
    std::vector<std::string> filterArgs;
};

// One open block: a marker that started it and is waiting for one of its end markers.
struct MQTemplateBlock {
    std::string name;                   // the start marker's name
    std::vector<std::string> endNames;  // names that may end it
    std::vector<std::string> args;      // the start marker's arguments
    MQRange startMarkerRange;           // where the start marker stands in the template
    Value vars = Value::dict();         // the block's own variables
};

// What a marker handler is told and what it answers (in the same record).
struct MQMarkerEncounter {
    // In: the handler's block, when the innermost open block was started by this same handler
    // object; null otherwise. Valid during the call only.
    const MQTemplateBlock* currentBlockInfo = nullptr;
    // In and out.
    bool outputEnabled = true;  // set it to switch output on or off from here on
    MQRange nextRange;          // where scanning goes on (set it to jump, as a loop does)
    // Out.
    bool blockStarted = false;  // this marker opened a block (its end markers must be known)
    bool blockEnded = false;    // this marker closed the innermost block
    Value::Dictionary newVariables;  // variables to set; into the new block when one started
};

}  // namespace gw
