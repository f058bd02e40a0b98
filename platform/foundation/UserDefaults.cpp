/*
 * Layers saved settings over registered defaults, both held as dictionaries behind one mutex. The
 * typed getters fetch a copy through objectForKey and convert it after the lock is released; the
 * setters end in setObject, which marks the store dirty so that the next synchronize writes it.
 * Methods ending in Locked expect mutex_ to be held already, and since it is not recursive, no
 * public method may be called under it. standard() takes its own mutex before the instance's.
 */
#include "platform/foundation/UserDefaults.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListFile.h"

namespace gw {
namespace {

std::string_view skipSpace(std::string_view s) {
    while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\r')) s.remove_prefix(1);
    return s;
}

// The platform's reading of texts as numbers: a leading number, trailing text ignored.
bool textAsBool(std::string_view s) {
    s = skipSpace(s);
    if (s.empty()) return false;
    if (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't') return true;
    if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
    while (!s.empty() && s[0] == '0') s.remove_prefix(1);
    // With sign and zeros gone, the first character left decides: "-007" is true, while "0.5" is
    // false because "." is no digit.
    return !s.empty() && s[0] >= '1' && s[0] <= '9';
}

int64_t textAsInteger(std::string_view s) {
    s = skipSpace(s);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits and gives the largest int64_t; an 8 clamps.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

double textAsDouble(std::string_view s) {
    s = skipSpace(s);
    bool negative = false;
    // from_chars accepts no leading "+", so the sign is taken off here and applied to the result.
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    double d = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), d);
    if (res.ec == std::errc::result_out_of_range) return negative ? -HUGE_VAL : HUGE_VAL;
    if (res.ec != std::errc()) return 0;
    return negative ? -d : d;
}

std::string numberAsText(const Value& v) {
    if (v.isBool()) return v.asBool() ? "1" : "0";
    if (v.isInteger()) return std::to_string(v.asInt());
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double
    // (0.1 gives "0.1"). It adds no terminator, hence the end pointer.
    auto res = std::to_chars(buf, buf + sizeof buf, v.asDouble());
    return std::string(buf, res.ptr);
}

std::mutex& standardDefaultsMutex() {
    static std::mutex m;
    return m;
}

UserDefaults* gStandardDefaults = nullptr;

// Saves the standard defaults at exit, unless the data root they belong to is no longer the one in
// use (a test's temporary folder, removed by now).
void flushStandardAtExit() {
    if (gStandardDefaults && gStandardDefaults->path() == UserDefaults::standardPath()) gStandardDefaults->synchronize();
}

}  // namespace

std::filesystem::path UserDefaults::standardPath() { return Paths::applicationSupportPath() / "Preferences.plist"; }

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardDefaultsMutex());
    std::filesystem::path path = standardPath();
    if (!gStandardDefaults) {
        gStandardDefaults = new UserDefaults(path);  // lives for the process; saved at exit
        // The instance is never deleted, so its destructor cannot do the saving. Registered only
        // on creation, the handler runs once.
        std::atexit(flushStandardAtExit);
    } else {
        // Other threads may be using the reference handed out earlier, so the switch to another
        // file happens under the instance's own mutex.
        std::lock_guard inner(gStandardDefaults->mutex_);
        if (gStandardDefaults->path_ != path) {
            gStandardDefaults->path_ = path;
            gStandardDefaults->registered_ = Value(Value::Dictionary{});
            gStandardDefaults->loadLocked();
        }
    }
    return *gStandardDefaults;
}

UserDefaults::UserDefaults(std::filesystem::path file) : path_(std::move(file)), registered_(Value::Dictionary{}) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

UserDefaults::~UserDefaults() {
    std::lock_guard lock(mutex_);
    synchronizeLocked();
}

// Both flags describe the content being replaced, so they are reset with it. path_ must be set
// beforehand.
void UserDefaults::loadLocked() {
    stored_ = loadDictionaryFile(path_, "UserDefaults");
    dirty_ = false;
    reportedWriteFailure_ = false;
}

// A null stored value counts as absent and falls through to the registered one. The reference
// points into the dictionaries, so it must be copied before mutex_ is released.
const Value& UserDefaults::lookupLocked(std::string_view key) const {
    const Value& v = stored_[key];
    return v.isNull() ? registered_[key] : v;
}

Value UserDefaults::objectForKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return lookupLocked(key);
}

bool UserDefaults::boolForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() ? textAsBool(v.stringView()) : v.asBool(false);
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() ? textAsInteger(v.stringView()) : v.asInt(0);
}

double UserDefaults::doubleForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isString() ? textAsDouble(v.stringView()) : v.asDouble(0.0);
}

std::string UserDefaults::stringForKey(std::string_view key) const {
    Value v = objectForKey(key);
    return v.isNumber() ? numberAsText(v) : v.asString();
}

// These three return copies because the references point into a temporary Value that dies with the
// statement.
Value::Bytes UserDefaults::dataForKey(std::string_view key) const { return objectForKey(key).dataRef(); }
Value::Array UserDefaults::arrayForKey(std::string_view key) const { return objectForKey(key).arrayRef(); }
Value::Dictionary UserDefaults::dictionaryForKey(std::string_view key) const { return objectForKey(key).dictRef(); }

void UserDefaults::setObject(Value value, std::string_view key) {
    // Must come before the lock: removeObjectForKey takes mutex_ itself and would deadlock.
    if (value.isNull()) return removeObjectForKey(key);
    std::lock_guard lock(mutex_);
    stored_.set(std::string(key), std::move(value));
    dirty_ = true;
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Removing an absent key leaves the store clean, which spares a file write. A registered
    // default for the key shows through again.
    if (stored_.remove(key)) dirty_ = true;
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    auto& d = registered_.mutableDict();
    for (const auto& [key, value] : defaults) d.insert_or_assign(key, value);
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    return synchronizeLocked();
}

// The mutex stays held during the write, so no setter can change stored_ between saving it and
// clearing dirty_.
bool UserDefaults::synchronizeLocked() {
    if (!dirty_) return true;
    std::string error;
    if (!PropertyList::writeFile(path_, stored_, 0600, &error)) {
        // Logged once per run of failures; a successful save or a reload arms it again.
        if (!reportedWriteFailure_) logf("UserDefaults: cannot save %s: %s", path_.c_str(), error.c_str());
        reportedWriteFailure_ = true;
        return false;
    }
    dirty_ = false;
    reportedWriteFailure_ = false;
    return true;
}

Value UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    Value all = registered_;
    // Stored values go in last, so they win for equal keys. set() gives a shared dictionary its
    // own copy first, which leaves registered_ unchanged.
    for (const auto& [key, value] : stored_.dictRef()) all.set(key, value);
    return all;
}

std::filesystem::path UserDefaults::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

}  // namespace gw
