// Accounts and credentials: the accounts used on a device (users/for_device.xml), logging in with a
// credential (session.xml), adding and removing credentials (users_credentials.xml,
// users_credentials/remove.xml), taking an account off a device (users/remove_from_device.xml), the e-mail and password of the password credential
// (http_basic_credentials/...), the player's name (users/update_name.xml), the password reset
// (support/do_pw_reset.xml, the page that asks for a link by e-mail address, password_resets, and the
// page its mail links to, password_resets/<token>) and the extended credentials a social post needs
// (extended_credentials.xml).
//
// A refused form is 422 with "errors" holding one "error" element per fault, its attributes "field"
// (the parameter's name, or "base") and "reason", which the client lists for the player. A wrong
// password says only that the e-mail or password is wrong. Passwords are hashed at once and never
// stored or echoed.

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "server/gameweave/LoginAccount.h"
#include "server/gameweave/PlazaRestClient.h"
#include "server/gameweave/RouteRegistry.h"
#include "server/gameweave/ServerState.h"
#include "server/gameweave/XmlReplyWriter.h"
#include "server/gameweave/routes/ServiceRoutes.h"
#include "server/store/SecureRandom.h"
#include "server/store/TokenDigest.h"

namespace gw::server {
namespace {

using Faults = std::vector<std::pair<std::string, std::string>>;

constexpr size_t kMinimumPassword = 6;
constexpr size_t kMaximumPassword = 128;
constexpr size_t kMaximumName = 40;

ServerReply refused(const Faults& faults) {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<errors>";
    for (const auto& [field, reason] : faults)
        body += "<error field=\"" + XmlReplyWriter::escape(field) + "\" reason=\"" + XmlReplyWriter::escape(reason) + "\"/>";
    body += "</errors>";
    return ServerReply::xml(body, 422);
}

ServerReply refused(const std::string& field, const std::string& reason) { return refused(Faults{{field, reason}}); }

std::string trimmed(std::string text) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

bool plausibleEmail(const std::string& email) {
    if (email.size() > 254 || email.empty()) return false;
    if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 32; })) return false;
    size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    size_t dot = email.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < email.size();
}

// Faults of a new password and its confirmation under the field names given.
void checkPassword(Faults& faults, const std::string& password, const std::string& confirmation, bool checkConfirmation,
                   const std::string& field = "password") {
    if (password.empty()) {
        faults.emplace_back(field, "can't be blank");
    } else if (password.size() < kMinimumPassword) {
        faults.emplace_back(field, "is too short (minimum is 6 characters)");
    } else if (password.size() > kMaximumPassword) {
        faults.emplace_back(field, "is too long (maximum is 128 characters)");
    }
    if (checkConfirmation && password != confirmation) faults.emplace_back(field, "doesn't match confirmation");
}

constexpr const char* kPlazaUnknown = "Plaza did not say who you are. Please log in to Plaza again.";

// The fault of a Plaza user id and session key that Plaza does not confirm as one of its sessions, or
// nothing. A Plaza user id alone proves nothing: the game's consumer key ships in the game.
std::optional<std::string> plazaSessionFault(const ServerState& state, const std::string& pzuid, const std::string& sessionKey) {
    switch (PlazaRestClient(state.settings).checkSession(pzuid, sessionKey)) {
        case PlazaRestClient::Session::Confirmed: return std::nullopt;
        case PlazaRestClient::Session::Refused: return kPlazaUnknown;
        case PlazaRestClient::Session::Unreachable: return "Plaza could not be reached. Please try again later.";
    }
    return kPlazaUnknown;
}

void accountRoutesWriteCredential(XmlReplyWriter& xml, const CredentialRecord& credential) {
    xml.open("users_credential")
        .field("id", credential.id)
        .field("user_id", credential.userId)
        .field("credential_type", credential.type)
        .field("has_extended_credentials", credential.extended)
        .close();
}

ServerReply usersOfDevice(ServerRequest& request) {
    std::string udid = request.params.value("udid");
    if (udid.empty()) return ServerReply::error(400, "udid is missing");
    XmlReplyWriter xml;
    xml.open("resources");
    for (int64_t id : request.state->users.usersOfDevice(udid))
        if (auto user = request.state->users.find(id)) UserStore::writeUser(xml, *user);
    return ServerReply::xml(xml.finish());
}

