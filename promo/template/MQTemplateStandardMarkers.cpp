/*
 * Carries out the built-in markers: loops, conditions, sections, comments, plug-in loading,
 * cycling and setting variables. A block marker pushes its state on a stack of its own, and its
 * end marker acts only after the engine's current block has been checked against the top of that
 * stack. Decisions travel back through the encounter: the output switch, whether a block started
 * or ended, the block's variables and the range to scan next. A loop repeats by sending the scan
 * back to just past its opening marker. All this state belongs to one run and is cleared when the
 * run finishes.
 */
#include "promo/template/MQTemplateStandardMarkers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/foundation/Ascii.h"
#include "promo/template/MQTemplateEngine.h"

namespace gw {
namespace {

// C's atoi: leading blanks, a sign, digits; stops at anything else. Saturates instead of overflowing.
int64_t intValue(std::string_view s, bool* sawDigit = nullptr) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    bool digits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        digits = true;
        const int d = s[i] - '0';
        // Tested before multiplying, so v never overflows. With v at 922337203685477580 a next
        // digit 7 still fits and gives INT64_MAX, while 8 saturates. The lowest result is
        // therefore -INT64_MAX, and the negation below cannot overflow.
        if (v > (INT64_MAX - d) / 10) {
            v = INT64_MAX;
            break;
        }
        v = v * 10 + d;
    }
    if (sawDigit) *sawDigit = digits;
    return negative ? -v : v;
}

