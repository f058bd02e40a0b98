// Plaza's translations against the loopback Plaza server: the locale map read from Plaza's web host,
// a load through the shared session, lookups with the native string as the fallback, and a missing or
// damaged map or a failed call leaving the built-in texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/accounts/plaza/PZTranslationsLoader.h"
#include "server/plaza/PlazaServer.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

struct Outcome : PZTranslationsLoaderDelegate {
    void translationsDidLoad() override { events.push_back("loaded"); }
    void translationsDidFailWithError(const PZError& error) override { events.push_back("failed: " + error.localizedDescription); }
    std::vector<std::string> events;
};

class PZTranslationsLoaderTest : public test::PlatformTest {
protected:
    // A Plaza with German translations, its map as `options` leaves it, and a session on it.
    void startPlaza(server::PlazaServer::Options options = {}) {
        options.translations = {{"de_DE", "Log In", "button", "Anmelden"},
                                {"de_DE", "Log In", "window title", "Einloggen"},
                                {"fr_FR", "Log In", "button", "Connexion"}};
        options.guard = test::loopbackGuard();
        plaza = std::make_unique<server::PlazaServer>(options);
        ::setenv("GW_PLAZA_URL", plaza->baseUrl().c_str(), 1);
        session = PZSession::sessionForApplication(options.apiKey, options.apiSecret, nullptr);
        session->setApiURLs(plaza->baseUrl() + "restserver.php", plaza->baseUrl() + "restserver.php");
        PZSession::setSession(session.get());
    }
    void TearDown() override {
        PZSession::setSession(nullptr);
        session.reset();
        plaza.reset();
        ::unsetenv("GW_PLAZA_URL");
        test::PlatformTest::TearDown();
    }
    // Runs the loop until the delegate heard of the load.
    void waitForOutcome() {
        ASSERT_TRUE(loop().runUntil([&] { return !outcome.events.empty(); }));
    }
    PZTranslationsLoader& loader() { return *PZTranslationsLoader::sharedInstance(); }

    std::unique_ptr<server::PlazaServer> plaza;
    Ref<PZSession> session;
    Outcome outcome;
};

TEST_F(PZTranslationsLoaderTest, ALoadedLocaleTranslatesByNativeStringAndDescription) {
    startPlaza();
    EXPECT_TRUE(PZTranslationsLoader::supportsLocale("de_DE"));
    EXPECT_FALSE(PZTranslationsLoader::supportsLocale("xx_XX"));
    EXPECT_FALSE(PZTranslationsLoader::supportsLocale(""));
    EXPECT_EQ(PZTranslationsLoader::getPzLocaleFor("fr_FR"), "fr_FR");

    // Plaza answers only a logged-in session: the call fails and nothing is loaded.
    PZTranslationsLoader::loadTranslationsForLocale("de_DE", &outcome);
    waitForOutcome();
    EXPECT_EQ(outcome.events, std::vector<std::string>{"failed: Not logged in to Plaza."});
    EXPECT_EQ(loader().status(), PZTranslationsLoader::Status::NotLoaded);
    EXPECT_EQ(loader().textFor("Log In", "button"), "Log In") << "the built-in text meanwhile";
    try {
        loader().getTranslationFor("Log In", "button");
        ADD_FAILURE() << "a lookup before a load raises";
    } catch (const PZTranslationsException& e) {
        EXPECT_STREQ(e.name(), "TranslationsNotLoadedException");
    }

    session->begin(7001, "session-7001", std::nullopt, std::nullopt);
    outcome.events.clear();
    PZTranslationsLoader::loadTranslationsForLocale("de_DE", &outcome);
    EXPECT_EQ(loader().status(), PZTranslationsLoader::Status::Loading);
    waitForOutcome();
    ASSERT_EQ(outcome.events, std::vector<std::string>{"loaded"});
    EXPECT_EQ(loader().locale(), "de_DE");
    EXPECT_EQ(loader().getTranslationFor("Log In", "button"), "Anmelden");
    EXPECT_EQ(loader().stringWithString("Log In", "window title"), "Einloggen");
    EXPECT_EQ(loader().getTranslationFor("Log In", "link"), "Log In") << "no translation: the native string";
    EXPECT_EQ(loader().getTranslationFor("Cancel", "button"), "Cancel");
}

TEST_F(PZTranslationsLoaderTest, AMissingOrDamagedMapKnowsNoLocaleAndKeepsTheBuiltInTexts) {
    server::PlazaServer::Options missing;
    missing.locales.clear();
    server::PlazaServer::Options damaged;
    damaged.localeMapText = "<plist><dict><key>de_DE</key><dict><key>pzLocale";
    for (const auto& options : {missing, damaged}) {
        SCOPED_TRACE(options.localeMapText ? "damaged" : "missing");
        startPlaza(options);
        session->begin(7001, "session-7001", std::nullopt, std::nullopt);
        EXPECT_FALSE(PZTranslationsLoader::supportsLocale("de_DE"));
        try {
            PZTranslationsLoader::loadTranslationsForLocale("de_DE", &outcome);
            ADD_FAILURE() << "an unknown locale raises";
        } catch (const PZTranslationsException& e) {
            EXPECT_STREQ(e.name(), "NoLocaleException");
        }
        // The user's own locale is not the caller's fault: it is reported, not raised.
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        outcome.events.clear();
        PZTranslationsLoader::loadTranslations(&outcome);
        ::unsetenv("LC_ALL");
        ASSERT_EQ(outcome.events.size(), 1u);
        EXPECT_EQ(outcome.events[0], "failed: Plaza has no translations for de_DE.");
        PZSession::setSession(nullptr);
        session.reset();
    }
}

}  // namespace
}  // namespace gw
