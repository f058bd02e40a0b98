#pragma once
// Uploads the application's native strings to Plaza for translation ("plaza.intl.uploadNativeStrings")
// and waits for the answer.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "sdk/accounts/plaza/PZError.h"

namespace gw {

// What uploadStringSet raises for a null dictionary: the caller's mistake, never a reply of Plaza's.
// name() is "NilDictionaryException"; what() "dictionary was nil.".
class NilDictionaryException : public std::invalid_argument {
public:
    NilDictionaryException() : std::invalid_argument("dictionary was nil.") {}
    const char* name() const { return "NilDictionaryException"; }
};

class PZNativeStringUploader {
public:
    // Plaza's answer is bounded by this many real seconds of waiting.
    static constexpr double kWaitSeconds = 200.0;

    // Sends `strings` (native string -> its description) through the shared session and blocks until
    // Plaza has answered, running the calling thread's run loop meanwhile (so the session is only
    // touched from that thread). Answers the integer that Plaza replies, or -1 with `error` (may be
    // null) filled: no shared session, a failed call or no answer in time. Raises
    // NilDictionaryException when `strings` is null.
    static int32_t uploadStringSet(const std::map<std::string, std::string>* strings, PZError* error);

    // The "native_strings" parameter: a JSON array of {"text" : native, "description" : description}.
    static std::string nativeStringsJSON(const std::map<std::string, std::string>& strings);
};

}  // namespace gw
