/*
 * Turns the configured Plaza URL into a host and path, posts form-encoded calls to it and reads
 * the XML answers by plain text search. The two checks go through call() and sort its outcome
 * three ways: no answer or a status other than 200 is Unreachable, the expected element confirms,
 * and other content refuses. The fields are set in the constructor and only read afterwards.
 */
#include "server/gameweave/PlazaRestClient.h"

#include <httplib.h>

#include "server/gameweave/ServerSettings.h"

namespace gw::server {

PlazaRestClient::PlazaRestClient(const ServerSettings& settings) : mApiKey(settings.get(ServerSettings::kPlazaApiKey)) {
    const std::string url = settings.get(ServerSettings::kPlazaUrl);
    if (url.rfind("http://", 0) != 0) return;
    const size_t slash = url.find('/', 7);
    mHostAndPort = url.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
    mPath = slash == std::string::npos ? std::string(1, '/') : url.substr(slash);
    if (mPath.back() != '/') mPath.push_back('/');
}

std::optional<PlazaRestClient::Answer> PlazaRestClient::call(const std::string& method,
                                                             const std::vector<std::pair<std::string, std::string>>& params) const {
    if (!configured()) return std::nullopt;
    httplib::Client client("http://" + mHostAndPort);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    httplib::Params form{{"method", method}, {"api_key", mApiKey}};
    // The form is a multimap, so a parameter with a reserved name would stand beside the real one
    // instead of replacing it.
    for (const auto& [name, value] : params)
        if (name != "method" && name != "api_key") form.emplace(name, value);
    auto result = client.Post(mPath + "restserver.php", form);
    if (!result) return std::nullopt;
    return Answer{result->status, result->body};
}

PlazaRestClient::Session PlazaRestClient::checkSession(const std::string& pzuid, const std::string& sessionKey) const {
    if (sessionKey.empty() || pzuid.empty()) return Session::Refused;
    auto answer = call("plaza.users.getLoggedInUser", {{"session_key", sessionKey}});
    if (!answer || answer->status != 200) return Session::Unreachable;
    // The answer names the session's user: <users_getLoggedInUser_response>uid</...>; an error
    // answer is an "error_response".
    static const std::string open = "<users_getLoggedInUser_response>", close = "</users_getLoggedInUser_response>";
    size_t start = answer->body.find(open);
    if (start == std::string::npos) return Session::Refused;
    start += open.size();
    size_t end = answer->body.find(close, start);
    if (end == std::string::npos) return Session::Refused;
    // The whole text between the tags must equal the id: "12" does not match an answer of "123".
    return answer->body.compare(start, end - start, pzuid) == 0 ? Session::Confirmed : Session::Refused;
}

PlazaRestClient::Session PlazaRestClient::checkPermission(const std::string& pzuid, const std::string& permission) const {
    if (pzuid.empty() || permission.empty()) return Session::Refused;
    auto answer = call("plaza.users.hasAppPermission", {{"uid", pzuid}, {"ext_perm", permission}});
    if (!answer || answer->status != 200) return Session::Unreachable;
    static const std::string granted = "<users_hasAppPermission_response>1</users_hasAppPermission_response>";
    return answer->body.find(granted) != std::string::npos ? Session::Confirmed : Session::Refused;
}

}  // namespace gw::server
