#pragma once
// The Gameweave server's calls to Plaza's REST endpoint ("restserver.php" below the setting
// "plaza_url", with the game's application key "plaza_api_key"): fetching the session of an auth
// token for the game's session proxy, asking whose session a session key is before a Plaza user id
// is trusted, and asking whether a user granted the game a permission. A blocking HTTP call with short time-outs; safe from any of the server's threads.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gw::server {

class ServerSettings;

class PlazaRestClient {
public:
    // Plaza's answer to one call.
    struct Answer {
        int status = 0;
        std::string body;
    };
    // What Plaza says of a session key and a Plaza user id.
    enum class Session { Confirmed, Refused, Unreachable };

    explicit PlazaRestClient(const ServerSettings& settings);

    // Whether a Plaza server is configured (an "http://" URL).
    bool configured() const { return !mHostAndPort.empty(); }
    // Posts `method` with `params` (the application key added); nothing when Plaza is not configured
    // or did not answer.
    std::optional<Answer> call(const std::string& method, const std::vector<std::pair<std::string, std::string>>& params) const;
    // Whether `sessionKey` is a live Plaza session of the user `pzuid` (a decimal number).
    Session checkSession(const std::string& pzuid, const std::string& sessionKey) const;
    // Whether the user `pzuid` granted the game `permission` ("publish_stream") on Plaza: Confirmed when
    // he did.
    Session checkPermission(const std::string& pzuid, const std::string& permission) const;

private:
    std::string mHostAndPort;  // "127.0.0.1:8473"
    std::string mPath;         // "/", ending in a slash
    std::string mApiKey;
};

}  // namespace gw::server