// Finds the player a login credential names, or the fault to report.
std::optional<CredentialRecord> checkLogin(ServerState& state, const ServerRequest& request, ServerReply& failure) {
    const FormParameters& params = request.params;
    const std::string type = params.value("credential_type");
    if (type == "http_basic" || type == "twitter") {
        const bool mail = type == "http_basic";
        // Guessing is bounded per account, at each address and from all together (its owner's
        // addresses apart); while it waits, not even the right password is looked at.
        const std::string account = loginAccount(params);
        const std::string identifier = account.empty() ? std::string() : account.substr(type.size() + 1);
        const std::string password = params.value("credential[password]");
        Faults faults;
        if (identifier.empty()) faults.emplace_back(mail ? "email" : "username", "can't be blank");
        if (password.empty()) faults.emplace_back("password", "can't be blank");
        if (!faults.empty()) {
            failure = refused(faults);
            return std::nullopt;
        }
        if (int64_t wait = state.logins.wait(account, request.address)) {
            failure = refused("base", "Too many wrong passwords. Please try again in " + std::to_string(wait) +
                                          (wait == 1 ? " second." : " seconds."));
            return std::nullopt;
        }
        const std::string wrong = mail ? "The e-mail address or password is wrong." : "The Twitter name or password is wrong.";
        // An account nobody has is never worked: it is answered as a worked one would be, as late,
        // the loop holding the reply while no thread waits.
        if (!state.credentials.find(type, identifier)) {
            state.logins.failed(account, request.address);
            failure = refused("base", wrong);
            failure.delay = state.credentials.hashTime();
            return std::nullopt;
        }
        auto credential = state.credentials.login(type, identifier, password);
        if (!credential) {
            state.logins.failed(account, request.address);
            failure = refused("base", wrong);
            return std::nullopt;
        }
        state.logins.succeeded(account, request.address);
        return credential;
    }
    if (type == "plazaconnect") {
        std::string pzuid = params.value("credential[pzuid]");
        auto number = parseInteger(pzuid);
        if (!number || *number <= 0) {
            failure = refused("base", kPlazaUnknown);
            return std::nullopt;
        }
        if (auto fault = plazaSessionFault(state, pzuid, params.value("credential[session_key]"))) {
            failure = refused("base", *fault);
            return std::nullopt;
        }
        auto credential = state.credentials.find(type, pzuid);
        if (!credential) {
            failure = refused("base", "No Gameweave account is connected to this Plaza account.");
            return std::nullopt;
        }
        return credential;
    }
    failure = refused("credential_type", "is not a known kind of credential");
    return std::nullopt;
}

ServerReply login(ServerRequest& request) {
    ServerState& state = *request.state;
    std::string udid = request.params.value("udid");
    if (udid.empty()) return ServerReply::error(400, "udid is missing");
    ServerReply failure;
    auto credential = checkLogin(state, request, failure);
    if (!credential) return failure;
    auto user = state.users.find(credential->userId);
    if (!user) return refused("base", "That account no longer exists.");
    state.credentials.rememberDeviceLogin(udid, user->id);
    request.userId = user->id;
    XmlReplyWriter xml;
    xml.open("resources");
    UserStore::writeUser(xml, *user);
    return ServerReply::xml(xml.finish());
}

ServerReply addCredential(ServerRequest& request) {
    ServerState& state = *request.state;
    const FormParameters& params = request.params;
    const std::string type = params.value("credential_type");
    Faults faults;
    std::string identifier, password;
    if (type == "http_basic") {
        identifier = trimmed(params.value("credential[email]"));
        std::transform(identifier.begin(), identifier.end(), identifier.begin(), ::tolower);
        password = params.value("credential[password]");
        if (identifier.empty()) faults.emplace_back("email", "can't be blank");
        else if (!plausibleEmail(identifier)) faults.emplace_back("email", "is not an e-mail address");
        checkPassword(faults, password, params.value("credential[password_confirmation]"), true);
        if (state.credentials.forPlayer(request.userId, type)) faults.emplace_back("base", "Your account is already secured.");
    } else if (type == "twitter") {
        identifier = trimmed(params.value("credential[username]"));
        password = params.value("credential[password]");
        if (identifier.empty()) faults.emplace_back("username", "can't be blank");
        if (password.empty()) faults.emplace_back("password", "can't be blank");
    } else if (type == "plazaconnect") {
        identifier = params.value("credential[pzuid]");
        auto number = parseInteger(identifier);
        if (!number || *number <= 0) faults.emplace_back("base", kPlazaUnknown);
        else if (auto fault = plazaSessionFault(state, identifier, params.value("credential[session_key]")))
            faults.emplace_back("base", *fault);
    } else {
        faults.emplace_back("credential_type", "is not a known kind of credential");
    }
    if (faults.empty() && state.credentials.find(type, identifier)) {
        // A "base" reason stands alone in the player's alert: it names what it is about.
        if (type == "http_basic") faults.emplace_back("email", "has already been taken");
        else faults.emplace_back("base", std::string("This ") + (type == "twitter" ? "Twitter" : "Plaza") +
                                             " account is already connected to a Gameweave account.");
    }
    if (!faults.empty()) return refused(faults);
    // A player has one credential of each social network: a new one replaces the old.
    if (type != "http_basic") state.credentials.remove(request.userId, type);
    auto added = state.credentials.add(request.userId, type, identifier, password);
    if (!added) return refused("base", "has already been taken");
    if (params.boolean("enable_stream_integration")) state.credentials.setExtended(added->id, true);
    XmlReplyWriter xml;
    xml.open("resources");
    accountRoutesWriteCredential(xml, *added);
    return ServerReply::xml(xml.finish());
}

