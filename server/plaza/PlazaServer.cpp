/*
 * Serves Plaza's login page, its permission and story dialogs and its REST calls over HTTP on the
 * loopback address. A login with the right password yields an auth token, handed over in a
 * plazaconnect address; getSession or the proxy route trades it, once, for a session key, which
 * the dialogs and getLoggedInUser then ask for. Each handler notes its request's path and answers
 * with a page or XML. Tokens, sessions, grants and stories are held in memory by Impl under one
 * mutex, and the public methods read or add to the same state.
 */
#include "server/plaza/PlazaServer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/TextCodec.h"
#include "server/http/FormParameters.h"
#include "server/http/GuardedHttpServer.h"
#include "server/store/LoginThrottle.h"
#include "server/store/SecureRandom.h"

namespace gw::server {
namespace {

std::string escapeHtml(const std::string& text) { return TextCodec::htmlEscape(text); }

// A text safe inside a script's string literal.
std::string escapeScript(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A quote or backslash would end or change the literal, a line break would cut it, and '<'
        // could begin a closing script tag. Each becomes a hex escape, so ' is written \x27; bytes
        // from 0x80 up pass unchanged, which keeps UTF-8 text whole.
        if (c == '\\' || c == '\'' || c == '"' || c == '<' || c == '>' || c == '&' || static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            // The cast keeps a negative char from being widened to eight hex digits. The escape
            // takes four characters and a terminator, which fits the buffer.
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned char>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

// A request's parameters: those of the query, and the form fields sent url-encoded or as the parts of a
// multipart body (the stream dialog and the REST calls post so). Read once a request: a body may be
// megabytes. Plaza's clients end a multipart body with the separator of its last part ("--" boundary
// CR LF) and write no closing delimiter: such a body is read as if that separator closed it.
class PlazaForm {
public:
    explicit PlazaForm(const HttpRequest& req) {
        // The body is first read as it came; the repair below is tried only when that gives no
        // parameters.
        mParams = requestParameters(req, mFiles);
        if (mParams) return;
        std::optional<std::string> boundary = multipartBoundary(req.field("Content-Type"));
        const std::string separator = boundary ? "--" + *boundary + "\r\n" : std::string();
        // Only a body that ends in exactly the separator is repaired; others are left without
        // parameters. The size test comes first, since the subtraction would wrap on a shorter
        // body.
        if (separator.empty() || req.body.size() < separator.size() ||
            req.body.compare(req.body.size() - separator.size(), separator.size(), separator) != 0)
            return;
        HttpRequest closed = req;
        // Puts the dashes before the final CR LF, so that a last line "--abc" becomes the closing
        // delimiter "--abc--". The request is const, hence the copy.
        closed.body.insert(closed.body.size() - 2, "--");
        // Drops parts the first attempt may have left, which would otherwise stand beside those of
        // the second.
        mFiles.clear();
        mParams = requestParameters(closed, mFiles);
    }
    // Ordinary parameters come before uploaded parts of the same name. A missing name gives an
    // empty string, so handlers cannot tell it from a field sent empty.
    std::string value(const std::string& name) const {
        if (mParams && mParams->has(name)) return mParams->value(name);
        for (const UploadedFile& file : mFiles)
            if (file.name == name) return file.content;
        return {};
    }

private:
    std::optional<FormParameters> mParams;
    std::vector<UploadedFile> mFiles;
};

// Keys issued to users (auth tokens, session keys), the latest `kept` of each: an older one ends when
// newer ones push it out, so that a user who logs in again and again holds a bounded number.
class PlazaIssuedKeys {
public:
    explicit PlazaIssuedKeys(size_t kept) : mKept(kept) {}
    // Keeps the two maps in step: each key in mOwners stands once in its user's queue. The key
    // must be new, as a repeated one would be queued twice. With mKept 2, adding a, b and c ends
    // a.
    void add(const std::string& key, uint64_t uid) {
        std::deque<std::string>& own = mByUser[uid];
        own.push_back(key);
        mOwners[key] = uid;
        // One key is added at a time, so removing one is enough to return to the bound.
        if (own.size() > mKept) {
            mOwners.erase(own.front());
            own.pop_front();
        }
    }
    // The key's user; 0 when it was not issued or has ended.
    uint64_t owner(const std::string& key) const {
        auto it = mOwners.find(key);
        return it == mOwners.end() ? 0 : it->second;
    }
    // The key leaves the queue too, or it would go on taking up one of the user's places. An
    // unknown key changes nothing.
    void erase(const std::string& key) {
        auto it = mOwners.find(key);
        if (it == mOwners.end()) return;
        std::deque<std::string>& own = mByUser[it->second];
        own.erase(std::find(own.begin(), own.end(), key));
        if (own.empty()) mByUser.erase(it->second);
        // Comes last because the lines above still read the user id through the iterator.
        mOwners.erase(it);
    }

private:
    size_t mKept;
    std::map<std::string, uint64_t> mOwners;
    // Each queue runs from the oldest key to the newest, so the front is the one to end.
    std::map<uint64_t, std::deque<std::string>> mByUser;
};

// The account a login names for the throttle: the e-mail address trimmed and in lower case.
std::string plazaLoginAccount(std::string email) {
    // Takes an unsigned char because isspace() is undefined for negative values, which bytes of
    // UTF-8 text can be as plain char.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    email.erase(email.begin(), std::find_if_not(email.begin(), email.end(), blank));
    // The search runs from the end, and base() turns its result into the position just after the
    // last character that is not blank.
    email.erase(std::find_if_not(email.rbegin(), email.rend(), blank).base(), email.end());
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // " Ann " and "ann" both give "plaza:ann", so changing case or blanks does not open a fresh
    // count of wrong passwords. The login itself compares the address exactly as typed.
    return "plaza:" + email;
}

// Whether `name` reads as an extended permission ("publish_stream", "offline_access").
bool isPermissionName(const std::string& name) {
    return !name.empty() && name.size() <= PlazaServer::kMaxPermissionBytes &&
           std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

// Only Plaza's own page addresses may follow a page; anything else would let a link in the address
// send the player's token elsewhere.
bool isDialogAddress(const std::string& next) { return next.rfind("plazaconnect:", 0) == 0; }

// Only the title is escaped here. Body and script go in as they are, so callers must escape what
// they put into them: escapeHtml() for markup, escapeScript() for string literals.
std::string page(const std::string& title, const std::string& body, const std::string& script) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title><style>body{font-family:'DejaVu Sans',sans-serif;background:#f2f4f8;margin:0;padding:12px;color:#23304d}"
           "h1{font-size:17px;margin:0 0 10px}label{display:block;font-size:13px;margin-top:8px}"
           "input{width:95%;font-size:15px;padding:4px}.error{color:#a3201a;font-size:13px}"
           "button{font-size:15px;margin:12px 8px 0 0;padding:6px 14px;border-radius:4px;border:1px solid #4a5f8f;"
           "background:#6c84b4;color:#fff}button.secondary{background:#dde3ee;color:#23304d}</style></head>"
           "<body class=\"plaza-page\">" +
           body + "<script>" + script + "</script></body></html>";
}

}  // namespace

struct PlazaServer::Impl {
    // Members are initialized in the order they are declared, and both http and logins read the
    // options member, so options must stay declared before them. Without a clock the throttle
    // counts in seconds of the system time.
    explicit Impl(Options o)
        : options(std::move(o)), http(guardOf(options.guard)),
          logins(options.clock ? options.clock : [] { return static_cast<int64_t>(std::time(nullptr)); }) {}

    // Plaza's forms are short (a login, a permission, a story): a body past kMaxBodyBytes is refused
    // (413) before it is held.
    static HttpGuardOptions guardOf(HttpGuardOptions guard) {
        // A smaller bound given by the caller stands; a larger one is lowered.
        guard.maxBodyBytes = std::min(guard.maxBodyBytes, kMaxBodyBytes);
        return guard;
    }

    Options options;
    GuardedHttpServer http;
    LoginThrottle logins;  // wrong passwords by account, at each address and from all
    int port = 0;
    // Guards the members below it. It is not recursive: newSession() expects it held, while
    // record() and sessionUser() take it themselves and must be called without it.
    mutable std::mutex mutex;
    PlazaIssuedKeys authTokens{kKeysPerUser};  // issued by the login page, used once
    PlazaIssuedKeys sessions{kKeysPerUser};
    std::map<uint64_t, std::vector<std::string>> granted;  // each name once, at most kMaxPermissions a user
    std::deque<std::string> published;  // the latest, at most kKeptStoryBytes in all
    // The sum of the sizes of the stories in published; it must change together with the queue.
    size_t publishedBytes = 0;
    std::deque<std::string> paths;  // the latest kKeptRequests

    // Handlers call this first, before they take the lock themselves.
    void record(const HttpRequest& req) {
        std::lock_guard lock(mutex);
        const std::string path = req.path();
        // Kept without the leading slash: "/login.php" is noted as "login.php". The test for empty
        // is needed because substr(1) on an empty string throws.
        paths.push_back(path.empty() ? path : path.substr(1));
        if (paths.size() > kKeptRequests) paths.pop_front();
    }

    // The result points into options.users, which is not changed after construction, so it stays
    // valid without the lock.
    const User* userByEmail(const std::string& email, const std::string& password) const {
        for (const User& user : options.users)
            if (user.email == email && user.password == password) return &user;
        return nullptr;
    }

    // Shows the form for the first time or again after a failed try. The application key, the next
    // address and the e-mail address are carried over into it; the password is not.
    void loginPage(const PlazaForm& form, HttpReply& res, const std::string& error) {
        std::string next = form.value("next");
        // Checked here and again in login(), because the hidden field comes back from the browser
        // and may hold anything by then.
        if (!isDialogAddress(next)) next = "plazaconnect://success";
        std::string body = "<h1>Log in to Plaza</h1>";
        if (!error.empty()) body += "<p class=\"error\" id=\"error\">" + escapeHtml(error) + "</p>";
        body += "<form id=\"login\" method=\"post\" action=\"login.php\">"
                "<input type=\"hidden\" name=\"api_key\" value=\"" + escapeHtml(form.value("api_key")) + "\">"
                "<input type=\"hidden\" name=\"next\" value=\"" + escapeHtml(next) + "\">"
                "<label>E-mail<input id=\"email\" name=\"email\" type=\"email\" value=\"" +
                escapeHtml(form.value("email")) + "\"></label>"
                "<label>Password<input id=\"pass\" name=\"pass\" type=\"password\"></label>"
                "<button id=\"login_button\" type=\"submit\">Log In</button>"
                "<button id=\"cancel_button\" class=\"secondary\" type=\"button\">Cancel</button></form>";
        std::string script = "document.getElementById('cancel_button').onclick=function(){location.href='plazaconnect:cancel';};"
                             "var email=document.getElementById('email');";
        res.setContent(page("Log in to Plaza", body, script), "text/html; charset=utf-8");
    }

    // A GET shows the form, and any other method is a login attempt. An attempt passes the
    // throttle, then the password, then the application key, and only after all three is a token
    // issued.
    void login(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        if (req.method == "GET") {
            if (form.value("api_key") != options.apiKey) {
                res.status = 400;
                res.setContent(page("Plaza", "<p class=\"error\">This application is not known to Plaza.</p>", ""), "text/html");
                return;
            }
            loginPage(form, res, "");
            return;
        }
        // Guesses are bounded per account, at each address and from all together (the addresses its
        // owner logged in from apart); while it waits, not even the right password is looked at.
        const std::string account = plazaLoginAccount(form.value("email"));
        // A wait of 0 means the attempt may go on; otherwise it is the number of seconds shown to
        // the user.
        if (int64_t wait = logins.wait(account, req.remoteAddress)) {
            loginPage(form, res, "Too many wrong passwords. Please try again in " + std::to_string(wait) + (wait == 1 ? " second." : " seconds."));
            return;
        }
        const User* user = userByEmail(form.value("email"), form.value("pass"));
        // Counted only when no user matches. A right password sent with an unknown application key
        // is neither a failure nor a success to the throttle.
        if (!user) logins.failed(account, req.remoteAddress);
        if (!user || form.value("api_key") != options.apiKey) {
            loginPage(form, res, user ? "This application is not known to Plaza." : "Incorrect e-mail address or password.");
            return;
        }
        logins.succeeded(account, req.remoteAddress);
        std::string next = form.value("next");
        if (!isDialogAddress(next)) next = "plazaconnect://success";
        std::string token = secureRandomHex();
        {
            // The lock covers just the shared map; the page is built after it is released.
            std::lock_guard lock(mutex);
            authTokens.add(token, user->uid);
        }
        std::string target = next + (next.find('?') == std::string::npos ? "?" : "&") + "auth_token=" + token;
        res.setContent(page("Logged in", "<p>Welcome, " + escapeHtml(user->name) + ".</p>",
                             "setTimeout(function(){location.href='" + escapeScript(target) + "';},0);"),
                        "text/html; charset=utf-8");
    }

    // A new session key of `uid`; the caller holds the lock.
    std::string newSession(uint64_t uid) {
        // Ends in the user id, as in "...-42", but the id is never read back from the key: the
        // owner is looked up in sessions. Adding a key may end the user's oldest session.
        std::string key = secureRandomHex() + "-" + std::to_string(uid);
        sessions.add(key, uid);
        return key;
    }

    // Whose session a session key is: what a game server asks before it trusts a Plaza user id.
    std::string loggedInUserReply(const std::string& key) const {
        // sessionUser() takes the lock for the lookup, so this must not be called with it held. An
        // id of 0 stands for no session.
        uint64_t uid = sessionUser(key);
        if (!uid) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error_response><error_code>102</error_code>"
                   "<error_msg>Session key invalid or no longer valid</error_msg></error_response>";
        }
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><users_getLoggedInUser_response>" + std::to_string(uid) +
               "</users_getLoggedInUser_response>";
    }

    // Whether the user `uid` (decimal) granted the application `permission`: 1 or 0.
    std::string permissionReply(const std::string& uid, const std::string& permission) const {
        bool has = false;
        {
            // Held until the search of the user's list is done, since a grant at the same time
            // could move its elements.
            std::lock_guard lock(mutex);
            char* end = nullptr;
            uint64_t id = uid.empty() ? 0 : std::strtoull(uid.c_str(), &end, 10);
            // The id counts only if the whole text was read as a number: "42" is looked up, "42x"
            // leaves end at the x, and an empty text leaves it null. The latter two answer 0.
            auto it = end && *end == '\0' ? granted.find(id) : granted.end();
            has = it != granted.end() && std::find(it->second.begin(), it->second.end(), permission) != it->second.end();
        }
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><users_hasAppPermission_response>") + (has ? "1" : "0") +
               "</users_hasAppPermission_response>";
    }

    // The session of an auth token, as Plaza's reply or the proxy's.
    std::string sessionReply(const std::string& token, bool& ok) {
        // One lock spans the lookup, the removal and the new session, so that two requests with
        // the same token cannot both get a session.
        std::lock_guard lock(mutex);
        const uint64_t uid = authTokens.owner(token);
        ok = uid != 0;
        if (!ok) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error_response><error_code>100</error_code>"
                   "<error_msg>Invalid parameter: auth_token</error_msg></error_response>";
        }
        authTokens.erase(token);
        std::string key = newSession(uid);
        // The secret is made for this reply and is not stored.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><auth_getSession_response><session_key>" + key +
               "</session_key><uid>" + std::to_string(uid) + "</uid><expires>0</expires><secret>" + secureRandomHex() +
               "</secret></auth_getSession_response>";
    }

    void rest(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        bool ok = false;
        std::string body;
        const std::string method = form.value("method");
        // The application key is tested before the method, so a wrong key gets error 101 whatever
        // method it names.
        if (form.value("api_key") != options.apiKey) {
            body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error_response><error_code>101</error_code>"
                   "<error_msg>Invalid API key</error_msg></error_response>";
        } else if (method == "plaza.auth.getSession") {
            // The ok result is not used here: a refused token shows only in the XML, whereas
            // proxy() also sets the status.
            body = sessionReply(form.value("auth_token"), ok);
        } else if (method == "plaza.users.getLoggedInUser") {
            body = loggedInUserReply(form.value("session_key"));
        } else if (method == "plaza.users.hasAppPermission") {
            body = permissionReply(form.value("uid"), form.value("ext_perm"));
        } else if (method == "plaza.intl.getTranslations") {
            body = translationsReply(form.value("locale"));
        } else {
            body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><error_response><error_code>3</error_code>"
                   "<error_msg>Unknown method</error_msg></error_response>";
        }
        res.setContent(body, "text/xml");
    }

    // The strings of `locale` with their translations, grouped by native string.
    std::string translationsReply(const std::string& locale) const {
        // Gathers the entries under their native string, so that several descriptions of one
        // string share an element. The pointers lead into options.translations, and a locale
        // without entries gives an empty list, not an error.
        std::map<std::string, std::vector<const Translation*>> byNative;
        for (const Translation& t : options.translations)
            if (t.pzLocale == locale) byNative[t.native].push_back(&t);
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><intl_getTranslations_response list=\"true\">"
                           "<intl_translations_result><strings list=\"true\">";
        for (const auto& [native, list] : byNative) {
            body += "<string><native_string>" + escapeHtml(native) + "</native_string><translations list=\"true\">";
            for (const Translation* t : list)
                body += "<translation_info><description>" + escapeHtml(t->description) + "</description><translation>" +
                        escapeHtml(t->translation) + "</translation></translation_info>";
            body += "</translations></string>";
        }
        return body + "</strings></intl_translations_result></intl_getTranslations_response>";
    }

    void localeMap(const HttpRequest& req, HttpReply& res) {
        record(req);
        // A text given in the options goes out unchanged and takes precedence over the locales.
        // With neither, the answer is 404; otherwise the property list is built from the pairs.
        if (options.localeMapText) {
            res.setContent(*options.localeMapText, "application/xml");
            return;
        }
        if (options.locales.empty()) {
            res.status = 404;
            res.setContent("Not Found", "text/plain");
            return;
        }
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
        for (const auto& [platform, pz] : options.locales)
            body += "<key>" + escapeHtml(platform) + "</key><dict><key>pzLocale</key><string>" + escapeHtml(pz) + "</string></dict>";
        res.setContent(body + "</dict></plist>", "application/xml");
    }

    void proxy(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        bool ok = false;
        std::string body = sessionReply(form.value("auth_token"), ok);
        // Gives the same XML as getSession, with status 400 added when the token is unknown, used
        // or pushed out.
        if (!ok) res.status = 400;
        res.setContent(body, "text/xml");
    }

    // Takes the lock itself, so a caller that already holds it would lock a std::mutex twice,
    // which is undefined and usually hangs. Gives 0 for a key that is not a live session.
    uint64_t sessionUser(const std::string& key) const {
        std::lock_guard lock(mutex);
        return sessions.owner(key);
    }

    // Only asks the question; nothing is stored until the form is posted to grant().
    void permission(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        uint64_t uid = sessionUser(form.value("session_key"));
        std::string next = form.value("next"), cancel = form.value("cancel");
        // The two addresses have their own fallbacks, so a missing or foreign one still brings the
        // player back with the right outcome.
        if (!isDialogAddress(next)) next = "plazaconnect:success";
        if (!isDialogAddress(cancel)) cancel = "plazaconnect:cancel";
        if (!uid) {
            res.setContent(page("Plaza", "<p class=\"error\">Please log in to Plaza first.</p>",
                                 "setTimeout(function(){location.href='" + escapeScript(cancel) + "';},0);"),
                            "text/html; charset=utf-8");
            return;
        }
        std::string perm = form.value("ext_perm");
        // The one permission with a wording of its own is publish_stream; others are shown by
        // name, escaped because the name comes from the request.
        std::string body = "<h1>Allow Brainloaf to " + escapeHtml(perm == "publish_stream" ? "post to your stream" : perm) +
                           "?</h1><form id=\"grant\" method=\"post\" action=\"/connect/prompt_permission.php\">"
                           "<input type=\"hidden\" name=\"session_key\" value=\"" + escapeHtml(form.value("session_key")) + "\">"
                           "<input type=\"hidden\" name=\"ext_perm\" value=\"" + escapeHtml(perm) + "\">"
                           "<input type=\"hidden\" name=\"next\" value=\"" + escapeHtml(next) + "\">"
                           "<button id=\"allow_button\" type=\"submit\">Allow</button>"
                           "<button id=\"deny_button\" class=\"secondary\" type=\"button\">Don't Allow</button></form>";
        // The cancel address stands in a script literal and so needs escapeScript(), while next
        // travels in a hidden field and needs escapeHtml(). Cancel is not posted, as denying never
        // reaches the server.
        std::string script = "document.getElementById('deny_button').onclick=function(){location.href='" + escapeScript(cancel) + "';};";
        res.setContent(page("Request for Permission", body, script), "text/html; charset=utf-8");
    }

    // Looks the session up afresh from the posted key. The page that follows is the same whether
    // or not a permission was stored.
    void grant(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        uint64_t uid = sessionUser(form.value("session_key"));
        std::string next = form.value("next");
        if (!isDialogAddress(next)) next = "plazaconnect:success";
        // A name that is no permission is not kept, nor one granted already, nor more than a user may hold.
        if (const std::string perm = form.value("ext_perm"); uid && isPermissionName(perm)) {
            // Taken only now, after sessionUser() has released it.
            std::lock_guard lock(mutex);
            std::vector<std::string>& own = granted[uid];
            if (own.size() < kMaxPermissions && std::find(own.begin(), own.end(), perm) == own.end()) own.push_back(perm);
        }
        res.setContent(page("Plaza", "<p>Thank you.</p>", "setTimeout(function(){location.href='" + escapeScript(next) + "';},0);"),
                        "text/html; charset=utf-8");
    }

    // Serves both steps of publishing on one route: the first request shows the story, and the
    // form it holds posts back here with publish set to 1, which stores it. The session is checked
    // at each step.
    void feed(const HttpRequest& req, const PlazaForm& form, HttpReply& res) {
        record(req);
        std::string callback = form.value("callback"), cancel = form.value("cancel");
        if (!isDialogAddress(callback)) callback = "plazaconnect:success";
        if (!isDialogAddress(cancel)) cancel = "plazaconnect:cancel";
        // Only a player logged in to Plaza publishes to his stream.
        const std::string sessionKey = form.value("session_key");
        if (!sessionUser(sessionKey)) {
            res.setContent(page("Plaza", "<p class=\"error\">Please log in to Plaza first.</p>",
                                 "setTimeout(function(){location.href='" + escapeScript(cancel) + "';},0);"),
                            "text/html; charset=utf-8");
            return;
        }
        if (!form.value("publish").empty()) {
            {
                // The stream keeps the latest stories, within a bound of bytes.
                std::string story = form.value("attachment");
                std::lock_guard lock(mutex);
                // The size must be read before the story is moved into the queue.
                publishedBytes += story.size();
                published.push_back(std::move(story));
                // The oldest go first until the rest fits. With a bound of 100, sizes 60, 30 and
                // 50 make 140, and dropping the 60 leaves 80. The newest story stays even if it
                // alone is over the bound.
                while (publishedBytes > kKeptStoryBytes && published.size() > 1) {
                    publishedBytes -= published.front().size();
                    published.pop_front();
                }
            }
            res.setContent(page("Plaza", "<p>Published.</p>", "setTimeout(function(){location.href='" + escapeScript(callback) + "';},0);"),
                            "text/html; charset=utf-8");
            return;
        }
        // The attachment and the session key travel through hidden fields, so the server holds
        // nothing between the two steps.
        std::string body = "<h1>Publish this story?</h1><p id=\"prompt\">" + escapeHtml(form.value("user_message_prompt")) +
                           "</p><form id=\"story\" method=\"post\" action=\"/connect/prompt_feed.php\">"
                           "<input type=\"hidden\" name=\"publish\" value=\"1\">"
                           "<input type=\"hidden\" name=\"session_key\" value=\"" + escapeHtml(sessionKey) + "\">"
                           "<input type=\"hidden\" name=\"attachment\" value=\"" + escapeHtml(form.value("attachment")) + "\">"
                           "<input type=\"hidden\" name=\"callback\" value=\"" + escapeHtml(callback) + "\">"
                           "<button id=\"publish_button\" type=\"submit\">Publish</button>"
                           "<button id=\"skip_button\" class=\"secondary\" type=\"button\">Skip</button></form>";
        std::string script = "document.getElementById('skip_button').onclick=function(){location.href='" + escapeScript(cancel) + "';};";
        res.setContent(page("Publish Story", body, script), "text/html; charset=utf-8");
    }
};

// The handlers capture the plain Impl pointer, which stays the same for as long as the server owns
// it. Each request gets its own PlazaForm, read once and passed on.
PlazaServer::PlazaServer(Options options) : mImpl(std::make_unique<Impl>(std::move(options))) {
    Impl* impl = mImpl.get();
    impl->http.route("GET", "/login.php", [impl](const HttpRequest& q, HttpReply& r) { impl->login(q, PlazaForm(q), r); });
    impl->http.route("POST", "/login.php", [impl](const HttpRequest& q, HttpReply& r) { impl->login(q, PlazaForm(q), r); });
    impl->http.route("POST", "/restserver.php", [impl](const HttpRequest& q, HttpReply& r) { impl->rest(q, PlazaForm(q), r); });
    impl->http.route("GET", "/restserver.php", [impl](const HttpRequest& q, HttpReply& r) { impl->rest(q, PlazaForm(q), r); });
    impl->http.route("GET", "/translations/AppleToPzLocales.plist",
                   [impl](const HttpRequest& q, HttpReply& r) { impl->localeMap(q, r); });
    impl->http.route("GET", "/plazaconnect/get_session", [impl](const HttpRequest& q, HttpReply& r) { impl->proxy(q, PlazaForm(q), r); });
    // The same path asks on GET and stores on POST.
    impl->http.route("GET", "/connect/prompt_permission.php", [impl](const HttpRequest& q, HttpReply& r) { impl->permission(q, PlazaForm(q), r); });
    impl->http.route("POST", "/connect/prompt_permission.php", [impl](const HttpRequest& q, HttpReply& r) { impl->grant(q, PlazaForm(q), r); });
    impl->http.route("POST", "/connect/prompt_feed.php", [impl](const HttpRequest& q, HttpReply& r) { impl->feed(q, PlazaForm(q), r); });
    // Comes after the routes, so that no request arrives before its handler is in place. The port
    // kept is the one listen() returns, which baseUrl() and port() report.
    impl->port = impl->http.listen("127.0.0.1", impl->options.port);
}

// Stops the server while the state its handlers use is still whole. Left to the members' own
// destruction, http would go after the mutex and the maps, because members are destroyed in
// reverse order of declaration.
PlazaServer::~PlazaServer() { mImpl->http.stop(); }

std::string PlazaServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(mImpl->port) + "/"; }
int PlazaServer::port() const { return mImpl->port; }

std::vector<std::string> PlazaServer::permissions(uint64_t uid) const {
    std::lock_guard lock(mImpl->mutex);
    // Uses find() so that asking about an unknown user adds no empty entry. The list is returned
    // as a copy, usable after the lock is released.
    auto it = mImpl->granted.find(uid);
    return it == mImpl->granted.end() ? std::vector<std::string>{} : it->second;
}

void PlazaServer::grant(uint64_t uid, const std::string& permission) {
    std::lock_guard lock(mImpl->mutex);
    mImpl->granted[uid].push_back(permission);
}

// The second test is needed because an unknown key gives owner 0, which would otherwise match a
// uid of 0.
bool PlazaServer::isSession(uint64_t uid, const std::string& sessionKey) const { return mImpl->sessionUser(sessionKey) == uid && uid; }

// Opens a session without a login or an auth token. It takes the lock newSession() requires, and
// the key counts toward the user's kept sessions like any other.
std::string PlazaServer::openSession(uint64_t uid) {
    std::lock_guard lock(mImpl->mutex);
    return mImpl->newSession(uid);
}

// A copy, oldest first; stories already dropped for the byte bound are not in it.
std::vector<std::string> PlazaServer::stories() const {
    std::lock_guard lock(mImpl->mutex);
    return {mImpl->published.begin(), mImpl->published.end()};
}

// A copy of the latest paths, oldest first, in the form record() keeps them.
std::vector<std::string> PlazaServer::requests() const {
    std::lock_guard lock(mImpl->mutex);
    return {mImpl->paths.begin(), mImpl->paths.end()};
}

}  // namespace gw::server
