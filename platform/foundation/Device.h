#pragma once
// Facts about the machine the game runs on, in the shape the phone's device object gives them.
// Safe from any thread.

#include <string>
#include <string_view>

namespace gw {

class Device {
public:
    // "Linux".
    static std::string systemName();
    // The kernel release (uname), e.g. "6.1.0-18-amd64": dot-separated numbers first, so a major and
    // minor version can be read from it.
    static std::string systemVersion();
    // The kind of device: "PC".
    static std::string model();
    // The hardware name (uname machine, e.g. "x86_64"), standing in for the "hw.machine" value.
    static std::string machine();
    // The host name, standing in for the device's user-given name.
    static std::string name();

    // An identifier of this installation: an upper-case UUID made on first use and kept in
    // "<Application Support>/DeviceIdentifier" under the data root, so it stays the same across
    // launches. A damaged file is replaced by a new identifier. Follows GW_DATA_ROOT like the stores.
    static std::string deviceId();

    // The user's locale identifier, e.g. "en_US", from LC_ALL, LC_MESSAGES or LANG (the first that is
    // set), without encoding or modifier; "en_US" for the C and POSIX locales or when nothing usable
    // is set.
    static std::string currentLocale();
    // The locale identifier in a locale variable's text ("de_DE.UTF-8@euro" gives "de_DE"); empty
    // when the text is not a usable locale.
    static std::string localeFromEnvironmentValue(std::string_view value);

    // A new random (version 4) UUID in upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    static std::string makeUUID();
    // Whether `text` is a UUID in that form (upper or lower case hex digits).
    static bool isUUID(std::string_view text);
};

}  // namespace gw
