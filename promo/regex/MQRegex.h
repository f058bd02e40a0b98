#pragma once
// Regular expressions for the promotion client, over ICU's. Patterns use ICU's syntax; `options`
// are ICU's URegexpFlag bits, passed as they are. Positions and lengths are UTF-8 byte offsets in
// the searched string.
//
// Compiled expressions are kept in a cache of 23 slots for the life of the process: a pattern goes
// to the slot of its hash and replaces whatever that slot held. Each slot also keeps a copy of the
// text it last searched and the result of its last search, so that asking again for another capture
// of the same match costs nothing, and a search that starts where the last match ended continues
// from there instead of starting over. Every operation may be called from any thread: one lock
// guards the cache, and results are computed under it.
//
// Misuse is a fault of the calling program and stops it with its reason (MQAssertion): no pattern
// ("The regular expression argument is NULL."), a range beyond the string ("The search range exceeds
// the strings bounds."), a capture index the pattern does not have ("The capture argument is not
// valid.") and a state the code cannot reach ("An internal error occured at <file>:<line>").
// A pattern that does not compile answers "not found", with the compile error in `error` when one is
// given. A search that ICU gives up on (one match is allowed a bounded amount of work, so that a
// pathological pattern or text cannot hang the caller) is logged and answers "not found" too, its
// error in `error`: the text searched is a template the promotion service sent, and stopping the
// program over it would end the game on outside input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "promo/regex/MQRange.h"

namespace gw {

// An error of the domain "MQICURegexErrorDomain": ICU's status code, and a dictionary of what is
// known under the keys below.
struct MQRegexError {
    static constexpr const char* kDomain = "MQICURegexErrorDomain";

    // "There was an error compiling the regular expression.", or what went wrong in a search.
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
    // Where and why, for a compile error: "The error %@ occured at line %d, column %d: %@<<HERE>>%@".
    static constexpr const char* kLocalizedFailureReasonKey = "NSLocalizedFailureReason";
    static constexpr const char* kRegexKey = "MQICURegexRegex";                // the pattern
    static constexpr const char* kRegexOptionsKey = "MQICURegexRegexOptions";  // its option bits
    static constexpr const char* kLineKey = "MQICURegexLine";                  // a compile error's line
    static constexpr const char* kOffsetKey = "MQICURegexOffset";              // and column
    static constexpr const char* kPreContextKey = "MQICURegexPreContext";      // the pattern before it
    static constexpr const char* kPostContextKey = "MQICURegexPostContext";    // and after it
    static constexpr const char* kErrorNameKey = "MQICURegexErrorName";        // "U_REGEX_MISMATCHED_PAREN"

    int code = 0;                      // ICU's status code (a UErrorCode)
    Value userInfo = Value::dict();

    std::string description() const { return userInfo.get(kLocalizedDescriptionKey).asString(); }
    std::string failureReason() const { return userInfo.get(kLocalizedFailureReasonKey).asString(); }
    std::string errorName() const { return userInfo.get(kErrorNameKey).asString(); }
};

class MQRegex {
public:
    // The range of capture `capture` (0: the whole match) of the first match of `regex` that lies
    // entirely inside `range` of `string`. A range of {0, MQRange::kToEnd} is the whole string.
    // Not found when there is no such match, or when the capture did not take part in it.
    static MQRange rangeOfRegex(std::string_view regex, std::string_view string, uint32_t options = 0,
                                MQRange range = MQRange::wholeString(), int capture = 0,
                                MQRegexError* error = nullptr);
    static MQRange rangeOfRegex(std::string_view regex, std::string_view string, MQRange range) {
        return rangeOfRegex(regex, string, 0, range);
    }

    // The text of that capture, or nullopt when not found.
    static std::optional<std::string> stringByMatching(std::string_view regex, std::string_view string,
                                                       uint32_t options = 0, MQRange range = MQRange::wholeString(),
                                                       int capture = 0, MQRegexError* error = nullptr);
    static std::optional<std::string> stringByMatching(std::string_view regex, std::string_view string,
                                                       MQRange range) {
        return stringByMatching(regex, string, 0, range);
    }

    // Whether `regex` matches somewhere inside `range` of `string`.
    static bool stringIsMatchedByRegex(std::string_view string, std::string_view regex, uint32_t options = 0,
                                       MQRange range = MQRange::wholeString(), MQRegexError* error = nullptr);

    // The number of capture groups of `regex` (compiled through the cache); -1 when it does not compile.
    static int captureCountForRegex(std::string_view regex, uint32_t options = 0, MQRegexError* error = nullptr);

    // Forgets every slot's text and last search (the compiled expressions stay).
    static void clearStringCache();

    // How many searches ICU actually ran since the process started; for tests of the cache.
    static uint64_t searchesPerformed();
};

}  // namespace gw
