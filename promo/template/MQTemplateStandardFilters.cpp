/*
 * Changes the case of a value's text and formats dates, both through ICU. The filter call picks
 * the helper by name; each helper works in a buffer of guessed size and runs again with the size
 * ICU asked for when the guess was short. A helper that fails answers nullopt, and the caller then
 * hands back the value it was given, so a failed conversion never loses the output.
 */
#include "promo/template/MQTemplateStandardFilters.h"

#include <unicode/ucasemap.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include <memory>

#include "platform/foundation/Device.h"
#include "promo/template/MQTemplateEngine.h"

namespace gw {
namespace {

enum class Case { Upper, Lower, Title };

std::optional<std::string> mapCase(const std::string& text, Case which) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> map(ucasemap_open("", 0, &status), ucasemap_close);
    if (U_FAILURE(status)) return std::nullopt;
    auto run = [&](char* dest, int32_t capacity) {
        const auto length = static_cast<int32_t>(text.size());
        switch (which) {
            case Case::Upper: return ucasemap_utf8ToUpper(map.get(), dest, capacity, text.data(), length, &status);
            case Case::Lower: return ucasemap_utf8ToLower(map.get(), dest, capacity, text.data(), length, &status);
            case Case::Title: return ucasemap_utf8ToTitle(map.get(), dest, capacity, text.data(), length, &status);
        }
        return int32_t(0);
    };
    // Case mapping can lengthen the text, so 16 spare bytes are a guess that mostly saves a second
    // run. Twenty letters "ΐ" take 40 bytes, get a buffer of 56 and need 120 in upper case.
    std::string out(text.size() + 16, '\0');
    int32_t needed = run(out.data(), static_cast<int32_t>(out.size()));
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ICU calls return at once when the status they are given is already a failure, so it must
        // be reset before the second run.
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(needed), '\0');
        needed = run(out.data(), needed);
    }
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<size_t>(needed));
    return out;
}

// In the user's locale and time zone, as the platform's date formatter has them.
std::optional<std::string> formatDate(const Date& date, const std::string& pattern) {
    const std::string locale = Device::currentLocale();
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // A UTF-8 byte yields at most one UTF-16 unit, so the pattern's byte count is room enough,
    // with one more for the terminator.
    std::u16string units(pattern.size() + 1, u'\0');
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, pattern.data(),
                         static_cast<int32_t>(pattern.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::nullopt;
    std::unique_ptr<UDateFormat, decltype(&udat_close)> format(
        udat_open(UDAT_PATTERN, UDAT_PATTERN, locale.c_str(), nullptr, 0, units.data(), length, &status), udat_close);
    if (U_FAILURE(status)) return std::nullopt;
    // UDate counts milliseconds since 1970: 1.5 seconds becomes 1500.
    const UDate millis = date.secondsSince1970 * 1000.0;
    std::u16string out(64, u'\0');
    int32_t needed = udat_format(format.get(), millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(needed) + 1, u'\0');
        needed = udat_format(format.get(), millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    // One UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for two
    // units), so this buffer cannot be too small.
    std::string text(static_cast<size_t>(needed) * 3, '\0');
    int32_t written = 0;
    u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &written, out.data(), needed, 0xFFFD, nullptr,
                       &status);
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(static_cast<size_t>(written));
    return text;
}

}  // namespace

std::vector<std::string> MQTemplateStandardFilters::filters() const {
    return {"uppercase", "lowercase", "capitalized", "date_format", "color_format"};
}

std::optional<Value> MQTemplateStandardFilters::filterInvoked(std::string_view filter,
                                                              const std::vector<std::string>& args,
                                                              const std::optional<Value>& value) {
    if (!value) return value;
    if (filter == "uppercase" || filter == "lowercase" || filter == "capitalized") {
        const Case which = filter == "uppercase" ? Case::Upper : filter == "lowercase" ? Case::Lower : Case::Title;
        // The mapping works on the text form, so a number comes back as a text value; only when
        // ICU fails does the value keep its own type.
        if (auto text = mapCase(MQTemplateEngine::textForValue(*value), which)) return Value(std::move(*text));
        return value;
    }
    // Only a real date with exactly one argument is formatted. A text that looks like a date
    // passes through as it is.
    if (filter == "date_format" && args.size() == 1 && value->isDate()) {
        if (auto text = formatDate(value->asDate(), args[0])) return Value(std::move(*text));
    }
    return value;
}

}  // namespace gw
