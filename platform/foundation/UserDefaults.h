#pragma once
// The user's defaults: small typed settings kept across launches, looked up first among the values
// set here and then among the registered defaults (which are never stored).
//
// Values live in memory and reach the file on synchronize(), when the object is destroyed, and for
// the standard instance when the process exits normally. The file is an XML property list whose root
// dictionary holds the entries, written atomically with mode 0600 (it may hold session tokens). A
// damaged file is logged once, renamed aside and replaced by the registered defaults; nothing here
// throws or crashes on a bad file.
//
// Every operation is safe from any thread.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace gw {

class UserDefaults {
public:
    // The application's defaults, in "<Application Support>/Preferences.plist" under the data root.
    // The instance follows the data root: when GW_DATA_ROOT names another folder (a new test), the
    // next call rebinds it to that folder's file, dropping the old file's unsaved changes and the
    // registered defaults. The reference stays valid for the whole process. At exit its unsaved
    // changes are written, when the data root is still the one it is bound to.
    static UserDefaults& standard();
    static std::filesystem::path standardPath();

    // Defaults kept in `file`, read now (a missing file is an empty store).
    explicit UserDefaults(std::filesystem::path file);
    // Writes unsaved changes.
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Reading. A key that is absent, or whose value cannot be read as the asked type, answers false,
    // 0, an empty text or an empty container; use objectForKey to tell absence apart. As on the
    // platform, numbers are read from texts ("42", "YES") and texts from numbers.
    Value objectForKey(std::string_view key) const;  // null when absent
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::string stringForKey(std::string_view key) const;
    Value::Bytes dataForKey(std::string_view key) const;
    Value::Array arrayForKey(std::string_view key) const;
    Value::Dictionary dictionaryForKey(std::string_view key) const;

    // Writing. Setting a null Value removes the key.
    void setObject(Value value, std::string_view key);
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void setInteger(int64_t value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void setString(std::string value, std::string_view key) { setObject(Value(std::move(value)), key); }
    void setData(Value::Bytes value, std::string_view key) { setObject(Value(std::move(value)), key); }
    void setArray(Value::Array value, std::string_view key) { setObject(Value(std::move(value)), key); }
    void setDictionary(Value::Dictionary value, std::string_view key) { setObject(Value(std::move(value)), key); }
    void removeObjectForKey(std::string_view key);

    // Adds `defaults` to the registered defaults (later registrations win for equal keys). Registered
    // values answer lookups of keys that were never set; they are not written to the file.
    void registerDefaults(const Value::Dictionary& defaults);

    // Writes unsaved changes now. Answers false (and logs why) when the file cannot be written; the
    // changes stay unsaved and the next call tries again.
    bool synchronize();

    // The registered defaults overlaid with the stored values.
    Value dictionaryRepresentation() const;
    std::filesystem::path path() const;

private:
    void loadLocked();
    bool synchronizeLocked();
    const Value& lookupLocked(std::string_view key) const;

    mutable std::mutex mutex_;
    std::filesystem::path path_;
    Value stored_;      // dictionary: what the file holds plus unsaved changes
    Value registered_;  // dictionary: registered defaults
    bool dirty_ = false;
    bool reportedWriteFailure_ = false;
};

}  // namespace gw
