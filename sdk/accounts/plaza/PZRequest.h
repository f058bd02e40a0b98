#pragma once
// One call of Plaza's REST interface, or one plain GET of a URL such as the game server's session
// proxy. A call completes its parameters ("method", "api_key", "v", "format", and for calls made
// within a session "session_key", "call_id", "ss"), signs them with an MD5 signature ("sig"), goes
// through its session's throttle (PZSession::send), is sent as a multipart POST, and reports the
// parsed XML reply to its delegate.
//
// Main thread only. While it loads, the request is kept alive by its connection; a queued request by
// its session's queue. The session and the delegate are not retained: both must outlive the request's
// use of them (a delegate going away first calls setDelegate(nullptr) or cancel()).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "sdk/accounts/plaza/PZError.h"
#include "sdk/accounts/plaza/PZRequestDelegate.h"

namespace gw {

class PZSession;
class URLConnection;

// What a call uploads beside its parameters: an image (given as its PNG bytes) or a block of data.
struct PZDataParam {
    enum class Kind { Image, Data };
    Kind kind = Kind::Data;
    std::vector<uint8_t> bytes;
};

class PZRequest : public Object {
public:
    static constexpr const char* kAPIVersion = "1.0";
    static constexpr const char* kFormat = "XML";
    static constexpr const char* kUserAgent = "PlazaConnect";
    static constexpr const char* kBoundary = "5r0cgXlq6aFBeXdzLddoHyNpEuZLuwRCUdpu7v9g";
    static constexpr double kTimeoutSeconds = 180.0;
    // Replies beyond this size fail with PZError::BadReply: without a bound, a reply that never ends
    // would grow the process's memory without limit.
    static constexpr size_t kMaxReplyBytes = 8u << 20;

    // A request on `session` (null: the shared session at the time of the call) reporting to
    // `delegate` (may be null). Neither is retained.
    static Ref<PZRequest> requestWithSession(PZSession* session, PZRequestDelegate* delegate = nullptr);
    static Ref<PZRequest> requestWithDelegate(PZRequestDelegate* delegate);
    static Ref<PZRequest> request();
    // Percent-escapes everything but the unreserved characters (UTF-8 bytes as they are), so that a
    // value holding "&", "=", "#" or a blank cannot change the shape of a query.
    static std::string escapeQueryComponent(std::string_view text);
    // The text a parameter's value is sent as: a string as it stands, a flag "1" or "0", a number in
    // decimal, data as its bytes; "" for other kinds.
    static std::string valueText(const Value& value);
    explicit PZRequest(PZSession* session);
    ~PZRequest() override;

    // Calls the REST `method` with `params` (every value is sent as its text; only string values are
    // signed) and an optional upload. The request goes through the session's throttle and may start
    // later. Without a session, or without a session key for a method that needs one, the delegate
    // hears requestDidFailWithError (PZError::NoSession) at once and nothing is sent.
    void call(std::string method, Value::Dictionary params = {}, std::optional<PZDataParam> dataParam = std::nullopt);
    // A GET of `url` whose query carries `params` (the session proxy is asked this way), through the
    // session's throttle. Without a session it is sent at once.
    void post(std::string url, Value::Dictionary params = {});
    // Starts the connection; the session's throttle calls this. A loading request ignores it.
    void connect();
    // When loading: stops the connection and tells the delegate requestWasCancelled.
    void cancel();

    PZRequestDelegate* delegate() const { return mDelegate; }
    void setDelegate(PZRequestDelegate* delegate) { mDelegate = delegate; }
    PZSession* session() const { return mSession; }
    const std::string& url() const { return mUrl; }
    // Empty for a plain URL request.
    const std::string& method() const { return mMethod; }
    const Value::Dictionary& params() const { return mParams; }
    const std::optional<PZDataParam>& dataParam() const { return mDataParam; }
    const Value& userInfo() const { return mUserInfo; }
    void setUserInfo(Value userInfo) { mUserInfo = std::move(userInfo); }
    // Run-loop time at which connect() last started the request; nothing before.
    std::optional<double> timestamp() const { return mTimestamp; }
    bool loading() const;
    // "<PZRequest method>", or the URL when there is no method.
    std::string description() const;

    // 32 lower-case hex digits of the MD5 digest of `text`'s bytes.
    static std::string md5HexDigest(std::string_view text);
    // True for the calls made before a session exists, which are signed with the application secret
    // and carry no session parameters.
    static bool isSpecialMethod(std::string_view method);
    // The text that is signed: every parameter whose value is a string, as name=value with no
    // separator, in the order of the names compared case-insensitively, then `secret`.
    static std::string signatureBase(const Value::Dictionary& params, std::string_view secret);
    // What connect() sends: the URL (with the query of a plain request) and, for a call, the body.
    std::string requestURL() const;
    std::vector<uint8_t> multipartBody() const;
    // A multipart body as Plaza reads it (the dialogs post theirs so too), with boundary kBoundary:
    // two hyphens, the boundary and CR LF, then for each parameter its disposition header, a blank
    // line and the value's text, and for the upload its part; each part is followed by the separator
    // (CR LF, two hyphens, the boundary, CR LF). No closing delimiter is written.
    static std::vector<uint8_t> multipartBody(const Value::Dictionary& params, const std::optional<PZDataParam>& upload);

    // The reply, from the connection; public for the connection's adapter only.
    struct Listener;

private:
    void fail(PZError error);
    void finishLoading();

    PZSession* mSession;                       // not retained
    PZRequestDelegate* mDelegate = nullptr;    // not retained
    std::string mUrl;
    std::string mMethod;
    Value mUserInfo;
    Value::Dictionary mParams;
    std::optional<PZDataParam> mDataParam;
    std::optional<double> mTimestamp;
    Ref<URLConnection> mConnection;            // while loading
    std::unique_ptr<Listener> mListener;       // the connection's delegate, while loading
    std::vector<uint8_t> mResponseText;        // the reply so far
};

}  // namespace gw
