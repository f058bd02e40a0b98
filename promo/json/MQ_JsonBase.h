#pragma once
// The error trace shared by the promotion client's JSON reader and writer. A failed read or write
// leaves one error per level it passed through, innermost first: the last entry is the outermost
// one and is what callers report; each entry holds the one before it as its underlying error, so
// that the last one chains to them all. The trace is observable: every change of it is announced
// to the observers of the key "errorTrace".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw {

struct MQJsonError {
    static constexpr const char* kDomain = "org.plinterow.JSON.ErrorDomain";

    enum Code : unsigned {
        NotWritable = 1,       // a value the writer cannot write
        BadNumber = 2,         // a malformed number
        Syntax = 3,            // a character that cannot stand where it is
        NotACollection = 4,    // the top level is not an object or an array
        ControlCharacter = 5,  // a raw control character inside a string
        BadUnicodeEscape = 6,  // a bad \u escape or surrogate pair
        TooDeep = 7,           // nesting beyond maxDepth
        BadEscape = 8,         // an unknown character after a backslash
        TrailingComma = 9,     // a comma right before a closing bracket or brace
        Garbage = 10,          // text after the value
        EndOfInput = 11,       // the input ended early
        NoInput = 12,          // no input at all
        BadUtf8 = 13,          // bytes that are not UTF-8 inside a string
        TooLarge = 14,         // values that would take more memory than the text may cost
    };

    unsigned code = 0;
    std::string description;  // what went wrong, for the log (the error's localized description)
    // The error that stood last in the trace when this one was added, or none for the first.
    std::shared_ptr<const MQJsonError> underlying;

    // The same code and description, with equal underlying errors (or none on both sides).
    friend bool operator==(const MQJsonError& a, const MQJsonError& b);
};

class MQ_JsonBase {
public:
    // Nesting beyond this is refused whatever maxDepth says: the writer recurses once a level, and a
    // thread's stack must survive any input (the reader keeps its open containers on a stack of its
    // own). setMaxDepth(0) ("unlimited") means this.
    static constexpr uint32_t kHardMaxDepth = 1024;

    MQ_JsonBase() = default;

    // The key under which changes of the trace are announced.
    static constexpr std::string_view kErrorTraceKey = "errorTrace";
    // Told of a change of `object`'s value for `key`, after it was made.
    using Observer = std::function<void(const MQ_JsonBase& object, std::string_view key)>;

    // The errors of the last operation, innermost first; empty after a success.
    const std::vector<MQJsonError>& errorTrace() const { return errorTrace_; }
    // Empties the trace (a change, even of an empty one).
    void clearErrorTrace() {
        errorTrace_.clear();
        if (!observers_.empty()) announceErrorTrace();
    }
    // Appends an error, which holds the one that stood last as its underlying error and becomes the
    // outermost one.
    void addErrorWithCode(unsigned code, std::string description);
    // Observers of the trace: `observer` is told of every change of errorTrace(), as the key
    // kErrorTraceKey, on the thread that made it, until it is removed with the answered token.
    size_t addObserver(Observer observer);
    void removeObserver(size_t token);
    // The trace as one text, for logs: "[code 3] Expected value while parsing array <- [code 2] ...",
    // outermost first.
    std::string errorTraceDescription() const;

    // 512 by default. 0 or anything above kHardMaxDepth stands for kHardMaxDepth.
    uint32_t maxDepth() const { return maxDepth_; }
    void setMaxDepth(uint32_t depth) { maxDepth_ = depth; }
    uint32_t depth() const { return depth_; }

protected:
    // Takes `trace` as this object's trace, a change announced once.
    void setErrorTrace(std::vector<MQJsonError> trace);

    // Enters one level of nesting; false (with code 7 added) when that goes beyond the limit. Inline:
    // every container passes here.
    bool enterLevel() {
        if (depth_ + 1 > levelLimit()) return tooDeep();
        ++depth_;
        return true;
    }
    // The deepest level enterLevel() lets in.
    uint32_t levelLimit() const { return maxDepth_ - 1 < kHardMaxDepth ? maxDepth_ : kHardMaxDepth; }  // 0 wraps around
    void leaveLevel() {
        if (depth_ > 0) --depth_;
    }
    uint32_t depth_ = 0;  // current nesting level of the running read or write

private:
    bool tooDeep();
    void announceErrorTrace() const;

    std::vector<MQJsonError> errorTrace_;
    std::vector<std::pair<size_t, Observer>> observers_;  // with their tokens
    size_t lastObserverToken_ = 0;
    uint32_t maxDepth_ = 512;
};

}  // namespace gw
