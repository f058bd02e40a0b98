#pragma once
// The promotion client's template engine. A template is text with markers, "[% name args %]", and
// expressions, "[[ variable | filter args ]]". The engine scans the text with its matcher, hands each
// marker to the marker object registered for its name, resolves each expression's variable and
// passes it through its filter, and keeps a stack of open blocks with their own variables. Markers
// decide what is output: they switch output off and on (an if, a comment) and may send the scan back
// (a loop). Text between "[% literal %]" and "[% /literal %]" is copied without interpretation.
//
// Variables resolve by dotted names: "user.name", "items.0.title" (an array element by index),
// "items.@count". The first component is looked up in the run's variables, then in the globals, then
// in the open blocks from the innermost out.
//
// Errors go to the delegate, if any, and the run goes on where it can; a run that cannot go on answers
// what it produced so far. One engine renders one template at a time, on one thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "promo/template/MQTemplateEngineDelegate.h"
#include "promo/template/MQTemplateEngineMatcher.h"
#include "promo/template/MQTemplateFilter.h"
#include "promo/template/MQTemplateMarker.h"

namespace gw {

class MQTemplateEngine {
public:
    static constexpr const char* kVersion = "1.0.0";
    static const char* version() { return kVersion; }

    // An engine with the standard delimiters, the standard markers and the standard filters loaded,
    // and no matcher.
    MQTemplateEngine();
    ~MQTemplateEngine();
    MQTemplateEngine(const MQTemplateEngine&) = delete;
    MQTemplateEngine& operator=(const MQTemplateEngine&) = delete;

    // Registers `marker` (or `filter`) under each of its names; a name already registered keeps the
    // object it has. The engine keeps a reference.
    void loadMarker(Ref<MQTemplateMarker> marker);
    void loadFilter(Ref<MQTemplateFilter> filter);

    // Plug-in classes that the "load" marker may name. Registering again replaces the factory.
    using MarkerFactory = std::function<Ref<MQTemplateMarker>(MQTemplateEngine&)>;
    using FilterFactory = std::function<Ref<MQTemplateFilter>()>;
    static void registerMarkerClass(std::string name, MarkerFactory factory);
    static void registerFilterClass(std::string name, FilterFactory factory);
    // Creates and loads the registered class `name`; false when no such class is registered.
    bool loadClass(std::string_view name);

    // The matcher that finds tags; owned. Set one before processing.
    void setMatcher(std::unique_ptr<MQTemplateEngineMatcher> matcher);
    MQTemplateEngineMatcher* matcher() const { return matcher_.get(); }
    // Not retained: the delegate must outlive the engine or be cleared first. Null for none.
    void setDelegate(MQTemplateEngineDelegate* delegate) { delegate_ = delegate; }
    MQTemplateEngineDelegate* delegate() const { return delegate_; }

    // Renders `text` with `variables` (a dictionary; the run works on its own copy). Answers the
    // output, or nullopt when no matcher is set.
    std::optional<std::string> processTemplate(std::string_view text, const Value& variables);
    // The same for a file's text (UTF-8, or UTF-16 with a byte-order mark); nullopt when it cannot
    // be read.
    std::optional<std::string> processTemplateInFileAtPath(const std::string& path, const Value& variables);

    // The value of a dotted variable name, or nullopt.
    std::optional<Value> resolveVariable(std::string_view name) const;
    // Sets a variable: where it already resolves (unless `forceCurrentStackFrame`), in place;
    // otherwise under the whole name in the innermost open block, or in the run's variables.
    void setValue(const Value& value, std::string_view variable, bool forceCurrentStackFrame);
    // A copy of the run's variables.
    Value templateVariables() const { return templateVariables_; }

    // The globals, seen by every run ("true", "false", "engine", ... are set at each start).
    const Value& objectForKey(std::string_view key) const { return globals_[key]; }
    void setObject(Value value, std::string key) { globals_.set(std::move(key), std::move(value)); }
    void addEntriesFromDictionary(const Value& dictionary);

    // Tells the delegate of an error (see MQTemplateError for the codes).
    void reportError(std::string message, int code, bool continuing);

    // A value's text form, which it outputs as: strings as they are, numbers in their shortest decimal
    // form ("2", "2.5", "1e+300"), bools "1" and "0", null nothing, dates in ISO 8601, arrays and
    // dictionaries as compact JSON. (The phone's text form of a date or a collection is its debugging
    // description, which this platform has no counterpart of; these are forms a page's script can
    // read back.)
    static std::string textForValue(const Value& value);

    // The template of the running (or last) run.
    const std::string& templateContents() const { return templateContents_; }
    const std::vector<MQTemplateBlock>& openBlocks() const { return openBlocks_; }

    // Delimiters; a change takes effect at the next run.
    std::string markerStartDelimiter = "[%";
    std::string markerEndDelimiter = "%]";
    std::string expressionStartDelimiter = "[[";
    std::string expressionEndDelimiter = "]]";
    std::string filterDelimiter = "|";
    std::string literalStartMarker = "literal";
    std::string literalEndMarker = "/literal";
    // All loops of one run share this many iterations; a loop that would go past it is ended and
    // reported (MQTemplateError::LoopLimit), so no template makes a run endless or its output unbounded.
    uint64_t maxLoopIterations = 1000000;
    // The work of one run, whatever the template does: the matcher may scan at most
    // scanBudgetPerTemplateByte times the template's length plus scanBudgetBase bytes in all (a loop
    // scans its body again on every pass), and the run may use at most maxRenderSeconds of its
    // thread's processor time (not the time that passes, which a busy device stretches). A run that
    // reaches either limit stops there (MQTemplateError::WorkLimit) and answers what it produced so far.
    uint64_t scanBudgetPerTemplateByte = 1000;
    uint64_t scanBudgetBase = 1u << 20;
    double maxRenderSeconds = 1.0;

private:
    bool outputEnabled() const { return outputDisabledCount_ == 0; }
    const MQTemplateBlock* currentBlockInfo(const MQTemplateMarker* marker) const;
    // The value slot a dotted name resolves to, for changing it; null when it does not resolve.
    Value* lookupMutable(std::string_view name);
    void appendOutput(std::string& out, const std::optional<Value>& value, const MQTemplateMatch& match);
    void handleMarker(std::string& out, const MQTemplateMatch& match, bool& stop);

    std::vector<MQTemplateBlock> openBlocks_;
    Value globals_ = Value::dict();
    int32_t outputDisabledCount_ = 0;
    std::map<std::string, Ref<MQTemplateFilter>, std::less<>> filters_;
    std::map<std::string, Ref<MQTemplateMarker>, std::less<>> markers_;
    std::vector<Ref<MQTemplateMarker>> markerObjects_;  // each loaded marker once, in load order
    Value templateVariables_ = Value::dict();
    bool literal_ = false;
    MQRange remainingRange_;
    MQTemplateEngineDelegate* delegate_ = nullptr;  // not retained
    std::unique_ptr<MQTemplateEngineMatcher> matcher_;
    std::string templateContents_;
};

}  // namespace gw
