#pragma once
// The markers every template engine knows:
//   [% for x in list %] ... [% /for %]          each element (a dictionary's keys); "reversed" as a
//   [% for 1 to 5 %] ... [% /for %]             fourth argument walks backwards; "currentLoop" holds
//                                               startIndex, endIndex, currentIndex, reversed and, in a
//                                               nested loop, parentLoop
//   [% if a %] [% if not a %] [% if a > 2 %] ... [% else %] ... [% /if %]
//   [% section name %] ... [% /section %]       a named block with no effect on output
//   [% comment %] ... [% /comment %]            output off
//   [% now %]                                   the current date
//   [% load ClassName ... %]                    loads registered marker and filter classes
//   [% cycle a b c %]                           a, then b, then c, then a again at each pass
//   [% set name value %]                        sets a variable to a text
//
// All loops of one run share the engine's budget of iterations (MQTemplateEngine::maxLoopIterations).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "promo/template/MQTemplateMarker.h"

namespace gw {

class MQTemplateStandardMarkers : public MQTemplateMarker {
public:
    // `engine` is not retained: it owns this object.
    explicit MQTemplateStandardMarkers(MQTemplateEngine& engine) : engine_(engine) {}

    std::vector<std::string> markers() const override;
    std::vector<std::string> endMarkersForMarker(std::string_view marker) const override;
    std::optional<Value> markerEncountered(std::string_view marker, const std::vector<std::string>& args,
                                           MQRange range, MQMarkerEncounter& e) override;
    void engineFinishedProcessingTemplate() override;

    // Whether an argument names a value that counts as true: a non-zero number, a true bool, or any
    // value that is not a number. A name that does not resolve is false.
    bool argIsTrue(const std::string& arg) const;
    // Whether an argument is a number: written as one (C's atoi rules: "0..." or a non-zero integer
    // prefix), or, with `checkVariables`, naming a value whose text is a number. `value` gets the
    // integer value.
    bool argIsNumeric(const std::string& arg, int64_t& value, bool checkVariables) const;

private:
    struct ForState {
        MQRange markerRange;
        size_t resumeAt = 0;        // right after the "for" marker
        bool refused = false;       // the loop does not run; its block only keeps output off
        // This loop switched output off, so its end switches it back on. A refused loop inside a false
        // "if" finds output already off and leaves it so at its "/for"; switching it on there would
        // write the rest of the "if"'s block, which the condition keeps out.
        bool disabledOutput = false;
        bool collectionForm = false;
        std::string variable;
        Value elements;             // collection form: the elements, in visiting order
        size_t nextElement = 0;
        int64_t start = 0, end = 0, current = 0;
        bool reversed = false;
        Value currentLoop;
    };
    struct IfState {
        MQRange markerRange;
        bool condition = false;
        bool outputWasEnabled = false;
        bool elseSeen = false;
    };
    struct SectionState {
        MQRange markerRange;
    };
    struct CommentState {
        MQRange markerRange;
        bool outputWasEnabled = false;
    };

    std::optional<Value> startFor(const std::vector<std::string>& args, MQRange range, MQMarkerEncounter& e);
    void endFor(MQMarkerEncounter& e);
    bool condition(const std::vector<std::string>& args) const;
    template <typename Stack>
    static bool currentBlockMatchesTopOfStack(const MQTemplateBlock* block, const Stack& stack) {
        return block && !stack.empty() && stack.back().markerRange == block->startMarkerRange;
    }

    MQTemplateEngine& engine_;
    std::vector<ForState> forStack_;
    std::vector<SectionState> sectionStack_;
    std::vector<IfState> ifStack_;
    std::vector<CommentState> commentStack_;
    std::map<size_t, size_t> cycles_;  // cycle marker position -> next index
    uint64_t iterations_ = 0;          // loop iterations of this run
};

}  // namespace gw
