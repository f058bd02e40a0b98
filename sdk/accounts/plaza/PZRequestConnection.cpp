// The network half of PZRequest: the URL connection and what becomes of its reply.

#include <charconv>

#include "platform/foundation/RunLoop.h"
#include "platform/http/URLConnection.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZXMLHandler.h"

namespace gw {
namespace {

// Reads a number from either form the parser may yield: "102" gives 102, "12ab" gives 12, and text
// with no leading number gives 0.
int64_t integerOf(const Value& v) {
    if (v.isNumber()) return v.asInt();
    const std::string_view text = v.stringView();
    int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

}  // namespace

// The connection's delegate. It stays with its request until the request connects again or goes
// away, so a callback never runs on a destroyed listener.
struct PZRequest::Listener : URLConnectionDelegate {
    explicit Listener(PZRequest& r) : request(r) {}

    void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) override {
        // A response header starts the reply afresh, so bytes gathered before it do not mix with
        // the new body.
        request.mResponseText.clear();
        // Room for the largest reply taken, in address space only: memory is taken as the reply fills
        // it, where a buffer doubling as it grew took up to twice the reply.
        request.mResponseText.reserve(kMaxReplyBytes);
        if (request.mDelegate && response) request.mDelegate->requestDidReceiveResponse(request, *response);
    }
    void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) override {
        // Checked before the bytes are stored. The limit is 8,388,608 bytes: with 8,388,600 held,
        // 8 more are taken and 9 fail the request. fail() empties the buffer, hence the return.
        if (request.mResponseText.size() + length > kMaxReplyBytes) {
            request.fail({kPZClientErrorDomain, PZError::BadReply, "The Plaza reply is too large.", {}});
            return;
        }
        request.mResponseText.insert(request.mResponseText.end(), bytes, bytes + length);
    }
    void connectionDidFinishLoading(URLConnection&) override { request.finishLoading(); }
    void connectionDidFail(URLConnection&, const URLError& error) override {
        request.fail({kPZClientErrorDomain, PZError::ConnectionFailed, error.message, {}});
    }

    // A plain reference, because the request owns its listener and a counted one would form a
    // cycle.
    PZRequest& request;
};

PZRequest::PZRequest(PZSession* session) : mSession(session) {}

PZRequest::~PZRequest() {
    // The connection holds a raw pointer to the listener, which is destroyed along with this
    // request.
    if (mConnection) mConnection->cancel();
}

bool PZRequest::loading() const { return static_cast<bool>(mConnection); }

void PZRequest::connect() {
    if (mConnection) return;
    // The delegate may drop the last outside reference during a callback; this one keeps the
    // members valid until the method ends.
    Ref<PZRequest> keep(this);
    mTimestamp = RunLoop::current().now();
    // Told before the connection exists, so loading() is still false during this callback.
    if (mDelegate) mDelegate->requestLoading(*this);

    URLRequest request;
    request.url = requestURL();
    request.timeoutInterval = kTimeoutSeconds;
    request.headers.set("User-Agent", kUserAgent);
    if (!mMethod.empty()) {
        request.method = "POST";
        request.headers.set("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
        request.body = multipartBody();
    }
    mResponseText.clear();
    // Must exist before the connection, which is given its raw pointer. Replacing the old listener
    // is possible here because no connection is held.
    mListener = std::make_unique<Listener>(*this);
    mConnection = URLConnection::create(request, mListener.get(), this);
    // A connection that cannot be created is reported at once, so the delegate may hear the
    // failure before connect() returns.
    if (!mConnection)
        fail({kPZClientErrorDomain, PZError::ConnectionFailed, "Cannot load " + request.url + ".", {}});
}

void PZRequest::cancel() {
    if (!mConnection) return;
    Ref<PZRequest> keep(this);
    mConnection->cancel();
    // Dropped before the delegate is told, so that it sees loading() false and may start the
    // request again.
    mConnection.reset();
    mResponseText.clear();
    if (mDelegate) mDelegate->requestWasCancelled(*this);
}

// The common end of every failure, with or without a connection: call() comes here before one
// exists, the listener while one is loading.
void PZRequest::fail(PZError error) {
    Ref<PZRequest> keep(this);
    if (mConnection) {
        mConnection->cancel();
        mConnection.reset();
    }
    mResponseText.clear();
    if (mDelegate) mDelegate->requestDidFailWithError(*this, error);
}

void PZRequest::finishLoading() {
    Ref<PZRequest> keep(this);
    // The request is made idle and its reply moved to a local before the delegate hears anything,
    // so a new call from within the callback neither finds an old connection nor disturbs the
    // bytes being parsed.
    mConnection.reset();
    std::vector<uint8_t> reply = std::move(mResponseText);
    mResponseText.clear();

    PZXMLHandler handler;
    if (!handler.parse(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()))) {
        fail({kPZClientErrorDomain, PZError::BadReply, "Unreadable Plaza reply: " + *handler.parseError(), {}});
        return;
    }
    // Plaza reports its errors in a well-formed reply, so the root element decides. The domain is
    // Plaza's host here, which tells these codes from the client's own.
    if (handler.rootName() == "error_response") {
        const Value& root = handler.rootObject();
        PZError error;
        error.domain = PZHosts::kRestHost;
        error.code = integerOf(root["error_code"]);
        error.localizedDescription = root["error_msg"].asString();
        error.userInfo = Value::dict({{"request_args", root["request_args"]}});
        fail(std::move(error));
        return;
    }
    // The value belongs to the local handler and is gone once this method returns.
    if (mDelegate) mDelegate->requestDidLoad(*this, handler.rootObject());
}

}  // namespace gw
