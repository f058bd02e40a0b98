/*
 * Finds the first tag in a range of the template and breaks it into a record.
 * engineSettingsChanged copies the engine's delimiters and text and builds one pattern from them;
 * firstMarkerWithinRange searches those copies, so a change of text or delimiters counts only
 * after the next engineSettingsChanged. The content and the filter part of a match each go through
 * argumentsFromString, which gives a name followed by its arguments.
 */
#include "promo/template/MQICUTemplateMatcher.h"

#include "promo/regex/MQRegex.h"
#include "promo/template/MQTemplateEngine.h"

namespace gw {
namespace {

// Quotes `text` for a pattern: \Q...\E, with any "\E" inside the text kept literal too.
std::string quoted(std::string_view text) {
    // The text a\Eb comes out as \Qa\E\\E\Qb\E: the quote closes, an escaped backslash and a plain
    // E follow, and the quote opens again.
    std::string out = "\\Q";
    size_t start = 0;
    for (size_t at; (at = text.find("\\E", start)) != std::string_view::npos; start = at + 2) {
        out.append(text, start, at - start);
        out += "\\E\\\\E\\Q";
    }
    out.append(text.substr(start));
    out += "\\E";
    return out;
}

// Adds three groups: start delimiter, content and filter part. The content is lazy, so the first
// filter delimiter splits the tag: with "|" as delimiter, a | b | c gives content a and filter
// part b | c.
std::string tagPattern(std::string_view start, std::string_view filter, std::string_view end) {
    return "(" + quoted(start) + ")(?:\\s+)?(.*?)(?:(?:\\s+)?" + quoted(filter) + "(?:\\s+)?(.*?))?(?:\\s+)?" +
           quoted(end);
}

constexpr std::string_view kArgumentPattern = R"re("(.*?)(?<!\\)"|'(.*?)(?<!\\)'|(\S+))re";
constexpr std::string_view kFilterColon = R"re(:\s*)re";

}  // namespace

void MQICUTemplateMatcher::engineSettingsChanged() {
    markerStart_ = engine_.markerStartDelimiter;
    markerEnd_ = engine_.markerEndDelimiter;
    exprStart_ = engine_.expressionStartDelimiter;
    exprEnd_ = engine_.expressionEndDelimiter;
    filterDelimiter_ = engine_.filterDelimiter;
    templateString_ = engine_.templateContents();
    regex_ = "(?m)(?:" + tagPattern(markerStart_, filterDelimiter_, markerEnd_) + "|" +
             tagPattern(exprStart_, filterDelimiter_, exprEnd_) + ")";
}

std::optional<MQTemplateMatch> MQICUTemplateMatcher::firstMarkerWithinRange(MQRange range) {
    MQRegex::clearStringCache();
    const std::string& t = templateString_;
    // The group lookups below repeat this pattern, text and range, so they speak of the same
    // match.
    const MQRange whole = MQRegex::rangeOfRegex(regex_, t, 0, range, 0);
    if (!whole.found()) return std::nullopt;
    MQTemplateMatch match;
    match.range = whole;
    match.isMarker = MQRegex::rangeOfRegex(regex_, t, 0, range, 1).found();
    // Groups 1 to 3 belong to the marker half of the pattern, 4 to 6 to the expression half.
    const int base = match.isMarker ? 1 : 4;
    const MQRange content = MQRegex::rangeOfRegex(regex_, t, 0, range, base + 1);
    if (content.found()) {
        std::vector<std::string> items = argumentsFromString(std::string_view(t).substr(content.location, content.length));
        if (!items.empty()) {
            match.name = std::move(items.front());
            match.args.assign(std::make_move_iterator(items.begin() + 1), std::make_move_iterator(items.end()));
        }
    }
    const MQRange filterPart = MQRegex::rangeOfRegex(regex_, t, 0, range, base + 2);
    if (filterPart.found()) {
        std::string text = t.substr(filterPart.location, filterPart.length);
        const MQRange colon = MQRegex::rangeOfRegex(kFilterColon, text);
        // "default: none" becomes "default none", which splits into the filter and its argument.
        if (colon.found()) text.replace(colon.location, colon.length, " ");
        std::vector<std::string> items = argumentsFromString(text);
        if (!items.empty()) {
            match.filter = std::move(items.front());
            match.filterArgs.assign(std::make_move_iterator(items.begin() + 1), std::make_move_iterator(items.end()));
        }
    }
    return match;
}

std::vector<std::string> MQICUTemplateMatcher::argumentsFromString(std::string_view text) {
    std::vector<std::string> args;
    size_t at = 0;
    while (at < text.size()) {
        const MQRange scan{at, text.size() - at};
        const MQRange m = MQRegex::rangeOfRegex(kArgumentPattern, text, 0, scan, 0);
        if (!m.found() || m.length == 0) break;
        bool taken = false;
        // Group 1 is double-quoted text, 2 single-quoted, 3 a bare word: if "a b" c yields if,
        // then a b, then c.
        for (int group = 1; group <= 3 && !taken; ++group) {
            const MQRange g = MQRegex::rangeOfRegex(kArgumentPattern, text, 0, scan, group);
            if (!g.found() || g.length == 0) continue;
            args.emplace_back(text.substr(g.location, g.length));
            taken = true;
        }
        // An empty quoted string ends the list: it and whatever follows it are not arguments.
        if (!taken) break;
        at = m.end();
    }
    return args;
}

}  // namespace gw