// Whether a text is a whole decimal number: a sign, digits, a fraction, an exponent.
bool isNumberText(std::string_view s) {
    if (s.empty()) return false;
    double d;
    // from_chars accepts a minus but no plus, so a leading plus is stepped over.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    auto [p, ec] = std::from_chars(first, s.data() + s.size(), d);
    // The number must reach the end of the text: "12" passes, "12px" does not.
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::vector<std::string> MQTemplateStandardMarkers::markers() const {
    return {"for", "/for", "section", "/section", "if", "else", "/if", "now",
            "comment", "/comment", "load", "cycle", "set"};
}

// "else" is listed for "if", yet it leaves the block open: markerEncountered sets blockEnded only
// at "/if".
std::vector<std::string> MQTemplateStandardMarkers::endMarkersForMarker(std::string_view marker) const {
    if (marker == "for") return {"/for"};
    if (marker == "section") return {"/section"};
    if (marker == "if") return {"/if", "else"};
    if (marker == "comment") return {"/comment"};
    return {};
}

void MQTemplateStandardMarkers::engineFinishedProcessingTemplate() {
    forStack_.clear();
    sectionStack_.clear();
    ifStack_.clear();
    commentStack_.clear();
    // Cycle positions are keyed by place in the template, so they mean nothing to the next one.
    cycles_.clear();
    iterations_ = 0;
}

bool MQTemplateStandardMarkers::argIsTrue(const std::string& arg) const {
    std::optional<Value> v = engine_.resolveVariable(arg);
    if (!v) return false;
    // A number decides by its own truth; any other value that resolves counts as true, even an
    // empty text.
    return v->isNumber() ? v->asBool() : true;
}

bool MQTemplateStandardMarkers::argIsNumeric(const std::string& arg, int64_t& value, bool checkVariables) const {
    const int64_t written = intValue(arg);
    // intValue answers 0 both for a zero and for text without digits, so the leading '0' tells
    // them apart: "0" is a number, "count" goes on to be looked up as a variable.
    if ((!arg.empty() && arg[0] == '0') || written != 0) {
        value = written;
        return true;
    }
    if (!checkVariables) return false;
    std::optional<Value> v = engine_.resolveVariable(arg);
    if (!v) return false;
    if (v->isInteger() || v->isDouble() || v->isDecimal()) {
        value = v->asInt();
        return true;
    }
    // Other values go by their text: "42" counts as 42, "2.9" as 2 because intValue stops at the
    // point, and "12px" is refused.
    const std::string text = MQTemplateEngine::textForValue(*v);
    if (!isNumberText(text)) return false;
    value = intValue(text);
    return true;
}

bool MQTemplateStandardMarkers::condition(const std::vector<std::string>& args) const {
    if (args.size() == 1) return argIsTrue(args[0]);
    if (args.size() == 2 && Ascii::equalIgnoringCase(args[0], "not")) return !argIsTrue(args[1]);
    if (args.size() != 3) return false;
    // An operand that is no number becomes 1 when it resolves and 0 when it does not. So "user and
    // count", with a dictionary and 3, tests 1 and 3 and holds. Comparisons are between whole
    // numbers, not texts.
    auto operand = [&](const std::string& arg) {
        int64_t n = 0;
        if (argIsNumeric(arg, n, true)) return n;
        return int64_t(engine_.resolveVariable(arg) ? 1 : 0);
    };
    const int64_t left = operand(args[0]);
    const int64_t right = operand(args[2]);
    const std::string& op = args[1];
    if (Ascii::equalIgnoringCase(op, "and") || op == "&&") return left != 0 && right != 0;
    if (Ascii::equalIgnoringCase(op, "or") || op == "||") return left != 0 || right != 0;
    if (op == "=" || op == "==") return left == right;
    if (op == "!=" || op == "<>") return left != right;
    if (op == ">") return left > right;
    if (op == "<") return left < right;
    if (op == ">=") return left >= right;
    if (op == "<=") return left <= right;
    // No remainder exists for 0 (or for the one overflowing division): false.
    if (op == "%") return right != 0 && !(right == -1 && left == INT64_MIN) && left % right > 0;
    return false;
}

std::optional<Value> MQTemplateStandardMarkers::startFor(const std::vector<std::string>& args, MQRange range,
                                                         MQMarkerEncounter& e) {
    ForState f;
    f.markerRange = range;
    // Just past the opening marker, so a further pass scans the body without opening the loop
    // again.
    f.resumeAt = range.end();
    bool accepted = false;
    if (args.size() >= 3) {
        f.reversed = args.size() >= 4 && args[3] == "reversed";
        if (args[1] == "in") {
            std::optional<Value> c = engine_.resolveVariable(args[2]);
            // An empty collection is refused, because an accepted loop always runs its body once
            // before "/for" tests for more.
            if (c && (c->isArray() || c->isDictionary()) && c->size() > 0) {
                f.collectionForm = true;
                f.variable = args[0];
                Value::Array items;
                if (c->isArray()) {
                    items = c->arrayRef();
                } else {
                    // A dictionary is looped over by its keys; the values are not handed out.
                    for (const auto& entry : c->dictRef()) items.emplace_back(entry.first.view());
                }
                // The copy is turned round here, so endFor can walk it upwards in either
                // direction.
                if (f.reversed) std::reverse(items.begin(), items.end());
                f.start = 0;
                f.end = static_cast<int64_t>(items.size());
                f.elements = Value(std::move(items));
                accepted = true;
            }
        } else {
            int64_t a = 0, b = 0;
            // Both ends are included: 1 to 3 makes three passes, and equal bounds make one.
            if (argIsNumeric(args[0], a, true) && argIsNumeric(args[2], b, true) && b >= a) {
                f.start = a;
                f.end = b;
                accepted = true;
            }
        }
    }
    // A refused loop opens a block too, so that its "/for" has something to close.
    e.blockStarted = true;
    if (!accepted) {
        f.refused = true;
        f.disabledOutput = e.outputEnabled;  // off already (a false "if"): stays off past "/for"
        e.outputEnabled = false;
        forStack_.push_back(std::move(f));
        return std::nullopt;
    }
    f.current = f.reversed ? f.end : f.start;
    // The first pass counts towards the budget that endFor tests before granting another.
    ++iterations_;
    f.currentLoop = Value::dict({{"startIndex", f.start},
                                 {"endIndex", f.end},
                                 {"currentIndex", f.current},
                                 {"reversed", f.reversed}});
    for (auto it = forStack_.rbegin(); it != forStack_.rend(); ++it) {
        // A refused loop left startFor before its currentLoop was filled, so the nearest accepted
        // one is the parent.
        if (it->refused) continue;
        f.currentLoop.set("parentLoop", it->currentLoop);
        break;
    }
    e.newVariables["currentLoop"] = f.currentLoop;
    if (f.collectionForm) {
        e.newVariables[f.variable] = f.elements.at(0);
        f.nextElement = 1;
    }
    forStack_.push_back(std::move(f));
    return std::nullopt;
}

void MQTemplateStandardMarkers::endFor(MQMarkerEncounter& e) {
    if (!currentBlockMatchesTopOfStack(e.currentBlockInfo, forStack_)) return;
    ForState& f = forStack_.back();
    // The pop destroys the state f refers to, so every caller returns straight after finish.
    auto finish = [&] {
        if (f.refused && f.disabledOutput) e.outputEnabled = true;  // never inside a false "if"
        forStack_.pop_back();
        e.blockEnded = true;
    };
    if (f.refused) return finish();
    bool more;
    if (f.collectionForm)
        more = f.nextElement < f.elements.size();
    else
        more = f.reversed ? f.start < f.current : f.current < f.end;
    if (!more) return finish();
    if (iterations_ >= engine_.maxLoopIterations) {
        engine_.reportError("A loop ran past the limit of " + std::to_string(engine_.maxLoopIterations) +
                                " iterations of one template and was ended",
                            MQTemplateError::LoopLimit, true);
        return finish();
    }
    ++iterations_;
    f.current += f.reversed ? -1 : 1;
    f.currentLoop.set("currentIndex", f.current);
    e.newVariables["currentLoop"] = f.currentLoop;
    if (f.collectionForm) e.newVariables[f.variable] = f.elements.at(f.nextElement++);
    // The block stays open, since blockEnded is not set. The range reaches to the end of the
    // template, not just to "/for", so the scan can go on once the loop ends: resuming at 30 of
    // 100 bytes gives a length of 70.
    e.nextRange = MQRange{f.resumeAt, engine_.templateContents().size() - f.resumeAt};
}

std::optional<Value> MQTemplateStandardMarkers::markerEncountered(std::string_view marker,
                                                                  const std::vector<std::string>& args,
                                                                  MQRange range, MQMarkerEncounter& e) {
    if (marker == "for") return startFor(args, range, e);
    if (marker == "/for") {
        endFor(e);
        return std::nullopt;
    }
    if (marker == "section") {
        if (args.size() == 1) {
            sectionStack_.push_back(SectionState{range});
            e.blockStarted = true;
        }
        return std::nullopt;
    }
    if (marker == "/section") {
        if (currentBlockMatchesTopOfStack(e.currentBlockInfo, sectionStack_)) {
            sectionStack_.pop_back();
            e.blockEnded = true;
        }
        return std::nullopt;
    }
    if (marker == "if") {
        // The output switch is saved before it is changed. Inside a hidden part it is saved as
        // off, and then neither "else" nor "/if" turns output on.
        IfState s{range, condition(args), e.outputEnabled, false};
        if (!s.condition && e.outputEnabled) e.outputEnabled = false;
        ifStack_.push_back(s);
        e.blockStarted = true;
        return std::nullopt;
    }
    if (marker == "else") {
        // Only the first "else" of a block counts; later ones are ignored.
        if (currentBlockMatchesTopOfStack(e.currentBlockInfo, ifStack_) && !ifStack_.back().elseSeen) {
            IfState& s = ifStack_.back();
            s.elseSeen = true;
            if (s.outputWasEnabled) e.outputEnabled = !s.condition;
        }
        return std::nullopt;
    }
    if (marker == "/if") {
        if (currentBlockMatchesTopOfStack(e.currentBlockInfo, ifStack_)) {
            if (ifStack_.back().outputWasEnabled) e.outputEnabled = true;
            ifStack_.pop_back();
            e.blockEnded = true;
        }
        return std::nullopt;
    }
    if (marker == "now") return Value(Date::now());
    if (marker == "comment") {
        // With arguments the marker is a complete comment in itself: it opens no block and outputs
        // nothing.
        if (args.empty()) {
            commentStack_.push_back(CommentState{range, e.outputEnabled});
            e.outputEnabled = false;
            e.blockStarted = true;
        }
        return std::nullopt;
    }
    if (marker == "/comment") {
        if (currentBlockMatchesTopOfStack(e.currentBlockInfo, commentStack_)) {
            if (commentStack_.back().outputWasEnabled) e.outputEnabled = true;
            commentStack_.pop_back();
            e.blockEnded = true;
        }
        return std::nullopt;
    }
    if (marker == "load") {
        for (const std::string& name : args) engine_.loadClass(name);
        return std::nullopt;
    }
    if (marker == "cycle") {
        if (args.empty()) return std::nullopt;
        // Keyed by the marker's position, so the turn carries over from one loop pass to the next.
        // Three arguments a, b, c give a, b, c, then 3 % 3 = 0 and a again.
        size_t& next = cycles_[range.location];
        const size_t index = next % args.size();
        next = index + 1;
        return Value(args[index]);
    }
    if (marker == "set") {
        // Skipped while output is off, so a "set" in a false "if" changes nothing. The value is
        // stored as written text, which argIsNumeric can still read as a number.
        if (args.size() == 2 && e.outputEnabled) engine_.setValue(Value(args[1]), args[0], false);
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace gw
