/*
 * Runs ICU regular expressions over UTF-8 text through one process-wide table of compiled
 * patterns. A search checks its arguments, takes the table's lock, finds or compiles the pattern's
 * slot, makes the string that slot's text, and then reuses the slot's last result or searches
 * again; the match is held against the range afterwards. Captures are read from the match state
 * inside the ICU expression, so that state, the slot's text and its remembered search must change
 * together under the lock.
 */
#include "promo/regex/MQRegex.h"

#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

#include "promo/util/MQAssertion.h"
#include "promo/util/MQJsonUtil.h"

namespace gw {
namespace {

constexpr size_t kSlotCount = 23;
// ICU's work allowance for one match, in its steps (each some thousands of match-engine moves):
// far above any template the server sends, far below a hang.
constexpr int32_t kMatchTimeLimit = 2000;

// Converts in two passes: the first has no buffer and only measures, the second fills exactly that
// many bytes. Units that cannot be converted, such as a lone surrogate, give an empty string.
std::string utf16ToUtf8(const UChar* units, int32_t length) {
    std::string out;
    if (length <= 0) return out;
    int32_t needed = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(nullptr, 0, &needed, units, length, &status);
    out.resize(static_cast<size_t>(needed));
    // Measuring without a buffer ends in an overflow status, and ICU calls do nothing when handed
    // a failed status, so it is reset before the real pass.
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, &needed, units, length, &status);
    if (U_FAILURE(status)) out.clear();
    return out;
}

// Owns its ICU handles, which are freed by close() and not by a destructor. The expression reads
// `text` in place, so a slot in use must not be copied or moved.
struct Slot {
    std::string pattern;
    uint32_t options = 0;
    URegularExpression* expression = nullptr;
    int32_t captureCount = 0;

    bool hasText = false;
    std::string text;    // our own copy: ICU reads it in place, so it must not change while set
    UText* ut = nullptr;
    MQRange lastSearch;  // the range of the last search, not found when none
    MQRange lastMatch;   // its whole match, not found when none

