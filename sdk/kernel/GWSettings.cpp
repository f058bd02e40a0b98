/*
 * Builds and holds the single settings table. Each new instance takes the built-in defaults, then
 * the add-on hook's, then the client facts; later writes go through setDefault, where the last
 * value for a key wins. The hook and the configuration source sit in statics of their own, so they
 * survive Shutdown and serve the next Initialize, but installing one does not change an instance
 * that already exists.
 */
#include "sdk/kernel/GWSettings.h"

namespace gw {

// The endpoints of the build; a build for another service passes its own.
#ifndef GW_DEFAULT_SERVER_URL
#define GW_DEFAULT_SERVER_URL "https://api.gameweave.net/"
#endif
#ifndef GW_DEFAULT_PRESENCE_HOST
#define GW_DEFAULT_PRESENCE_HOST "presence.gameweave.net"
#endif
#ifndef GW_DEFAULT_PLAZA_APPLICATION_KEY
#define GW_DEFAULT_PLAZA_APPLICATION_KEY "6b1f0c5d2e8a4937b0d4f1a2c3e5d7f9"
#endif

namespace {

std::unique_ptr<GWSettings>& uniqueInstance() {
    static std::unique_ptr<GWSettings> s_UniqueInstance;
    return s_UniqueInstance;
}

GWSettings::AddOnDefaultsHook& addOnHook() {
    static GWSettings::AddOnDefaultsHook hook;
    return hook;
}

GWSettings::LocalConfigurationSource& configurationSource() {
    static GWSettings::LocalConfigurationSource source;
    return source;
}

}  // namespace

void GWSettings::Initialize() {
    // The old instance goes first, so nothing sees two at once.
    uniqueInstance().reset();
    uniqueInstance().reset(new GWSettings());
}

void GWSettings::Shutdown() { uniqueInstance().reset(); }

GWSettings* GWSettings::Instance() { return uniqueInstance().get(); }

void GWSettings::setAddOnDefaultsHook(AddOnDefaultsHook hook) { addOnHook() = std::move(hook); }

void GWSettings::setLocalConfigurationSource(LocalConfigurationSource source) {
    configurationSource() = std::move(source);
}

GWSettings::GWSettings() {
    setDefault("server-url", GW_DEFAULT_SERVER_URL);
    setDefault("presence-host", GW_DEFAULT_PRESENCE_HOST);
    setDefault("plaza-application-key", GW_DEFAULT_PLAZA_APPLICATION_KEY);
    setDefault("plaza-callback-url", GW_DEFAULT_SERVER_URL);
    // Runs after the built-in defaults so that an add-on can replace them. The instance is passed
    // in because Instance() is still null while the constructor runs.
    if (addOnHook()) addOnHook()(*this);
    discoverLocalConfiguration();
}

GWSettings::~GWSettings() = default;

GWNullableString GWSettings::getSetting(std::string_view key) const {
    // The map's std::less<> comparator lets a string_view be looked up without making a
    // std::string.
    auto it = mSettings.find(key);
    if (it == mSettings.end()) return std::nullopt;
    return it->second;
}

void GWSettings::setDefault(std::string key, std::string value) { mSettings[std::move(key)] = std::move(value); }

void GWSettings::loadSetting(GWISerializer& reader, const char* key) {
    if (!key || !reader.isReading()) return;
    GWNullableString value;
    reader.io(key, value);
    // A loaded text replaces the default under the same key; an empty but present text counts as a
    // value.
    if (value) setDefault(key, std::move(*value));
}

void GWSettings::discoverLocalConfiguration() {
    mClient = configurationSource() ? configurationSource()() : GWLocalConfiguration::fromSystem();
}

}  // namespace gw
