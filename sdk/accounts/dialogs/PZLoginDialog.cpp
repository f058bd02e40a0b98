/*
 * Builds the addresses and form fields for Plaza's login, permission and story pages, and hands
 * them to the base dialog's loadURL. A login runs in two stages: the page ends on a "plazaconnect"
 * address carrying a token, and a request then trades that token for a session, whose reply begins
 * the session and dismisses the dialog. The permission dialog can go on into that same login. The
 * last class adapts the frame and the keyboard handling to large screens.
 */
#include "sdk/accounts/dialogs/PZLoginDialog.h"

#include <cerrno>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewAnimation.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "sdk/ui/GWDashboardHost.h"

namespace gw {
namespace {

// The value of `name` in the query of `url`, or nothing.
std::optional<std::string> queryValue(const std::string& url, const std::string& name) {
    size_t at = url.find(name + "=");
    if (at == std::string::npos) return std::nullopt;
    at += name.size() + 1;
    size_t end = url.find('&', at);
    return url.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A whole unsigned number of the reply (sent as text), or 0 when it is none.
uint64_t number(const Value& value) {
    if (value.isInteger()) return value.asInt() > 0 ? static_cast<uint64_t>(value.asInt()) : 0;
    const std::string text = value.asString();
    // The largest 64-bit number has 20 digits. The digit check also turns away signs and leading
    // spaces, which strtoull would accept: "-1" would wrap to a huge number.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    // strtoull sets errno on overflow but does not clear it on success. "99999999999999999999"
    // passes the length check, overflows and so gives 0.
    errno = 0;
    unsigned long long n = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0 ? n : 0;
}

}  // namespace

PZLoginDialog::~PZLoginDialog() {
    // Clearing the delegate before cancelling keeps the request from calling into a dialog that is
    // being destroyed.
    if (mGetSessionRequest) {
        mGetSessionRequest->setDelegate(nullptr);
        mGetSessionRequest->cancel();
    }
}

void PZLoginDialog::load() { loadLoginPage(); }

void PZLoginDialog::loadLoginPage() {
    // The "next" address is where the page goes after a login. The base dialog stops that
    // navigation and passes the address to dialogDidSucceed.
    Value::Dictionary get{{"plazaconnect", Value("1")}, {"connect_display", Value("touch")},
                          {"api_key", Value(session() ? session()->apiKey() : std::string())},
                          {"next", Value("plazaconnect://success")}};
    loadURL(pagesURL() + "login.php", "GET", get, {});
}

// Unlike the base version, this does not dismiss: the dialog stays up until the session request
// answers or fails.
void PZLoginDialog::dialogDidSucceed(const std::string& url) {
    std::optional<std::string> token = queryValue(url, "auth_token");
    if (!token || !session()) return;
    Value::Dictionary params{{"auth_token", Value(*token)}};
    // Without an API secret of its own, the session asks for one to be generated; requestDidLoad
    // reads it from "secret".
    if (!session()->apiSecret()) params["generate_session_secret"] = Value("1");
    // A second token replaces the pending request, and the earlier reply can no longer reach this
    // dialog.
    if (mGetSessionRequest) mGetSessionRequest->setDelegate(nullptr);
    mGetSessionRequest = PZRequest::requestWithSession(session(), this);
    if (session()->getSessionProxy()) {
        mGetSessionRequest->post(*session()->getSessionProxy(), params);
    } else {
        mGetSessionRequest->call("plaza.auth.getSession", params);
    }
}

void PZLoginDialog::requestDidLoad(PZRequest&, const Value& result) {
    Ref<PZLoginDialog> keep(this);
    // Forgetting the finished request here means dialogWillDisappear has nothing to cancel during
    // the dismissal below.
    mGetSessionRequest.reset();
    uint64_t uid = number(result["uid"]);
    std::string key = result["session_key"].asString();
    std::string secret = result["secret"].asString();
    uint64_t expires = number(result["expires"]);
    PZSession* s = session();
    // A reply without the user or the session key holds no session: begun and resumed, it would
    // report a login to the session's delegates that never happened.
    if (!s || uid == 0 || key.empty()) {
        PZError error{kPZClientErrorDomain, PZError::BadReply, "Plaza did not answer with a session.", Value()};
        dismissWithError(error, true);
        return;
    }
    std::optional<Date> expiry;
    if (expires != 0) expiry = Date::fromSecondsSince1970(static_cast<double>(expires));
    // The session is begun and resumed before the dismissal, because dialogWillDisappear calls
    // cancelLogin on a session that is not connected by then.
    s->begin(uid, key, secret.empty() ? std::nullopt : std::optional<std::string>(secret), expiry);
    s->resume();
    dismissWithSuccess(true, true);
}

void PZLoginDialog::requestDidFailWithError(PZRequest&, const PZError& error) {
    mGetSessionRequest.reset();
    dismissWithError(error, true);
}

void PZLoginDialog::dialogWillDisappear() {
    webView()->stringByEvaluatingJavaScriptFromString("email.blur();");
    // The user may close the dialog while the token is still being exchanged; a late reply must
    // not begin a session after that.
    if (mGetSessionRequest) {
        mGetSessionRequest->setDelegate(nullptr);
        mGetSessionRequest->cancel();
        mGetSessionRequest.reset();
    }
    if (session() && !session()->isConnected()) session()->cancelLogin();
}

PZPermissionDialog::~PZPermissionDialog() {
    if (mRedirectTimer) mRedirectTimer->invalidate();
}

void PZPermissionDialog::load() {
    PZSession* s = session();
    Value::Dictionary get{{"display", Value("touch")},
                          {"api_key", Value(s ? s->apiKey() : std::string())},
                          {"session_key", Value(s ? s->sessionKey().value_or("") : std::string())},
                          {"ext_perm", Value(mPermission)},
                          {"next", Value("plazaconnect:success")},
                          {"cancel", Value("plazaconnect:cancel")}};
    loadURL(pagesURL() + "connect/prompt_permission.php", "GET", get, {});
}

void PZPermissionDialog::dialogDidSucceed(const std::string& url) {
    // An "offline_access" grant makes two passes: the first success address sets mLoggingIn and
    // starts the login page, and the next one carries the token to the login's own handler. Other
    // permissions finish at once.
    if (mLoggingIn) {
        PZLoginDialog::dialogDidSucceed(url);
    } else if (mPermission == "offline_access") {
        // The grant goes on to a login, so that the new session carries the permission.
        mLoggingIn = true;
        Ref<PZPermissionDialog> self(this);
        // This runs inside the web view's navigation callback, so the new load waits for the run
        // loop until that callback has returned. The captured reference keeps the dialog alive
        // until the timer fires.
        mRedirectTimer = RunLoop::main().scheduleTimer(0.01, false, [self](Timer&) { self->loadLoginPage(); });
    } else {
        dismissWithSuccess(true, true);
    }
}

void PZStreamDialog::load() {
    PZSession* s = session();
    Value::Dictionary post{{"api_key", Value(s ? s->apiKey() : std::string())},
                           {"session_key", Value(s ? s->sessionKey().value_or("") : std::string())},
                           {"preview", Value("1")},
                           {"callback", Value("plazaconnect:success")},
                           {"cancel", Value("plazaconnect:cancel")},
                           {"attachment", Value(mAttachment)},
                           {"action_links", Value(mActionLinks)},
                           {"target_id", Value(mTargetId)},
                           {"user_message_prompt", Value(mUserMessagePrompt)}};
    // Only "display" goes into the address, as "?display=touch"; the other fields travel in the
    // multipart body.
    loadURL(pagesURL() + "connect/prompt_feed.php", "POST", {{"display", Value("touch")}}, post);
}

void GWPZDialog::showInView(View*) { show(); }

Rect GWPZDialog::frameForOrientation() const {
    Rect f = PZLoginDialog::frameForOrientation();
    GWDashboardHost& host = GWDashboardHost::current();
    if (!host.isLargeScreen() || !host.isInLandscapeMode()) return f;
    constexpr double kWidth = 400;
    // Centres a 400-point column in the base frame. For an application frame 1024 points wide, the
    // base gives x 215 and width 594, so x becomes 215 + 97 = 312, or 362 in LandscapeRight.
    double x = f.x() + (f.width() - kWidth) / 2;
    if (host.dashboardOrientation() == InterfaceOrientation::LandscapeRight) x += 50;
    return Rect(x, f.y(), kWidth, f.height());
}

void GWPZDialog::keyboardWillShow() {
    // The base version does nothing on a large screen, so the whole dialog slides there instead of
    // the page growing.
    if (isLargeScreen()) {
        moveUp(true);
    } else {
        PZLoginDialog::keyboardWillShow();
    }
}

void GWPZDialog::keyboardWillHide() {
    if (isLargeScreen()) {
        moveUp(false);
    } else {
        PZLoginDialog::keyboardWillHide();
    }
}

void GWPZDialog::moveUp(bool up) {
    // A repeated call for the same state moves nothing, so the relative shifts cannot add up: a
    // centre at y 400 goes to 250 and back to 400.
    if (up == mIsSlidUp) return;
    mIsSlidUp = up;
    constexpr double kSlide = 150;
    Point c = center();
    c.y += up ? -kSlide : kSlide;
    ViewAnimation::begin("pzSlide");
    setCenter(c);
    ViewAnimation::commit();
}

}  // namespace gw