    void forgetText() {
        hasText = false;
        text.clear();
        text.shrink_to_fit();
        lastSearch = MQRange::notFound();
        lastMatch = MQRange::notFound();
        if (expression) {
            // Static because ICU keeps the pointer instead of copying the text; the expression
            // must not go on pointing at the bytes just released.
            static const UChar kEmpty[1] = {0};
            UErrorCode status = U_ZERO_ERROR;
            uregex_setText(expression, kEmpty, 0, &status);
        }
    }
    // The expression goes before the UText it was reading. A null expression is what marks the
    // slot as empty; the option bits and capture count left behind mean nothing without it.
    void close() {
        forgetText();
        if (expression) uregex_close(expression);
        expression = nullptr;
        if (ut) utext_close(ut);
        ut = nullptr;
        pattern.clear();
    }
};

struct Cache {
    std::mutex lock;
    std::array<Slot, kSlotCount> slots;
    // Points into the fixed array, so it stays valid, but the slot it names may have been closed
    // since.
    Slot* lastUsed = nullptr;
    // Atomic because searchesPerformed reads it without the lock.
    std::atomic<uint64_t> searches{0};
};

Cache& cache() {
    static Cache* c = new Cache;  // lives for the process, never destroyed
    return *c;
}

void setError(MQRegexError* error, int code, std::string_view description, std::string_view regex, uint32_t options) {
    if (!error) return;
    *error = MQRegexError{};
    error->code = code;
    error->userInfo.set(MQRegexError::kLocalizedDescriptionKey, Value(description));
    error->userInfo.set(MQRegexError::kRegexKey, Value(regex));
    error->userInfo.set(MQRegexError::kRegexOptionsKey, Value(options));
    error->userInfo.set(MQRegexError::kErrorNameKey, Value(u_errorName(static_cast<UErrorCode>(code))));
}

// A state the code cannot reach.
[[noreturn]] void internalError(const char* file, int line) {
    MQAssertion::fail("An internal error occured at " + std::string(file) + ":" + std::to_string(line));
}

// What an ICU failure in a search is told as; `failure` is logged by the caller once the lock is let go.
MQRange searchFailed(UErrorCode status, MQRegexError* error, std::string_view regex, uint32_t options,
                     std::string& failure) {
    failure = "ICU regular expression error #" + std::to_string(status) + ", " + u_errorName(status);
    setError(error, status, failure, regex, options);
    return MQRange::notFound();
}

// The slot holding `regex` compiled with `options`, compiling it on a miss; null when it does not
// compile. Called with the lock held.
Slot* slotFor(Cache& c, std::string_view regex, uint32_t options, MQRegexError* error) {
    // Tries the last slot before hashing. The expression must be checked too: a failed compile can
    // leave this pointer on a slot that was just emptied.
    if (c.lastUsed && c.lastUsed->expression && c.lastUsed->options == options && c.lastUsed->pattern == regex)
        return c.lastUsed;
    // Patterns whose hashes agree modulo 23 displace each other: hashes 5 and 28 both land in slot
    // 5. The full pattern and options are therefore compared before a hit is accepted.
    Slot& slot = c.slots[std::hash<std::string_view>{}(regex) % kSlotCount];
    if (slot.expression && slot.options == options && slot.pattern == regex) {
        c.lastUsed = &slot;
        return &slot;
    }
    // The old occupant is dropped before compiling, so a pattern that fails to compile still
    // empties the slot, and it is compiled anew each time it is asked for.
    slot.close();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    UText* patternText = utext_openUTF8(nullptr, regex.data(), static_cast<int64_t>(regex.size()), &status);
    URegularExpression* expression = uregex_openUText(patternText, options, &parseError, &status);
    utext_close(patternText);
    // One check covers both calls above, since ICU passes an earlier failure through.
    if (U_FAILURE(status)) {
        if (expression) uregex_close(expression);
        if (error) {
            setError(error, status, "There was an error compiling the regular expression.", regex, options);
            const std::string name = u_errorName(status);
            const std::string pre = utf16ToUtf8(parseError.preContext, u_strlen(parseError.preContext));
            const std::string post = utf16ToUtf8(parseError.postContext, u_strlen(parseError.postContext));
            Value& info = error->userInfo;
            info.set(MQRegexError::kLineKey, Value(parseError.line));
            info.set(MQRegexError::kOffsetKey, Value(parseError.offset));
            info.set(MQRegexError::kPreContextKey, Value(pre));
            info.set(MQRegexError::kPostContextKey, Value(post));
            info.set(MQRegexError::kLocalizedFailureReasonKey,
                     Value(parseError.line > 0 || parseError.offset > 0
                               ? "The error " + name + " occured at line " + std::to_string(parseError.line) +
                                     ", column " + std::to_string(parseError.offset) + ": " + pre + "<<HERE>>" + post
                               : "The error " + name + " occured."));
        }
        return nullptr;
    }
    uregex_setTimeLimit(expression, kMatchTimeLimit, &status);
    slot.pattern = std::string(regex);
    slot.options = options;
    slot.expression = expression;
    slot.captureCount = uregex_groupCount(expression, &status);
    c.lastUsed = &slot;
    return &slot;
}

// Makes `string` the slot's text unless it already is; answers ICU's status.
UErrorCode setText(Slot& slot, std::string_view string) {
    // Compared by content, so an equal string at another address keeps the last search and its
    // captures. `hasText` tells an empty text that was set from no text at all, as both leave
    // `text` empty.
    if (slot.hasText && slot.text.size() == string.size() && slot.text == string) return U_ZERO_ERROR;
    slot.forgetText();
    slot.text.assign(string);
    UErrorCode status = U_ZERO_ERROR;
    // Passing the old UText back lets ICU reuse it; the first time it is null and a new one is
    // opened.
    slot.ut = utext_openUTF8(slot.ut, slot.text.data(), static_cast<int64_t>(slot.text.size()), &status);
    uregex_setUText(slot.expression, slot.ut, &status);
    if (U_FAILURE(status)) {
        slot.forgetText();
        return status;
    }
    slot.hasText = true;
    return U_ZERO_ERROR;
}

// The range of `capture` of the first match inside `range` (already checked against the string). An
// ICU failure leaves its text in `failure`.
MQRange search(std::string_view regex, std::string_view string, uint32_t options, MQRange range, int capture,
               MQRegexError* error, std::string& failure) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    Slot* slot = slotFor(c, regex, options, error);
    if (!slot) return MQRange::notFound();
    if (capture < 0 || capture > slot->captureCount) MQAssertion::fail("The capture argument is not valid.");
    if (const UErrorCode textStatus = setText(*slot, string); U_FAILURE(textStatus))
        return searchFailed(textStatus, error, regex, options, failure);
    UErrorCode status = U_ZERO_ERROR;
    // The same range over the same text needs no new search, whatever capture is wanted, because
    // the expression still holds that match.
    if (!(slot->lastSearch.found() && slot->lastSearch == range)) {
        const MQRange last = slot->lastMatch;
        bool found;
        c.searches.fetch_add(1, std::memory_order_relaxed);
        // Example: `ab` on "abab" matches {0, 2}, so a range starting at 2 continues with
        // findNext. After an empty match at 0 the next start is 1, as findNext steps past an empty
        // match itself. Without the found() test, a remembered miss would wrap round (SIZE_MAX + 1
        // = 0) and pass for a match ending just before 0.
        if (last.found() && range.location == last.end() + (last.length == 0 ? 1 : 0))
            found = uregex_findNext(slot->expression, &status);
        else
            found = uregex_find64(slot->expression, static_cast<int64_t>(range.location), &status);
        // Recorded before the outcome is known, so a miss is remembered as well and asking again
        // costs no search. An ICU failure clears it below, so that question is tried afresh.
        slot->lastSearch = range;
        slot->lastMatch = MQRange::notFound();
        if (found && U_SUCCESS(status)) {
            // Positions are native indexes of a UTF-8 UText, hence bytes: in "éa" the "a" starts
            // at 2.
            const int64_t start = uregex_start64(slot->expression, 0, &status);
            const int64_t end = uregex_end64(slot->expression, 0, &status);
            if (U_SUCCESS(status)) {
                if (start < 0 || end < start) internalError(__FILE__, __LINE__);  // a match has a place
                slot->lastMatch = MQRange{static_cast<size_t>(start), static_cast<size_t>(end - start)};
            }
        }
        if (U_FAILURE(status)) {
            slot->lastSearch = MQRange::notFound();
            return searchFailed(status, error, regex, options, failure);
        }
    }
    // ICU was told only where to start, so its match may run past the range. Such a match is
    // dropped, not shortened: `a+` on "aaaa" with range {0, 2} matches {0, 4}, and 4 > 2 gives not
    // found.
    const MQRange match = slot->lastMatch;
    // A range that starts inside a character may let ICU start before it: that match is not inside.
    if (!match.found() || match.location < range.location || match.end() > range.end()) return MQRange::notFound();
    if (capture == 0) return match;
    // For `(a)|(b)` on "b", capture 1 has start -1 and is not found, while capture 2 is {0, 1}.
    const int64_t start = uregex_start64(slot->expression, capture, &status);
    const int64_t end = uregex_end64(slot->expression, capture, &status);
    if (U_FAILURE(status)) return searchFailed(status, error, regex, options, failure);
    if (start < 0) return MQRange::notFound();  // the group took no part in the match
    return MQRange{static_cast<size_t>(start), static_cast<size_t>(end - start)};
}

}  // namespace

