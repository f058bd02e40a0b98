/*
 * Describes the host from uname, gethostname and the locale variables, and keeps an identifier in
 * a file of the application support directory. That identifier comes from memory, else from the
 * file if its text has the form of a UUID, else it is newly made and written. Locale values are
 * reduced to a language with an optional region.
 */
#include "platform/foundation/Device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <random>

#include "platform/foundation/Ascii.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TextCodec.h"

namespace gw {
namespace {

utsname unameOf() {
    utsname u{};
    // A failed call yields empty strings for every field.
    if (::uname(&u) != 0) u = utsname{};
    return u;
}

}  // namespace

std::string Device::systemName() { return "Linux"; }
std::string Device::systemVersion() { return unameOf().release; }
std::string Device::model() { return "PC"; }
std::string Device::machine() { return unameOf().machine; }

std::string Device::name() {
    // The last byte is never offered to gethostname and stays zero, so a truncated name is still
    // terminated.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    return host;
}

std::string Device::makeUUID() {
    std::random_device rd;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t r = rd();
        for (int k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string out = TextCodec::hexEncode(bytes, sizeof bytes, TextCodec::HexCase::Upper);
    // Each position counts the dashes already inserted, so going upwards splits the 32 digits into
    // groups of 8, 4, 4, 4 and 12.
    for (size_t dash : {8, 13, 18, 23}) out.insert(dash, 1, '-');
    return out;
}

bool Device::isUUID(std::string_view t) {
    if (t.size() != 36) return false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(t[i]))) {
            return false;
        }
    }
    return true;
}

std::string Device::deviceId() {
    static std::mutex mutex;
    static std::filesystem::path cachedPath;
    static std::string cachedId;
    std::lock_guard lock(mutex);
    std::filesystem::path path = Paths::applicationSupportPath() / "DeviceIdentifier";
    // The path is part of the key: when the support directory changes, the identifier is read or
    // made anew for that place.
    if (path == cachedPath && !cachedId.empty()) return cachedId;

    std::string text;
    std::error_code ec;
    if (AtomicFile::read(path, text, ec)) {
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
        if (isUUID(text)) {
            // Lower-case digits are accepted and raised in memory only; the file keeps its text.
            for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            cachedPath = path;
            cachedId = text;
            return cachedId;
        }
        std::filesystem::path aside = AtomicFile::setAside(path);
        logf("Device: %s is damaged; %s%s; making a new identifier", path.c_str(),
             aside.empty() ? "could not move it aside" : "kept it as ", aside.c_str());
    }
    std::string id = makeUUID();
    std::string error;
    if (!AtomicFile::write(path, id + "\n", 0644, &error))
        logf("Device: cannot keep the device identifier: %s", error.c_str());
    // Cached even if the write failed, so that later calls with the same path get the same
    // identifier in this process.
    cachedPath = path;
    cachedId = id;
    return cachedId;
}

std::string Device::localeFromEnvironmentValue(std::string_view value) {
    // Cuts the encoding and modifier: "fr_ca.UTF-8" becomes "fr_ca" and ends as "fr_CA", while
    // "C.UTF-8" becomes "C" and gives an empty result.
    value = value.substr(0, value.find_first_of(".@"));
    if (value.empty() || value == "C" || value == "POSIX") return {};
    size_t underscore = value.find('_');
    std::string_view language = value.substr(0, underscore);
    if (language.size() < 2 || language.size() > 3) return {};
    for (char c : language)
        if (!std::isalpha(static_cast<unsigned char>(c))) return {};
    std::string out = Ascii::lowered(language);
    if (underscore != std::string_view::npos) {
        std::string_view region = value.substr(underscore + 1);
        if (region.empty() || region.size() > 3) return {};
        out += '_';
        for (char c : region) {
            if (!std::isalnum(static_cast<unsigned char>(c))) return {};
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

std::string Device::currentLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string id = localeFromEnvironmentValue(v);
        // The first variable that is set and not empty decides, even if its value is unusable:
        // LC_ALL=C gives en_US whatever LANG says.
        return id.empty() ? "en_US" : id;
    }
    return "en_US";
}

}  // namespace gw
