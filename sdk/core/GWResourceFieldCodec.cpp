/*
 * Converts field values between server text and C++ types. The number and flag readers drop
 * leading white space and one sign through afterSpaceAndSign, read the part that forms a value and
 * ignore the rest. Text without a number gives 0 or false, and integers out of range end at a
 * limit of their type instead of wrapping. Dates pass through one shared formatter in both
 * directions, and reading one can answer that there is none.
 */
#include "sdk/core/GWResourceFieldCodec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/foundation/Ascii.h"
#include "sdk/core/GWDateFormatter.h"

namespace gw {
namespace {

// What the platform's strings skip before a number or a flag.
constexpr std::string_view kFieldSpace = " \t\n\v\f\r";

bool isFieldDigit(char c) { return c >= '0' && c <= '9'; }

// `text` past its leading white space and an optional sign; `negative` tells the sign.
std::string_view afterSpaceAndSign(std::string_view text, bool* negative) {
    // Blank text gives npos, which substr would answer with an exception, so it becomes an empty
    // view.
    size_t at = text.find_first_not_of(kFieldSpace);
    text = at == std::string_view::npos ? std::string_view() : text.substr(at);
    *negative = !text.empty() && text.front() == '-';
    // Only one sign is removed: "--5" leaves "-5", where the number readers find no leading digit
    // and answer 0.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return text;
}

template <typename T>
T integerFromText(std::string_view text) {
    bool negative = false;
    text = afterSpaceAndSign(text, &negative);
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    uint64_t magnitude = 0;
    for (char c : text) {
        if (!isFieldDigit(c)) break;
        const uint64_t digit = uint64_t(c - '0');
        // Tested before multiplying, since the product itself could wrap. Once at kMax the
        // magnitude stays there, however many digits follow.
        magnitude = magnitude > (kMax - digit) / 10 ? kMax : magnitude * 10 + digit;
    }
    if (negative) {
        // Unsigned fields hold counts: a negative one is none, not a count wrapped round to billions.
        if constexpr (std::is_unsigned_v<T>) return 0;
        // The lowest value's magnitude is one more than the maximum, 2147483648 for int32_t, so it
        // is answered directly. Smaller magnitudes fit int64_t and can be negated.
        const uint64_t lowest = uint64_t(std::numeric_limits<T>::max()) + 1;
        return magnitude >= lowest ? std::numeric_limits<T>::min() : T(-int64_t(magnitude));
    }
    return magnitude >= uint64_t(std::numeric_limits<T>::max()) ? std::numeric_limits<T>::max() : T(magnitude);
}

template <typename T>
std::string integerToText(T value) {
    // The longest 64-bit values take 20 characters. to_chars writes no terminator, so the string
    // is built from the two ends.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

GWDateFormatter& serverDates() {
    static Ref<GWDateFormatter> formatter = GWDateFormatter::railsFormatter();
    return *formatter;
}

}  // namespace

bool GWResourceFieldCodec<bool>::fromText(std::string_view text) {
    bool negative = false;
    text = afterSpaceAndSign(text, &negative);
    // After the sign and leading zeros one character decides: "007", "-1" and "Yes" are true,
    // while "000", "" and "false" are not.
    size_t at = text.find_first_not_of('0');
    if (at == std::string_view::npos) return false;
    const char c = text[at];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || (c >= '1' && c <= '9');
}
std::string GWResourceFieldCodec<bool>::toText(const bool& value) { return value ? "true" : "false"; }

int32_t GWResourceFieldCodec<int32_t>::fromText(std::string_view t) { return integerFromText<int32_t>(t); }
std::string GWResourceFieldCodec<int32_t>::toText(const int32_t& v) { return integerToText(v); }
int64_t GWResourceFieldCodec<int64_t>::fromText(std::string_view t) { return integerFromText<int64_t>(t); }
std::string GWResourceFieldCodec<int64_t>::toText(const int64_t& v) { return integerToText(v); }
uint32_t GWResourceFieldCodec<uint32_t>::fromText(std::string_view t) { return integerFromText<uint32_t>(t); }
std::string GWResourceFieldCodec<uint32_t>::toText(const uint32_t& v) { return integerToText(v); }
uint64_t GWResourceFieldCodec<uint64_t>::fromText(std::string_view t) { return integerFromText<uint64_t>(t); }
std::string GWResourceFieldCodec<uint64_t>::toText(const uint64_t& v) { return integerToText(v); }

double GWResourceFieldCodec<double>::fromText(std::string_view text) {
    bool negative = false;
    text = afterSpaceAndSign(text, &negative);
    // The decimal number the text begins with: digits, a point and digits, then an exponent when
    // digits follow its letter. Where its size lies (the power of ten of its first significant
    // digit) tells a number too large from one too small when the conversion cannot hold it.
    size_t end = 0;
    size_t digits = 0;
    // "250" gives 3, "2.5" gives 1, "0.5" gives 0 and "0.05" gives -1, so before any exponent a
    // positive magnitude means a value of at least 1.
    int64_t magnitude = 0;
    bool significant = false;
    bool point = false;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == '.' && !point) {
            point = true;
        } else if (isFieldDigit(c)) {
            ++digits;
            if (c != '0') significant = true;
            if (!point && significant) ++magnitude;
            if (point && !significant) --magnitude;
        } else {
            break;
        }
    }
    if (digits == 0) return 0.0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t at = end + 1;
        bool exponentNegative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        int64_t exponent = 0;
        size_t first = at;
        // Capped at 100000, far beyond the range of a double, so a long run of exponent digits
        // cannot overflow the integer.
        for (; at < text.size() && isFieldDigit(text[at]); ++at) exponent = std::min<int64_t>(exponent * 10 + (text[at] - '0'), 100000);
        // Without digits the exponent letter is not part of the number: "5e" and "5e+" both read
        // as 5.
        if (at > first) {
            end = at;
            magnitude += exponentNegative ? -exponent : exponent;
        }
    }
    double value = 0.0;
    // Only the measured prefix is converted. The sign is already gone, which from_chars needs
    // because it refuses a leading plus.
    auto [stop, ec] = std::from_chars(text.data(), text.data() + end, value, std::chars_format::general);
    (void)stop;
    // from_chars leaves value unchanged when out of range, so magnitude decides: "1e999" has 1000
    // and gives the largest double, "1e-999" has -998 and gives 0.
    if (ec == std::errc::result_out_of_range) value = magnitude > 0 ? std::numeric_limits<double>::max() : 0.0;
    else if (ec != std::errc() || !std::isfinite(value)) value = 0.0;
    return negative ? -value : value;
}
std::string GWResourceFieldCodec<double>::toText(const double& value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest text that reads back exactly
    (void)ec;
    return std::string(buffer, end);
}

// An empty result lets the data map's setter tell an unreadable date from a real one; it then
// passes on Date{}.
std::optional<Date> GWResourceFieldCodec<Date>::fromText(std::string_view text) {
    return serverDates().dateFromString(Ascii::trimmed(text, kFieldSpace));
}
std::string GWResourceFieldCodec<Date>::toText(const Date& value) { return serverDates().stringFromDate(value); }

}  // namespace gw
