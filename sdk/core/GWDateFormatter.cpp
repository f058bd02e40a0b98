/*
 * Formats dates as text and parses them back through ICU, whose strings are UTF-16: pattern, zone
 * and input go in through toUnits, and formatted text comes out through toUtf8. The constructor
 * opens one ICU format, both conversions use that handle, and the destructor closes it. When
 * opening fails the handle stays null, and both conversions then answer empty. The zone is settled
 * at construction, so a formatter kept across a change of the system zone goes on using the old
 * one.
 */
#include "sdk/core/GWDateFormatter.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/ustring.h>

#include "platform/foundation/Log.h"

namespace gw {
namespace {

std::u16string toUnits(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // One unit per input byte is enough, since UTF-8 never needs fewer bytes than UTF-16 needs
    // units: a four-byte character becomes two units. The extra one leaves room for the
    // terminator.
    std::u16string units(text.size() + 1, u'\0');
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return {};
    units.resize(static_cast<size_t>(length));
    return units;
}

std::string toUtf8(const char16_t* units, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    // A single unit takes at most three bytes in UTF-8, and a surrogate pair takes four for its
    // two units, so 10 units fit in 31 bytes with the terminator.
    std::string text(static_cast<size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &written, units, length, 0xFFFD, nullptr,
                       &status);
    if (U_FAILURE(status)) return {};
    text.resize(static_cast<size_t>(written));
    return text;
}

UDateFormat* formatOf(void* handle) { return static_cast<UDateFormat*>(handle); }

// The system's time zone now (TZ when it names a zone, else the machine's), not the one the date
// library took when first asked: the player may change it while the game runs. Empty when the
// system names none the library knows; the library's own default then serves.
std::u16string systemZone() {
    UErrorCode status = U_ZERO_ERROR;
    char16_t zone[128];
    const int32_t length = ucal_getHostTimeZone(zone, 128, &status);
    // A name of exactly 128 units fills the buffer with no terminator, which ICU reports as a
    // warning and not a failure, hence the separate length test.
    if (U_FAILURE(status) || length <= 0 || length >= 128) return {};
    std::u16string id(zone, static_cast<size_t>(length));
    if (id == u"" UCAL_UNKNOWN_ZONE_ID) return {};
    return id;
}

}  // namespace

Ref<GWDateFormatter> GWDateFormatter::normalFormatter() {
    return make<GWDateFormatter>("LLL dd',' yyyy hh:mma", "");
}
Ref<GWDateFormatter> GWDateFormatter::railsLocalDateFormatter() { return make<GWDateFormatter>("yyyy-MM-dd", ""); }
Ref<GWDateFormatter> GWDateFormatter::railsFormatter() {
    return make<GWDateFormatter>("yyyy-MM-dd'T'HH:mm:ss'Z'", "GMT");
}
Ref<GWDateFormatter> GWDateFormatter::httpFormatter() {
    return make<GWDateFormatter>("ccc',' dd LLL yyyy HH:mm:ss ZZ", "GMT");
}

GWDateFormatter::GWDateFormatter(std::string pattern, std::string timeZone)
    : mPattern(std::move(pattern)), mTimeZone(std::move(timeZone)) {
    std::u16string units = toUnits(mPattern);
    std::u16string zone = mTimeZone.empty() ? systemZone() : toUnits(mTimeZone);
    UErrorCode status = U_ZERO_ERROR;
    mFormat = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US", zone.empty() ? nullptr : zone.data(),
                        static_cast<int32_t>(zone.size()), units.data(),
                        static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) {
        logf("GWDateFormatter: cannot format \"%s\" in \"%s\": %s", mPattern.c_str(), mTimeZone.c_str(),
             u_errorName(status));
        if (mFormat) udat_close(formatOf(mFormat));
        mFormat = nullptr;
        return;
    }
    // Strict parsing refuses impossible dates: 2024-02-30 fails instead of rolling over to 1
    // March.
    udat_setLenient(formatOf(mFormat), false);
}

GWDateFormatter::~GWDateFormatter() {
    if (mFormat) udat_close(formatOf(mFormat));
}

std::string GWDateFormatter::stringFromDate(const Date& date) const {
    if (!mFormat) return {};
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = date.secondsSince1970 * 1000.0;
    std::u16string out(64, u'\0');
    int32_t needed = udat_format(formatOf(mFormat), millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
    // On overflow ICU still returns the full length, so a text of 70 units gets a second pass with
    // 71. The status must be reset first, because ICU functions do nothing when handed a failed
    // one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(needed) + 1, u'\0');
        needed = udat_format(formatOf(mFormat), millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
    }
    if (U_FAILURE(status)) return {};
    return toUtf8(out.data(), needed);
}

std::optional<Date> GWDateFormatter::dateFromString(std::string_view text) const {
    if (!mFormat || text.empty()) return std::nullopt;
    std::u16string units = toUnits(text);
    if (units.empty()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    UDate millis = udat_parse(formatOf(mFormat), units.data(), static_cast<int32_t>(units.size()), &position, &status);
    // ICU accepts a matching prefix, so the end position is checked too: "2024-01-05x" under
    // yyyy-MM-dd stops at 10 of 11 units and is refused.
    if (U_FAILURE(status) || position != static_cast<int32_t>(units.size())) return std::nullopt;
    return Date::fromSecondsSince1970(millis / 1000.0);
}

}  // namespace gw
