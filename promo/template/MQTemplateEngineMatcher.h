#pragma once
// Finds the tags of a template for the engine.

#include <optional>

#include "promo/template/MQTemplateTypes.h"

namespace gw {

class MQTemplateEngineMatcher {
public:
    virtual ~MQTemplateEngineMatcher() = default;
    // The engine starts a template (or changed its delimiters): read them and the template again.
    virtual void engineSettingsChanged() = 0;
    // The first tag lying entirely inside `range` of the template, or nullopt.
    virtual std::optional<MQTemplateMatch> firstMarkerWithinRange(MQRange range) = 0;
};

}  // namespace gw
