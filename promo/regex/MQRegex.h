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
// Nothing is thrown. A pattern that does not compile, a range outside the string, a capture index
// the pattern does not have, or a search that ICU gives up on (one match is allowed a bounded amount
// of work, so a pathological pattern or text cannot hang the caller) all answer "not found"; the
// reason is stored in `error` when one is given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "promo/regex/MQRange.h"

namespace gw {

struct MQRegexError {
    static constexpr const char* kDomain = "MQICURegexErrorDomain";

    int code = 0;                // ICU's status code (a UErrorCode)
    std::string errorName;       // ICU's name of it, "U_REGEX_MISSING_CLOSE_BRACKET"
    std::string description;     // "There was an error compiling the regular expression." or the misuse
    std::string failureReason;   // where and why, for a compile error
    std::string regex;           // the pattern concerned
    uint32_t options = 0;
    int line = 0;                // position of a compile error, when ICU gives one (else 0)
    int offset = 0;
    std::string preContext;      // the pattern's text before and after the error
    std::string postContext;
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