ServerReply removeCredential(ServerRequest& request) {
    std::string kind = request.params.value("credential_type");
    std::string type = kind == "PlazaconnectCredential" ? "plazaconnect" : kind == "TwitterCredential" ? "twitter" : "";
    if (type.empty()) return refused("credential_type", "is not a credential that can be removed");
    ServerState& state = *request.state;
    bool removed = false;
    state.database.transaction([&] {
        removed = state.credentials.remove(request.userId, type);
        // A picture that came from the removed network goes with it.
        if (!removed) return;
        const std::string source = type == "plazaconnect" ? "PlazaconnectCredential" : "TwitterCredential";
        if (!state.database.queryRow("SELECT 1 FROM social_profiles WHERE user_id = ? AND profile_picture_source = ?",
                                     {request.userId, source}))
            return;
        state.database.execute("UPDATE social_profiles SET profile_picture_source = '' WHERE user_id = ?", {request.userId});
        state.database.execute("UPDATE users SET profile_picture_url = '' WHERE id = ?", {request.userId});
    });
    if (!removed) return ServerReply::error(404, "no such credential");
    XmlReplyWriter xml;
    xml.open("resources");
    return ServerReply::xml(xml.finish());
}

// Takes the signed-in player off a device: the device no longer starts as that player, and the access
// token the request was signed with ends.
ServerReply removeFromDevice(ServerRequest& request) {
    const std::string udid = request.params.value("udid");
    if (udid.empty()) return ServerReply::error(400, "udid is missing");
    std::optional<long long> id = parseInteger(request.params.value("user_id"));
    if (!id) return ServerReply::error(400, "user_id is not a player id");
    if (*id != request.userId) return ServerReply::error(403, "only the player may remove the account from a device");
    ServerState& state = *request.state;
    bool known = false;
    state.database.transaction([&] {
        known = state.users.deviceKnowsUser(udid, request.userId);
        if (!known) return;
        state.database.execute("DELETE FROM devices WHERE udid = ? AND user_id = ?", {udid, request.userId});
        state.database.execute("DELETE FROM push_tokens WHERE udid = ? AND user_id = ?", {udid, request.userId});
        state.database.execute("DELETE FROM device_logins WHERE udid = ? AND user_id = ?", {udid, request.userId});
        state.tokens.revoke(request.token);
        // His session ends with it (a presence server, where there is one, reports his connection).
        if (!state.settings.boolean(ServerSettings::kInitializePresence)) state.users.setOnline(request.userId, false);
    });
    if (!known) return ServerReply::error(404, "the account is not on that device");
    XmlReplyWriter xml;
    xml.open("resources");
    return ServerReply::xml(xml.finish());
}

ServerReply showEmail(ServerRequest& request) {
    std::string who = request.capture("user_id");
    std::optional<long long> id = who == "@me" || who == "me" ? std::optional<long long>(request.userId) : parseInteger(who);
    if (!id) return ServerReply::error(400, "user id is not a number");
    if (*id != request.userId) return ServerReply::error(403, "only the player may read the address");
    auto credential = request.state->credentials.forPlayer(*id, "http_basic");
    if (!credential) return ServerReply::error(404, "the account has no e-mail address");
    XmlReplyWriter xml;
    xml.open("resources").open("http_basic_credential").field("id", credential->id).field("email", credential->identifier).close();
    return ServerReply::xml(xml.finish());
}

