#pragma once
// The template engine's matcher over the cached ICU expressions: one pattern built from the engine's
// delimiters finds both kinds of tag; each match becomes a record with the tag's kind, name,
// arguments, filter and filter arguments. Tags do not span lines.
//
// Arguments are separated by white space; an argument in double or single quotes may hold blanks
// (the quotes are removed, a backslash before a quote keeps it from closing and stays in the text).
// A filter is written "| name arg ..." or "| name: arg ...".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promo/template/MQTemplateEngineMatcher.h"

namespace gw {

class MQTemplateEngine;

class MQICUTemplateMatcher : public MQTemplateEngineMatcher {
public:
    // `engine` is not retained: it owns its matcher and outlives it.
    explicit MQICUTemplateMatcher(MQTemplateEngine& engine) : engine_(engine) {}

    void engineSettingsChanged() override;
    std::optional<MQTemplateMatch> firstMarkerWithinRange(MQRange range) override;

    // The arguments of a tag's content, in order.
    static std::vector<std::string> argumentsFromString(std::string_view text);
    // The pattern of the last engineSettingsChanged; for tests.
    const std::string& regex() const { return regex_; }

private:
    MQTemplateEngine& engine_;
    std::string markerStart_, markerEnd_, exprStart_, exprEnd_, filterDelimiter_;
    std::string templateString_;
    std::string regex_;
};

}  // namespace gw
