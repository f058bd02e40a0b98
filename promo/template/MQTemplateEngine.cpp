/*
 * Renders template text by walking it from tag to tag: the text between tags is copied, a marker
 * tag goes to the handler object that owns its name, and an expression tag prints a variable,
 * passed through a filter if it names one. processTemplate resets the state of the run and drives
 * the loop, which needs a matcher set beforehand. remainingRange_ is the shared cursor, and a
 * handler may move it forward or back. openBlocks_ is the stack of open blocks, each with its own
 * variables, and outputDisabledCount_ decides whether text is written. Marker and filter factories
 * sit in one locked registry shared by the engines of the process.
 */
#include "promo/template/MQTemplateEngine.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

#include "promo/json/MQ_JsonWriter.h"
#include "promo/template/MQDeepMutableDictWrapper.h"
#include "promo/template/MQKeyValueCoding.h"
#include "promo/template/MQTemplateStandardFilters.h"
#include "promo/template/MQTemplateStandardMarkers.h"

namespace gw {
namespace {

// The factories by class name, read and changed under `lock`. The transparent comparison lets
// loadClass search with a string_view without building a string.
struct PluginRegistry {
    std::mutex lock;
    std::map<std::string, MQTemplateEngine::MarkerFactory, std::less<>> markers;
    std::map<std::string, MQTemplateEngine::FilterFactory, std::less<>> filters;
};

PluginRegistry& plugins() {
    static PluginRegistry* r = new PluginRegistry;  // lives for the process
    return *r;
}

// The parts are views into `name`, which must outlive them. There is at least one part, even for
// an empty name, so callers may read parts[0]; "a..b" gives a, an empty part and b.
std::vector<std::string_view> splitName(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// An array index written in decimal digits, below `count`.
std::optional<size_t> arrayIndex(std::string_view component, size_t count) {
    // Eighteen digits stay below 10^18, so the sum below cannot overflow a 64-bit size_t.
    if (component.empty() || component.size() > 18) return std::nullopt;
    size_t index = 0;
    for (char ch : component) {
        if (ch < '0' || ch > '9') return std::nullopt;
        index = index * 10 + static_cast<size_t>(ch - '0');
    }
    if (index >= count) return std::nullopt;
    return index;
}

// One step of a dotted name from `v`; null when it leads nowhere.
const Value* step(const Value& v, std::string_view component) {
    // The pointer returned leads into `v` itself and holds only while that container is unchanged.
    if (v.isDictionary()) {
        const auto& d = v.dictRef();
        auto it = d.find(component);
        return it == d.end() ? nullptr : &it->second;
    }
    if (v.isArray()) {
        if (auto i = arrayIndex(component, v.size())) return &v.arrayRef()[*i];
    }
    return nullptr;
}

std::string pluralBlocks(size_t n) { return n == 1 ? "block was" : "blocks were"; }

// The processor time the calling thread has used, in seconds.
double threadProcessorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

// The standard markers and filters come first, and a name stays with its first owner, so nothing
// loaded later can replace them.
MQTemplateEngine::MQTemplateEngine() {
    loadMarker(make<MQTemplateStandardMarkers>(*this));
    loadFilter(make<MQTemplateStandardFilters>());
}

MQTemplateEngine::~MQTemplateEngine() = default;

// A name already taken keeps its marker. The object joins markerObjects_ once, and only if it
// brought a new name, so loading it again does not make it hear of the end of a run twice.
void MQTemplateEngine::loadMarker(Ref<MQTemplateMarker> marker) {
    if (!marker) return;
    bool added = false;
    for (std::string& name : marker->markers()) {
        if (markers_.count(name)) continue;
        markers_.emplace(std::move(name), marker);
        added = true;
    }
    if (added) markerObjects_.push_back(marker);
}

void MQTemplateEngine::loadFilter(Ref<MQTemplateFilter> filter) {
    if (!filter) return;
    for (std::string& name : filter->filters())
        if (!filters_.count(name)) filters_.emplace(std::move(name), filter);
}

// Replaces a factory registered under the same name. It counts for later loadClass calls; objects
// an engine has already loaded stay as they are.
void MQTemplateEngine::registerMarkerClass(std::string name, MarkerFactory factory) {
    PluginRegistry& r = plugins();
    std::lock_guard<std::mutex> guard(r.lock);
    std::swap(r.markers[std::move(name)], factory);  // a replaced factory goes after the lock
}

void MQTemplateEngine::registerFilterClass(std::string name, FilterFactory factory) {
    PluginRegistry& r = plugins();
    std::lock_guard<std::mutex> guard(r.lock);
    std::swap(r.filters[std::move(name)], factory);
}

// Loads the marker, the filter or both registered under `name`; false when there is neither. True
// does not mean that a new name was added, since the names may already be taken.
bool MQTemplateEngine::loadClass(std::string_view name) {
    MarkerFactory markerFactory;
    FilterFactory filterFactory;
    {
        // The factories are copied out and called after the lock is released, so a factory may
        // itself register or load a class without a deadlock.
        PluginRegistry& r = plugins();
        std::lock_guard<std::mutex> guard(r.lock);
        if (auto it = r.markers.find(name); it != r.markers.end()) markerFactory = it->second;
        if (auto it = r.filters.find(name); it != r.filters.end()) filterFactory = it->second;
    }
    if (filterFactory) loadFilter(filterFactory());
    if (markerFactory) loadMarker(markerFactory(*this));
    return filterFactory || markerFactory;
}

void MQTemplateEngine::setMatcher(std::unique_ptr<MQTemplateEngineMatcher> matcher) { matcher_ = std::move(matcher); }

// Globals last from one run to the next, as processTemplate does not clear them. It does set
// "engine" and the true and false words anew each time, over entries of the same name.
void MQTemplateEngine::addEntriesFromDictionary(const Value& dictionary) {
    for (const auto& [key, value] : dictionary.dictRef()) globals_.set(key, value);
}

// Without a delegate the error is dropped. `continuing` only shapes the report: ending the run is
// up to the caller, by `stop` or by returning.
void MQTemplateEngine::reportError(std::string message, int code, bool continuing) {
    if (!delegate_) return;
    if (!continuing) message = "Fatal Error: " + message;
    delegate_->templateEngineEncounteredError(*this, MQTemplateError{code, std::move(message)}, continuing);
}

// The text a value prints as. Null prints nothing and a Bool prints 1 or 0; what the JSON writer
// cannot write falls back to its dump.
std::string MQTemplateEngine::textForValue(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Null: return {};
        case Value::Kind::String: return value.asString();
        case Value::Kind::Bool: return value.asBool() ? "1" : "0";
        case Value::Kind::Date: return value.asDate().iso8601();
        case Value::Kind::Data: return value.dump();
        default: {
            // Numbers as exact decimals ("2", "1500", "0.25"), containers as their JSON text.
            MQ_JsonWriter writer;
            std::optional<std::string> text = writer.stringWithFragment(value);
            return text ? *text : value.dump();
        }
    }
}

// Gives the innermost block, and only when its start marker belongs to this same handler object,
// so a handler is not shown a block that another one opened. The pointer leads into openBlocks_
// and is void after a push or pop.
const MQTemplateBlock* MQTemplateEngine::currentBlockInfo(const MQTemplateMarker* marker) const {
    if (openBlocks_.empty()) return nullptr;
    const MQTemplateBlock& top = openBlocks_.back();
    auto it = markers_.find(top.name);
    return (it != markers_.end() && it->second.get() == marker) ? &top : nullptr;
}

// The first container holding the first component is the only one asked: template variables, then
// globals, then open blocks from the innermost out. If the template variable `user` has no `name`,
// user.name has no value, even when a block has its own `user` with one. A block's variable
// likewise never hides a template variable or global of the same name.
std::optional<Value> MQTemplateEngine::resolveVariable(std::string_view name) const {
    const std::vector<std::string_view> parts = splitName(name);
    const Value* container = nullptr;
    if (templateVariables_.contains(parts[0])) {
        container = &templateVariables_;
    } else if (globals_.contains(parts[0])) {
        container = &globals_;
    } else {
        // A variable set under a dotted name is stored under that whole name, which no first
        // component selects: it reads back nothing.
        for (auto it = openBlocks_.rbegin(); it != openBlocks_.rend() && !container; ++it)
            if (it->vars.contains(parts[0])) container = &it->vars;
    }
    if (!container) return std::nullopt;
    if (std::optional<Value> v = mqValueForKeyPath(*container, name)) return v;
    if (parts.size() == 1) return std::nullopt;
    // Without a key-path value, component by component, a list's component taken as an index.
    const Value* v = container;
    for (std::string_view part : parts) {
        v = step(*v, part);
        if (!v) return std::nullopt;
    }
    return *v;
}

// Searches the containers in the order of resolveVariable, so that a write lands where a read
// would look. The whole path must exist, as nothing is created here: rows.1.name needs `rows`, a
// second element and its `name`. The pointer holds only until the containers next change.
Value* MQTemplateEngine::lookupMutable(std::string_view name) {
    const std::vector<std::string_view> parts = splitName(name);
    Value* v = nullptr;
    if (templateVariables_.contains(parts[0])) {
        v = &templateVariables_;
    } else if (globals_.contains(parts[0])) {
        v = &globals_;
    } else {
        for (auto it = openBlocks_.rbegin(); it != openBlocks_.rend() && !v; ++it)
            if (it->vars.contains(parts[0])) v = &it->vars;
    }
    if (!v) return nullptr;
    for (std::string_view part : parts) {
        if (v->isDictionary()) {
            // Asked before mutableDict, so that a missing member does not unshare this level for
            // nothing. The find below must run on the unshared dictionary, or the pointer could
            // lead into storage shared with another copy.
            if (!v->contains(part)) return nullptr;
            auto& d = v->mutableDict();
            v = &d.find(part)->second;
        } else if (v->isArray()) {
            auto i = arrayIndex(part, v->size());
            if (!i) return nullptr;
            v = &v->mutableArray()[*i];
        } else {
            return nullptr;
        }
    }
    return v;
}

// Overwrites an existing variable where it lives, be it in an outer block or the globals. Only a
// new one, or one forced by `forceCurrentStackFrame`, goes into the innermost block, or into the
// template variables when no block is open.
void MQTemplateEngine::setValue(const Value& value, std::string_view variable, bool forceCurrentStackFrame) {
    if (!forceCurrentStackFrame) {
        if (Value* slot = lookupMutable(variable)) {
            if (!(*slot == value)) *slot = value;
            return;
        }
    }
    Value& frame = openBlocks_.empty() ? templateVariables_ : openBlocks_.back().vars;
    frame.set(std::string(variable), value);
}

void MQTemplateEngine::appendOutput(std::string& out, const std::optional<Value>& value, const MQTemplateMatch& match) {
    std::optional<Value> v = value;
    // The filter is called even when there is no value, so it can supply one. An unknown filter
    // leaves the value as it was, without a report.
    if (match.filter) {
        auto it = filters_.find(*match.filter);
        if (it != filters_.end()) v = it->second->filterInvoked(*match.filter, match.filterArgs, v);
    }
    if (v) out += textForValue(*v);
}

// Lets the marker's handler run, then applies what it left in `e` in a fixed order: output switch,
// cursor, block start or end, variables, printed result. `stop` is set for the errors that end the
// run.
void MQTemplateEngine::handleMarker(std::string& out, const MQTemplateMatch& match, bool& stop) {
    auto it = markers_.find(match.name);
    if (it == markers_.end()) {
        reportError("\"" + match.name + "\" is not a valid marker", MQTemplateError::UnknownName, true);
        return;
    }
    Ref<MQTemplateMarker> marker = it->second;
    const MQTemplateBlock* info = currentBlockInfo(marker.get());
    const bool wasEnabled = outputEnabled();
    MQMarkerEncounter e;
    e.currentBlockInfo = info;
    e.outputEnabled = wasEnabled;
    // The cursor already stands just after this tag. A handler that leaves nextRange alone goes on
    // from there; one that repeats its block sets it back.
    e.nextRange = remainingRange_;
    std::optional<Value> result = marker->markerEncountered(match.name, match.args, match.range, e);
    // Only a flip of the switch changes the count, and the count does not fall below zero.
    if (e.outputEnabled != wasEnabled) {
        if (e.outputEnabled)
            outputDisabledCount_ = std::max(0, outputDisabledCount_ - 1);
        else
            ++outputDisabledCount_;
    }
    const size_t length = templateContents_.size();
    // Written as a subtraction because location + length could wrap round. With 100 bytes,
    // location 90 and length 11 fail since only 10 are left, while location 100 and length 0 pass
    // and end the loop.
    if (e.nextRange.location > length || e.nextRange.length > length - e.nextRange.location) {
        reportError("Marker handler \"" + match.name + "\" specified an invalid range to resume processing from",
                    MQTemplateError::BadResumeRange, false);
        stop = true;
        return;
    }
    remainingRange_ = e.nextRange;
    if (e.blockStarted && e.blockEnded) {
        reportError("Marker \"" + match.name + "\" reported that a block simultaneously began and ended",
                    MQTemplateError::BlockStartedAndEnded, true);
    } else if (e.blockStarted) {
        std::vector<std::string> ends = marker->endMarkersForMarker(match.name);
        // Such a block could never be closed, so it is not opened and its variables are not set.
        // The change of output and cursor made above still stands.
        if (ends.empty()) {
            reportError("Marker \"" + match.name + "\" started a block but did not supply any suitable end-markers",
                        MQTemplateError::NoEndMarkers, true);
            return;
        }
        // Pushed before the variables are set below, so that they land in the new block's own
        // frame.
        openBlocks_.push_back(MQTemplateBlock{match.name, std::move(ends), match.args, match.range, Value::dict()});
        if (delegate_) delegate_->templateEngineBlockStarted(*this, openBlocks_.back());
    } else if (e.blockEnded) {
        // Only the innermost block can end, by one of its own end names. With a block B open
        // inside a block A, the end marker of A is refused until B is closed.
        const bool ends = info && std::find(info->endNames.begin(), info->endNames.end(), match.name) != info->endNames.end();
        if (!ends) {
            if (openBlocks_.empty())
                reportError("Marker \"" + match.name + "\" reported that a non-existent block ended",
                            MQTemplateError::BadBlockEnd, false);
            else
                reportError("Marker \"" + match.name + "\" reported that a block ended, but current block was started by \"" +
                                openBlocks_.back().name + "\" marker",
                            MQTemplateError::BadBlockEnd, false);
            stop = true;
            return;
        }
        // Told before the pop, as the delegate is handed the block itself.
        if (delegate_) delegate_->templateEngineBlockEnded(*this, openBlocks_.back());
        // The block's variables go with it; new ones the end marker sets below belong to the
        // enclosing frame.
        openBlocks_.pop_back();
    }
    for (auto& [name, value] : e.newVariables) setValue(value, name, e.blockStarted);
    // The switch is read again, so a marker that has just turned output off prints no result of
    // its own.
    if (outputEnabled() && result) appendOutput(out, result, match);
}

// Returns nullopt only when no matcher is set. A run stopped by a fatal error still returns the
// text written so far, so callers learn of the failure through the delegate alone.
std::optional<std::string> MQTemplateEngine::processTemplate(std::string_view text, const Value& variables) {
    // A stopped run leaves its blocks on the stack; they are dropped here.
    openBlocks_.clear();
    globals_.set("engine", Value::dict({{"delimiters", Value::dict({{"markerStart", markerStartDelimiter},
                                                                    {"markerEnd", markerEndDelimiter},
                                                                    {"expressionStart", expressionStartDelimiter},
                                                                    {"expressionEnd", expressionEndDelimiter},
                                                                    {"filter", filterDelimiter}})}}));
    // These words are plain globals, so a template variable of the same name wins over them.
    for (const char* yes : {"true", "YES", "yes"}) globals_.set(yes, true);
    for (const char* no : {"false", "NO", "no"}) globals_.set(no, false);
    outputDisabledCount_ = 0;
    literal_ = false;
    // Every range of the run is a byte offset into this copy.
    templateContents_.assign(text);
    templateVariables_ = MQDeepMutableDictWrapper::deepMutableDictCopy(variables);
    remainingRange_ = MQRange{0, templateContents_.size()};

    if (!matcher_) {
        reportError("No matcher has been configured for the template engine", MQTemplateError::NoMatcher, false);
        return std::nullopt;
    }
    // Must come after the text is assigned, because the matcher may take its own copy of it along
    // with the delimiters.
    matcher_->engineSettingsChanged();

    std::string out;
    out.reserve(templateContents_.size());
    const std::string& t = templateContents_;
    bool stop = false;
    // The time limit counts the processor time this thread spends, not the time that passes: a sound
    // template renders whole however busy the device is with other work.
    const double started = threadProcessorSeconds();
    // A limit of zero or less stops the run before its first tag.
    const double timeLimit = std::max(0.0, maxRenderSeconds);
    // Each search is charged the bytes from the cursor to the end of the tag it found. Text that a
    // handler goes back over is charged again: a 200-byte body repeated 50 times costs 10,000.
    // This bounds loops even when each pass is quick.
    const uint64_t scanBudget = scanBudgetBase + scanBudgetPerTemplateByte * t.size();
    uint64_t scanned = 0;
    // The clock is read at every 64th tag (from the first): reading it is a system call.
    for (uint64_t tags = 0; remainingRange_.length > 0 && !stop; ++tags) {
        if (scanned > scanBudget || ((tags & 63) == 0 && threadProcessorSeconds() - started >= timeLimit)) {
            reportError(scanned > scanBudget ? "The template needed more work than a template of its size may"
                                             : "The template took longer than " + textForValue(Value(maxRenderSeconds)) +
                                                   " seconds to render",
                        MQTemplateError::WorkLimit, false);
            stop = true;
            break;
        }
        std::optional<MQTemplateMatch> found = matcher_->firstMarkerWithinRange(remainingRange_);
        // An empty tag (empty delimiters) or one outside the range would never move the scan on.
        const bool usable = found && found->range.length > 0 && found->range.location >= remainingRange_.location &&
                            found->range.end() <= remainingRange_.end();
        if (!usable) {
            // No further tag, so what remains is plain text.
            if (outputEnabled()) out.append(t, remainingRange_.location, remainingRange_.length);
            break;
        }
        const MQTemplateMatch* match = &*found;
        scanned += match->range.end() - remainingRange_.location;
        if (outputEnabled()) out.append(t, remainingRange_.location, match->range.location - remainingRange_.location);
        // Moved past the tag before it is handled, so that a handler sees, and may change, the
        // place to go on from.
        remainingRange_ = MQRange{match->range.end(), t.size() - match->range.end()};

        // The literal tags are dealt with before any handler or variable lookup. Between them
        // other tags are copied as written, a nested start tag included, and the first end tag
        // closes the stretch however many starts came before it. The outer start tag and the end
        // tag are not printed.
        if (match->isMarker && match->name == literalStartMarker) {
            if (literal_ && outputEnabled()) out.append(t, match->range.location, match->range.length);
            literal_ = true;
            continue;
        }
        if (match->isMarker && match->name == literalEndMarker) {
            literal_ = false;
            continue;
        }
        if (literal_) {
            if (outputEnabled()) out.append(t, match->range.location, match->range.length);
            continue;
        }
        if (match->isMarker) {
            handleMarker(out, *match, stop);
        } else {
            // A missing variable is reported only while output is on, so a skipped branch raises
            // no errors. The missing value still goes on to appendOutput, where a filter may
            // replace it.
            std::optional<Value> value = resolveVariable(match->name);
            if (!value && outputEnabled())
                reportError("\"" + match->name + "\" is not a valid variable", MQTemplateError::UnknownVariable, true);
            if (outputEnabled()) appendOutput(out, value, *match);
        }
    }

    // Also when the template ends right after a tag: the scan then stops without a last search that
    // finds nothing, and the blocks left open would go unreported, the run told to the delegate as a
    // sound one.
    if (!stop && !openBlocks_.empty()) {
        // Names run from the outermost block to the innermost. After a fatal error this report is
        // left out, as the blocks are then open only because the run was cut short.
        std::string names;
        for (const MQTemplateBlock& b : openBlocks_) names += (names.empty() ? "" : ", ") + b.name;
        reportError("Finished processing template, but " + std::to_string(openBlocks_.size()) + " " +
                        pluralBlocks(openBlocks_.size()) + " left open (" + names + ").",
                    MQTemplateError::BlocksLeftOpen, true);
    }
    // Handlers and delegate hear of the end after a stopped run too, but not when the matcher was
    // missing.
    for (const Ref<MQTemplateMarker>& m : markerObjects_) m->engineFinishedProcessingTemplate();
    if (delegate_) delegate_->templateEngineFinishedProcessingTemplate(*this);
    return out;
}

std::optional<std::string> MQTemplateEngine::processTemplateInFileAtPath(const std::string& path,
                                                                         const Value& variables) {
    // Accepts UTF-8 with or without a byte order mark, and UTF-16 of either byte order when it has
    // one. Bytes without a mark are passed on unchecked as UTF-8. A file that cannot be opened or
    // read gives nullopt, with no report to the delegate.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::string text;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        text = bytes.substr(3);
    } else if (bytes.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        const bool little = b[0] == 0xFF;
        std::u16string units;
        // Starts after the two bytes of the mark; an odd last byte is left out. The bytes 41 00 in
        // little order and 00 41 in big order both give U+0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(little ? char16_t(b[i] | (b[i + 1] << 8)) : char16_t((b[i] << 8) | b[i + 1]));
        UErrorCode status = U_ZERO_ERROR;
        int32_t needed = 0;
        // This first call only measures. Having no room, it leaves an overflow error in `status`,
        // which must be reset below, since ICU does nothing when called with a failure already
        // set. Unpaired surrogates become U+FFFD.
        u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), static_cast<int32_t>(units.size()), 0xFFFD, nullptr,
                           &status);
        text.resize(static_cast<size_t>(needed));
        status = U_ZERO_ERROR;
        // The buffer has no room for a terminating zero; ICU reports that as a warning, which
        // U_FAILURE does not count.
        u_strToUTF8WithSub(text.data(), needed, &needed, units.data(), static_cast<int32_t>(units.size()), 0xFFFD,
                           nullptr, &status);
        if (U_FAILURE(status)) return std::nullopt;
    } else {
        text = std::move(bytes);
    }
    return processTemplate(text, variables);
}

}  // namespace gw
