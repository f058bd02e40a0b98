#pragma once
// The SDK's process-wide table of string settings: server endpoints and the Plaza application
// identity under fixed keys with built-in defaults, add-on defaults, and the six facts about the
// application and device that requests report.
//
//   "server-url"              the service API base URL, ending in "/"
//   "presence-host"           the presence server's host name
//   "plaza-application-key"   the Plaza application key (32 lowercase hex digits)
//   "plaza-callback-url"      the same URL as "server-url"
//   "multiplayer-server-url"  set by the multiplayer add-on
//   "multiplayer-backdoor", "debug-override-key", "debug-override-secret": no default
//
// Created by Initialize during SDK initialisation and destroyed by Shutdown. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/kernel/GWISerializer.h"
#include "sdk/kernel/GWLocalConfiguration.h"

namespace gw {

class GWSettings {
public:
    // Lets every registered add-on add its defaults to a new instance; installed by the SDK facade.
    using AddOnDefaultsHook = std::function<void(GWSettings&)>;
    // Supplies the six client facts; installed by whoever knows the application bundle.
    using LocalConfigurationSource = std::function<GWLocalConfiguration()>;

    // Creates the instance, replacing (and destroying) any previous one.
    static void Initialize();
    // Destroys the instance; harmless when there is none.
    static void Shutdown();
    // The instance, or null before Initialize and after Shutdown. Valid until the next Initialize or
    // Shutdown.
    static GWSettings* Instance();

    // Hooks consulted by each new instance; an empty function removes the hook. With no source the
    // facts come from GWLocalConfiguration::fromSystem.
    static void setAddOnDefaultsHook(AddOnDefaultsHook hook);
    static void setLocalConfigurationSource(LocalConfigurationSource source);

    // The setting stored under `key`, or nil.
    GWNullableString getSetting(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& getSettings() const { return mSettings; }

    const GWNullableString& getClientBundleIdentifier() const { return mClient.bundleIdentifier; }
    const GWNullableString& getClientBundleVersion() const { return mClient.bundleVersion; }
    const GWNullableString& getClientLocale() const { return mClient.locale; }
    const GWNullableString& getClientDeviceType() const { return mClient.deviceType; }
    const GWNullableString& getClientDeviceSystemName() const { return mClient.systemName; }
    const GWNullableString& getClientDeviceSystemVersion() const { return mClient.systemVersion; }

    // Stores `value` under `key`, replacing any value there.
    void setDefault(std::string key, std::string value);
    // Reads the text named `key` through `reader` (an input serializer) and stores it when the reader
    // yields one; otherwise, or when `reader` does not read, leaves the table unchanged.
    void loadSetting(GWISerializer& reader, const char* key);
    // Fills the six client facts from the configuration source.
    void discoverLocalConfiguration();

    GWSettings(const GWSettings&) = delete;
    GWSettings& operator=(const GWSettings&) = delete;
    ~GWSettings();

private:
    GWSettings();

    std::map<std::string, std::string, std::less<>> mSettings;
    GWLocalConfiguration mClient;
};

}  // namespace gw