ServerReply updateEmail(ServerRequest& request) {
    ServerState& state = *request.state;
    auto credential = state.credentials.forPlayer(request.userId, "http_basic");
    if (!credential) return refused("base", "Secure your account with an e-mail address and password first.");
    std::string email = trimmed(request.params.value("http_basic_credential[email]"));
    std::transform(email.begin(), email.end(), email.begin(), ::tolower);
    if (email.empty()) return refused("email", "can't be blank");
    if (!plausibleEmail(email)) return refused("email", "is not an e-mail address");
    if (auto other = state.credentials.find("http_basic", email); other && other->id != credential->id)
        return refused("email", "has already been taken");
    state.credentials.setIdentifier(credential->id, email);
    XmlReplyWriter xml;
    xml.open("resources").open("http_basic_credential").field("id", credential->id).field("email", email).close();
    return ServerReply::xml(xml.finish());
}

ServerReply updatePassword(ServerRequest& request) {
    ServerState& state = *request.state;
    auto credential = state.credentials.forPlayer(request.userId, "http_basic");
    if (!credential) return refused("base", "Secure your account with an e-mail address and password first.");
    const FormParameters& params = request.params;
    if (!state.credentials.verify(credential->id, params.value("http_basic_credential[old_password]")))
        return refused("old_password", "is not your current password");
    Faults faults;
    checkPassword(faults, params.value("http_basic_credential[password]"),
                  params.value("http_basic_credential[password_confirmation]"), true);
    if (!faults.empty()) return refused(faults);
    state.credentials.setPassword(credential->id, params.value("http_basic_credential[password]"));
    XmlReplyWriter xml;
    xml.open("resources");
    return ServerReply::xml(xml.finish());
}

ServerReply updateName(ServerRequest& request) {
    ServerState& state = *request.state;
    std::string name = trimmed(request.params.value("user[name]"));
    if (name.empty()) return refused("name", "can't be blank");
    if (name.size() > kMaximumName) return refused("name", "is too long (maximum is 40 characters)");
    if (auto other = state.users.findByName(name); other && *other != request.userId) return refused("name", "has already been taken");
    auto user = state.users.find(request.userId);
    if (!user) return ServerReply::error(404, "no such user");
    user->name = name;
    user->hasSetName = true;
    state.users.update(*user);
    XmlReplyWriter xml;
    xml.open("resources");
    UserStore::writeUser(xml, *user);
    return ServerReply::xml(xml.finish());
}

// A password reset mails a link to a page where the player chooses a new password; the password stays
// as it was until then. Only the digest of the link's token is stored. A link is asked for in the game
// (by the signed-in player) or on the page password_resets (by the account's e-mail address, from any
// device: the way back of an owner whom guesses at his account keep waiting at a new address).
//
// Whoever knows an address may ask for links to it, so no link ends another: each lives for its day,
// until one of them sets the password, and past kLiveResetLinks live ones no new one is made or
// mailed. So asking again and again neither ends the link its owner is using nor fills his mailbox.
// The link names the server's own address (its pictures' root), never the Host a request names, which
// a stranger asking for a link to someone else's mailbox could point at a server of his own.
constexpr int64_t kResetLinkLifetime = 24 * 60 * 60;
constexpr int64_t kLiveResetLinks = 3;

// Mails a reset link for `credential` to its address, unless kLiveResetLinks of its links still live.
void mailResetLink(ServerState& state, const CredentialRecord& credential) {
    const std::string token = secureRandomHex();
    const std::string link = state.pictures.resolve("password_resets/" + token);
    state.database.transaction([&] {
        state.database.execute("DELETE FROM password_resets WHERE credential_id = ? AND expires_at <= ?", {credential.id, state.now()});
        auto live = state.database.queryRow("SELECT COUNT(*) FROM password_resets WHERE credential_id = ?", {credential.id});
        if (live && ServerDatabase::integerAt(*live, 0) >= kLiveResetLinks) return;
        state.database.execute("INSERT INTO password_resets (token_digest, credential_id, expires_at) VALUES (?, ?, ?)",
                               {tokenDigest(token), credential.id, state.now() + kResetLinkLifetime});
        state.database.execute(
            "INSERT INTO mail_outbox (address, subject, body, sent_at) VALUES (?, ?, ?, ?)",
            {credential.identifier, std::string("A link to choose a new Gameweave password"),
             "You asked for a new Gameweave password. Choose it at " + link +
                 "\nThe link works once, within a day. If you did not ask for it, do nothing: your password stays as it is.",
             state.now()});
    });
}

