/*
 * Turns the credential fields of a login form into a single key, so that mail addresses differing
 * only in case or outer blanks count as one account.
 */
#include "server/gameweave/LoginAccount.h"

#include <algorithm>
#include <cctype>

namespace gw::server {

std::string loginAccount(const FormParameters& form) {
    const std::string type = form.value("credential_type");
    if (type != "http_basic" && type != "twitter") return {};
    const bool mail = type == "http_basic";
    std::string identifier = form.value(mail ? "credential[email]" : "credential[username]");
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    identifier.erase(identifier.begin(), std::find_if_not(identifier.begin(), identifier.end(), blank));
    // The reverse search's base() points just past the last non-blank character, so only trailing
    // blanks go. A field of blanks alone was already emptied above and ends as "".
    identifier.erase(std::find_if_not(identifier.rbegin(), identifier.rend(), blank).base(), identifier.end());
    if (identifier.empty()) return {};
    if (mail) std::transform(identifier.begin(), identifier.end(), identifier.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return loginAccountOf(type, identifier);
}

std::string loginAccountOf(const std::string& type, const std::string& identifier) { return type + ":" + identifier; }

}  // namespace gw::server
