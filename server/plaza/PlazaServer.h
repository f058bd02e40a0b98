#pragma once
// The loopback Plaza server: Plaza's own pages that the game shows in its Plaza dialogs (the login
// page, the extended-permission page and the stream-story page, each with its script), its REST
// endpoint for "plaza.auth.getSession", and the session proxy a game server offers its clients
// ("plazaconnect/get_session"), and the application's translations (the locale map and
// "plaza.intl.getTranslations"). It keeps its Plaza users, the auth tokens its login page issued, the
// sessions and the permissions granted in memory, each within a bound: a user's latest kKeysPerUser
// auth tokens and sessions (an older one ends), kMaxPermissions permission names of kMaxPermissionBytes
// each (another is not kept), the latest stories within kKeptStoryBytes and the latest kKeptRequests
// paths. Wrong passwords are bounded per account from all addresses together (LoginThrottle: the
// addresses an account's owner logged in from keep a turn of their own). A request body past
// kMaxBodyBytes is refused (413): Plaza's forms are short. Served by a GuardedHttpServer,
// bound to 127.0.0.1; tests start one per test, a person runs `plaza-server`.
//
// The pages end by navigating to the addresses the dialog gave them ("plazaconnect://success?auth_token=…",
// "plazaconnect:success", "plazaconnect:cancel"); their body carries the class "plaza-page" so a test
// can tell a loaded page. Thread-safe.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/http/HttpGuardOptions.h"

namespace gw::server {

class PlazaServer {
public:
    struct User {
        uint64_t uid = 0;
        std::string email;
        std::string password;
        std::string name;
    };
    // One translation of an application string into a Plaza locale.
    struct Translation {
        std::string pzLocale;
        std::string native;
        std::string description;
        std::string translation;
    };
    struct Options {
        std::string apiKey = "brainloaf-plaza-key";
        std::string apiSecret = "brainloaf-plaza-secret";
        std::vector<User> users;
        int port = 0;  // 0: any free port
        // The locale map "translations/AppleToPzLocales.plist": platform locale -> Plaza locale.
        // Empty: the map is not there (404).
        std::map<std::string, std::string> locales = {{"en_US", "en_US"}, {"de_DE", "de_DE"}, {"fr_FR", "fr_FR"}};
        // When set, served as the map instead (a damaged file).
        std::optional<std::string> localeMapText;
        // What "plaza.intl.getTranslations" answers, by Plaza locale.
        std::vector<Translation> translations;
        // What a slow or idle client may hold of the server.
        HttpGuardOptions guard;
        // The server's clock in seconds since 1970 (the login throttle's); the system clock when empty.
        std::function<int64_t()> clock;
    };
    static constexpr size_t kMaxBodyBytes = 256 * 1024;
    static constexpr size_t kKeysPerUser = 16;
    static constexpr size_t kMaxPermissions = 32;
    static constexpr size_t kMaxPermissionBytes = 64;
    static constexpr size_t kKeptStoryBytes = 1024 * 1024;
    static constexpr size_t kKeptRequests = 1024;

    explicit PlazaServer(Options options);
    ~PlazaServer();
    PlazaServer(const PlazaServer&) = delete;
    PlazaServer& operator=(const PlazaServer&) = delete;

    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const;
    int port() const;

    // The permissions `uid` granted (in the order first granted).
    std::vector<std::string> permissions(uint64_t uid) const;
    // The user `uid` grants the application `permission`, as on the permission page.
    void grant(uint64_t uid, const std::string& permission);
    // Whether `sessionKey` is a session Plaza issued to `uid`.
    bool isSession(uint64_t uid, const std::string& sessionKey) const;
    // Opens a session of `uid` as a login through the dialog would, and answers its session key.
    std::string openSession(uint64_t uid);
    // The stream stories published, as the attachment texts sent (the latest, within kKeptStoryBytes).
    std::vector<std::string> stories() const;
    // Paths requested, in order ("login.php", "restserver.php", ...): the latest kKeptRequests.
    std::vector<std::string> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace gw::server