ServerReply resetPassword(ServerRequest& request) {
    ServerState& state = *request.state;
    auto id = parseInteger(request.params.value("id"));
    if (!id || *id != request.userId) return refused("base", "Only the player may reset the password.");
    auto credential = state.credentials.forPlayer(*id, "http_basic");
    if (!credential) return refused("base", "Your account has no e-mail address to send a link for a new password to.");
    mailResetLink(state, *credential);
    XmlReplyWriter xml;
    xml.open("resources");
    return ServerReply::xml(xml.finish());
}

// The credential a reset link's token still stands for.
std::optional<int64_t> resetCredential(ServerState& state, const std::string& token) {
    auto row = state.database.queryRow("SELECT credential_id FROM password_resets WHERE token_digest = ? AND expires_at > ?",
                                       {tokenDigest(token), state.now()});
    if (!row) return std::nullopt;
    return ServerDatabase::integerAt(*row, 0);
}

// The forms of the password pages.
enum class ResetForm { None, NewPassword, Address };

ServerReply resetPage(int status, const std::string& message, ResetForm form) {
    std::string body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Gameweave password</title></head><body>"
                       "<h1>Gameweave password</h1>";
    if (!message.empty()) body += "<p id=\"message\">" + XmlReplyWriter::escape(message) + "</p>";
    if (form == ResetForm::NewPassword) {
        body += "<form method=\"post\"><label>New password <input type=\"password\" name=\"password\"></label>"
                "<label>Again <input type=\"password\" name=\"password_confirmation\"></label>"
                "<button type=\"submit\">Set password</button></form>";
    } else if (form == ResetForm::Address) {
        body += "<form method=\"post\" action=\"/password_resets\"><label>E-mail address of your account "
                "<input type=\"email\" name=\"email\"></label><button type=\"submit\">Send me a link</button></form>";
    }
    ServerReply reply = ServerReply::text(body + "</body></html>", status);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

constexpr const char* kResetLinkGone = "This link has expired or was used already. Ask for a new one in the game or here.";

ServerReply showResetRequest(ServerRequest&) {
    return resetPage(200, "Forgot your password? A link to choose a new one goes to the e-mail address of your account.", ResetForm::Address);
}

ServerReply askResetLink(ServerRequest& request) {
    ServerState& state = *request.state;
    std::string email = trimmed(request.params.value("email"));
    std::transform(email.begin(), email.end(), email.begin(), ::tolower);
    if (!plausibleEmail(email)) return resetPage(422, "Give the e-mail address of your account.", ResetForm::Address);
    // The same answer whether an account has the address or not: the page tells nobody which exist.
    if (auto credential = state.credentials.find("http_basic", email)) mailResetLink(state, *credential);
    return resetPage(200, "If a Gameweave account has this address, a link to choose a new password is on its way to it.", ResetForm::None);
}

ServerReply showResetLink(ServerRequest& request) {
    if (!resetCredential(*request.state, request.capture("token"))) return resetPage(404, kResetLinkGone, ResetForm::Address);
    return resetPage(200, "", ResetForm::NewPassword);
}

ServerReply useResetLink(ServerRequest& request) {
    ServerState& state = *request.state;
    const std::string token = request.capture("token");
    const std::string password = request.params.value("password");
    Faults faults;
    checkPassword(faults, password, request.params.value("password_confirmation"), true);
    if (!resetCredential(state, token)) return resetPage(404, kResetLinkGone, ResetForm::Address);
    if (!faults.empty()) return resetPage(422, "The password " + faults.front().second + ".", ResetForm::NewPassword);
    // Hashed before the transaction, which holds every other request of the server until it ends.
    const PasswordHash hash = state.credentials.hashPassword(password);
    std::optional<CredentialRecord> credential;
    state.database.transaction([&] {
        // Another post of a link of the same credential may have set the password meanwhile.
        auto id = resetCredential(state, token);
        if (!id) return;
        state.credentials.setPassword(*id, hash);
        state.database.execute("DELETE FROM password_resets WHERE credential_id = ?", {*id});
        credential = state.credentials.byId(*id);
    });
    if (!credential) return resetPage(404, kResetLinkGone, ResetForm::Address);
    // Its owner proved himself through his mail: the wrong passwords counted against the account go,
    // and the address he set it from is his, however many guesses come from elsewhere.
    state.logins.recovered(loginAccountOf(credential->type, credential->identifier), request.address);
    return resetPage(200, "Your new password is set.", ResetForm::None);
}

ServerReply extendedCredentials(ServerRequest& request) {
    ServerState& state = *request.state;
    const std::string type = request.params.value("credential_type");
    if (type != "twitter" && type != "plazaconnect") return refused("credential_type", "is not a social network");
    std::optional<CredentialRecord> credential;
    if (type == "plazaconnect") {
        // The Plaza page posts without the player's token and names no Plaza user: the credential is
        // the Plaza credential of the player (else of the device's players) whose Plaza user Plaza says
        // granted the game the permission to post. The flag only mirrors what Plaza answers.
        std::vector<int64_t> players;
        if (request.userId) players.push_back(request.userId);
        else players = state.users.usersOfDevice(request.params.value("udid"));
        bool linked = false;
        for (int64_t player : players) {
            auto plaza = state.credentials.forPlayer(player, type);
            if (!plaza) continue;
            linked = true;
            PlazaRestClient::Session grant = PlazaRestClient(state.settings).checkPermission(plaza->identifier, "publish_stream");
            if (grant == PlazaRestClient::Session::Unreachable) return refused("base", "Plaza could not be reached. Please try again later.");
            if (grant == PlazaRestClient::Session::Confirmed) {
                credential = plaza;
                break;
            }
        }
        if (!linked) return refused("base", "Connect the network to your account first.");
        if (!credential) return refused("base", "Plaza has not given Gameweave the permission to post for you.");
    } else {
        credential = request.userId ? state.credentials.forPlayer(request.userId, type) : std::nullopt;
        if (!credential) return refused("base", "Connect the network to your account first.");
    }
    if (type == "twitter" && !state.credentials.verify(credential->id, request.params.value("credential[password]")))
        return refused("password", "is not your Twitter password");
    state.credentials.setExtended(credential->id, true);
    XmlReplyWriter xml;
    xml.open("resources");
    credential->extended = true;
    accountRoutesWriteCredential(xml, *credential);
    return ServerReply::xml(xml.finish());
}

// The session proxy of the game's Plaza clients: Plaza's answer to "plaza.auth.getSession" for the
// auth token, asked of the Plaza server the setting "plaza_url" names with the game's application key
// ("plaza_api_key").
ServerReply plazaSession(ServerRequest& request) {
    std::string token = request.params.value("auth_token");
    if (token.empty()) return ServerReply::error(400, "auth_token is missing");
    PlazaRestClient plaza(request.state->settings);
    if (!plaza.configured()) return ServerReply::error(503, "no Plaza server is configured");
    // The client's parameters (its application key among them) go on with the call's name.
    auto result = plaza.call("plaza.auth.getSession", request.params.pairs());
    if (!result) return ServerReply::error(502, "Plaza did not answer");
    ServerReply reply = ServerReply::text(result->body, result->status == 200 ? 200 : 502);
    reply.contentType = "text/xml";
    return reply;
}

}  // namespace