MQRange MQRegex::rangeOfRegex(std::string_view regex, std::string_view string, uint32_t options, MQRange range,
                              int capture, MQRegexError* error) {
    if (regex.data() == nullptr) MQAssertion::fail("The regular expression argument is NULL.");
    // Resolves "to the end" into a real length: location 4 in a 10-byte string gives 6. The slot
    // then sees the same range however the caller wrote it.
    if (range.location != MQRange::kNotFound && range.length == MQRange::kToEnd && range.location <= string.size())
        range.length = string.size() - range.location;
    // The length is compared with what remains, because location + length could wrap. A location
    // equal to the size passes with length 0.
    if (range.location > string.size() || range.length > string.size() - range.location)
        MQAssertion::fail("The search range exceeds the strings bounds.");
    std::string failure;
    const MQRange found = search(regex, string, options, range, capture, error, failure);
    // Logged rather than raised: the text is one the promotion service sent (see the header).
    if (!failure.empty()) mqLog('E', failure);
    return found;
}

std::optional<std::string> MQRegex::stringByMatching(std::string_view regex, std::string_view string,
                                                     uint32_t options, MQRange range, int capture,
                                                     MQRegexError* error) {
    // An empty match gives an empty string, which differs from nullopt.
    const MQRange r = rangeOfRegex(regex, string, options, range, capture, error);
    if (!r.found()) return std::nullopt;
    return std::string(string.substr(r.location, r.length));
}

bool MQRegex::stringIsMatchedByRegex(std::string_view string, std::string_view regex, uint32_t options,
                                     MQRange range, MQRegexError* error) {
    return rangeOfRegex(regex, string, options, range, 0, error).found();
}

int MQRegex::captureCountForRegex(std::string_view regex, uint32_t options, MQRegexError* error) {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    Slot* slot = slotFor(c, regex, options, error);
    // Goes through the same slots as a search, so it may displace another pattern.
    return slot ? slot->captureCount : -1;
}

void MQRegex::clearStringCache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    // `lastUsed` may stay as it is, because the compiled expressions are kept.
    for (Slot& slot : c.slots) slot.forgetText();
}

uint64_t MQRegex::searchesPerformed() { return cache().searches.load(std::memory_order_relaxed); }

}  // namespace gw
