// GWSettings: defaults, overrides, add-on defaults, client facts and loading through a reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "platform/foundation/Device.h"
#include "sdk/kernel/GWInputSerializer.h"
#include "sdk/kernel/GWSettings.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// A reader over a flat table of texts, enough to load settings.
class TableReader : public GWInputSerializer {
public:
    explicit TableReader(std::map<std::string, std::string> values) : mValues(std::move(values)) {}
    // Values are found by key name, so the reader has to say that it supports keys.
    bool supportsKeys() const override { return true; }
    // The overloads for other types leave their argument unchanged; settings are loaded as text.
    void nviIo(GWISerializerKey*, bool&) override {}
    void nviIo(GWISerializerKey*, int&) override {}
    void nviIo(GWISerializerKey*, unsigned int&) override {}
    void nviIo(GWISerializerKey*, long long&) override {}
    void nviIo(GWISerializerKey*, float&) override {}
    void nviIo(GWISerializerKey*, double&) override {}
    void nviIo(GWISerializerKey* key, std::string& v) override {
        // A missing key leaves `v` as it was. The loading test relies on this to keep an absent
        // setting unset.
        if (auto it = mValues.find(key->getAsString()); it != mValues.end()) v = it->second;
    }
    void nviIo(GWISerializerKey* key, GWNullableString& v) override {
        if (auto it = mValues.find(key->getAsString()); it != mValues.end()) v = it->second;
    }
    void nviIo(GWISerializerKey*, GWData&) override {}
    const GWRTTI* beginDecodeType() override { return nullptr; }
    void endDecodeType() override {}

private:
    std::map<std::string, std::string> mValues;
};

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The instance, the add-on hook and the configuration source are all static. Left in
        // place, the hook of one test would add its default in the next, and the source would
        // replace the system's facts there.
        GWSettings::Shutdown();
        GWSettings::setAddOnDefaultsHook({});
        GWSettings::setLocalConfigurationSource({});
    }
};

TEST_F(SettingsTest, LifecycleDefaultsAndOverrides) {
    // Holds because each test of this fixture shuts the settings down when it ends.
    EXPECT_EQ(GWSettings::Instance(), nullptr);
    // The hook has to be installed before Initialize(), which runs it while setting up the
    // defaults.
    GWSettings::setAddOnDefaultsHook([](GWSettings& s) { s.setDefault("multiplayer-server-url", "http://mp.test/"); });
    GWSettings::Initialize();
    GWSettings* settings = GWSettings::Instance();
    ASSERT_NE(settings, nullptr);

    // Kept until after the second Initialize(), where it shows that the default has come back.
    auto server = settings->getSetting("server-url");
    ASSERT_TRUE(server);
    EXPECT_EQ(server->substr(0, 8), "https://");
    EXPECT_EQ(server->back(), '/');
    EXPECT_EQ(settings->getSetting("plaza-callback-url"), server);
    EXPECT_TRUE(settings->getSetting("presence-host"));
    auto key = settings->getSetting("plaza-application-key");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32u);
    // npos means that no character falls outside the lower-case hex digits.
    EXPECT_EQ(key->find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(settings->getSetting("multiplayer-server-url"), GWNullableString("http://mp.test/"));
    // A setting that has no value reads as nullopt, not as an empty text.
    EXPECT_EQ(settings->getSetting("multiplayer-backdoor"), std::nullopt);

    // Setting a default again replaces the earlier value at once, on the live instance.
    settings->setDefault("server-url", "http://127.0.0.1:8080/");
    EXPECT_EQ(settings->getSetting("server-url"), GWNullableString("http://127.0.0.1:8080/"));

    // A new instance replaces the old one and starts from the defaults.
    GWSettings::Initialize();
    EXPECT_EQ(GWSettings::Instance()->getSetting("server-url"), server);
    GWSettings::Shutdown();
    EXPECT_EQ(GWSettings::Instance(), nullptr);
    // Shutting down with no instance must be accepted; TearDown() does the same once more.
    GWSettings::Shutdown();
}