void installAccountRoutes(RouteRegistry& routes) {
    // The routes that hash a password are costly: threads of their own answer them.
    routes.get("plazaconnect/get_session", RouteAuth::None, plazaSession);
    routes.get("users/for_device.xml", RouteAuth::ConsumerOrToken, usersOfDevice);
    routes.post("session.xml", RouteAuth::ConsumerOrToken, login).costly = true;
    routes.post("users_credentials.xml", RouteAuth::AccessToken, addCredential).costly = true;
    routes.get("users_credentials/remove.xml", RouteAuth::AccessToken, removeCredential);
    routes.get("users/remove_from_device.xml", RouteAuth::AccessToken, removeFromDevice);
    routes.get("http_basic_credentials/:user_id.xml", RouteAuth::AccessToken, showEmail);
    routes.post("http_basic_credentials/update_email.xml", RouteAuth::AccessToken, updateEmail);
    routes.post("http_basic_credentials/update_password.xml", RouteAuth::AccessToken, updatePassword).costly = true;
    routes.post("users/update_name.xml", RouteAuth::AccessToken, updateName);
    routes.post("support/do_pw_reset.xml", RouteAuth::AccessToken, resetPassword);
    routes.get("password_resets", RouteAuth::None, showResetRequest);
    routes.post("password_resets", RouteAuth::None, askResetLink);
    routes.get("password_resets/:token", RouteAuth::None, showResetLink);
    routes.post("password_resets/:token", RouteAuth::None, useResetLink).costly = true;
    routes.post("extended_credentials.xml", RouteAuth::ConsumerOrToken, extendedCredentials).costly = true;
}

}  // namespace gw::server
