#pragma once
// Date formatters for the server's date formats, in the English (en_US) locale whatever the user's
// own, so texts sent to and read from the server never depend on the device's settings. The dates
// shown to the player (normalFormatter) are read in his own time zone, the server's in GMT. (Read in
// Pacific time whatever the player's zone, every date shown to a player elsewhere would be hours off:
// a plainly wrong time.)
//
//   normalFormatter          "LLL dd',' yyyy hh:mma"              the system time zone
//   railsLocalDateFormatter  "yyyy-MM-dd"                         the system time zone
//   railsFormatter           "yyyy-MM-dd'T'HH:mm:ss'Z'"           GMT
//   httpFormatter            "ccc',' dd LLL yyyy HH:mm:ss ZZ"     GMT
//
// A formatter is used on one thread at a time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace gw {

class GWDateFormatter : public Object {
public:
    static Ref<GWDateFormatter> normalFormatter();
    static Ref<GWDateFormatter> railsLocalDateFormatter();
    static Ref<GWDateFormatter> railsFormatter();
    static Ref<GWDateFormatter> httpFormatter();

    // A formatter of `pattern` (the date-pattern letters above) in `timeZone` (an identifier or an
    // abbreviation; empty: the system's zone as it is when the formatter is made, TZ first), locale
    // "en_US". A pattern or zone the date library
    // refuses gives a formatter whose every answer is empty (logged once, here).
    GWDateFormatter(std::string pattern, std::string timeZone);
    ~GWDateFormatter() override;

    // The text of `date`; "" when the formatter is unusable.
    std::string stringFromDate(const Date& date) const;
    // The date `text` stands for; nullopt when it does not match the pattern in full (strict: no
    // guessing at malformed server dates, no trailing text).
    std::optional<Date> dateFromString(std::string_view text) const;

    const std::string& dateFormat() const { return mPattern; }
    const std::string& timeZone() const { return mTimeZone; }

private:
    std::string mPattern;
    std::string mTimeZone;
    void* mFormat = nullptr;  // the library's formatter, owned; null when it refused the pattern or zone
};

}  // namespace gw