TEST_F(SettingsTest, ClientFacts) {
    // From the system: the bundle's identifier and version from its information dictionary, a system
    // name and a locale.
    test::TempDir bundle;
    const char* saved = std::getenv("GW_BUNDLE_DIR");
    // Copied into a string at once, because setenv() may invalidate the pointer that getenv()
    // returned.
    std::optional<std::string> savedBundle = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("GW_BUNDLE_DIR", bundle.path().c_str(), 1);
    auto writeInfo = [&](const std::string& entries) {
        // The temporary stream truncates the old file and closes at the end of this statement, so
        // the text is on disk before the settings read it.
        std::ofstream(bundle.path() / "Info.plist") << "<plist><dict>" << entries << "</dict></plist>";
    };
    writeInfo("<key>CFBundleIdentifier</key><string>com.brainloaf.game</string>"
              "<key>CFBundleVersion</key><string>1.2.0</string>");
    // The bundle directory and its Info.plist must be ready by now, since Initialize() already
    // gathers the client facts.
    GWSettings::Initialize();
    EXPECT_EQ(GWSettings::Instance()->getClientBundleIdentifier(), GWNullableString("com.brainloaf.game"));
    EXPECT_EQ(GWSettings::Instance()->getClientBundleVersion(), GWNullableString("1.2.0"));
    // The system name and the locale depend on the machine running the test, so their presence is
    // all that is checked.
    EXPECT_TRUE(GWSettings::Instance()->getClientDeviceSystemName());
    EXPECT_TRUE(GWSettings::Instance()->getClientLocale());
    EXPECT_EQ(GWSettings::Instance()->getClientDeviceType(), GWNullableString(Device::model()));  // not the hardware name
    // A bundle without a version (or with one that is no text) has none.
    writeInfo("<key>CFBundleIdentifier</key><string>com.brainloaf.game</string><key>CFBundleVersion</key><integer>3</integer>");
    // Reads the facts again into the same instance. The version 1.2.0 found earlier must be
    // cleared and not linger, because the integer entry is no text.
    GWSettings::Instance()->discoverLocalConfiguration();
    EXPECT_EQ(GWSettings::Instance()->getClientBundleIdentifier(), GWNullableString("com.brainloaf.game"));
    EXPECT_EQ(GWSettings::Instance()->getClientBundleVersion(), std::nullopt);
    // The variable belongs to the whole process. If it was unset before, it is unset again, since
    // an empty value would not be the same as none.
    if (savedBundle) {
        ::setenv("GW_BUNDLE_DIR", savedBundle->c_str(), 1);
    } else {
        ::unsetenv("GW_BUNDLE_DIR");
    }

    // With a source installed, its answers take the place of those from the system. The bundle
    // identifier differs from the one in the file above, so a value left over from there would be
    // noticed.
    GWSettings::setLocalConfigurationSource([] {
        GWLocalConfiguration c;
        c.bundleIdentifier = "net.brainloaf.game";
        c.bundleVersion = "1.2";
        c.locale = "de_DE";
        c.deviceType = "iPhone";
        c.systemName = "iPhone OS";
        c.systemVersion = "3.1.3";
        return c;
    });
    // Installing the source changes nothing by itself in this test; the facts are asked for again
    // here.
    GWSettings::Instance()->discoverLocalConfiguration();
    auto* s = GWSettings::Instance();
    EXPECT_EQ(s->getClientBundleIdentifier(), GWNullableString("net.brainloaf.game"));
    EXPECT_EQ(s->getClientBundleVersion(), GWNullableString("1.2"));
    EXPECT_EQ(s->getClientLocale(), GWNullableString("de_DE"));
    EXPECT_EQ(s->getClientDeviceType(), GWNullableString("iPhone"));
    EXPECT_EQ(s->getClientDeviceSystemName(), GWNullableString("iPhone OS"));
    EXPECT_EQ(s->getClientDeviceSystemVersion(), GWNullableString("3.1.3"));
}

TEST_F(SettingsTest, LoadSettingThroughAReader) {
    GWSettings::Initialize();
    auto* s = GWSettings::Instance();
    // The table holds one of the two settings loaded below, so one call finds its key and the
    // other does not.
    GWPointer<TableReader> reader(new TableReader(std::map<std::string, std::string>{{"presence-host", "presence.test"}}));
    s->loadSetting(*reader, "presence-host");
    s->loadSetting(*reader, "multiplayer-backdoor");  // absent: unchanged
    // The reader's text has replaced the default that Initialize() gave this setting.
    EXPECT_EQ(s->getSetting("presence-host"), GWNullableString("presence.test"));
    EXPECT_EQ(s->getSetting("multiplayer-backdoor"), std::nullopt);
}

}  // namespace
}  // namespace gw
