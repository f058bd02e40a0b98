#pragma once
// The platform's asynchronous URL connection: sends one URLRequest and reports the reply to its
// delegate on the run loop of the thread that started it (reply header, body data as it arrives,
// then finished or failed). Built on libcurl's multi interface, whose sockets and timers are sources
// and timers of that run loop.
//
// Redirects are not followed: a 3xx reply is delivered like any other. A 401 reply that asks for
// credentials is first offered to the delegate as an authentication challenge. Header fields beyond
// kMaxHeaderBytes, a header line too long for libcurl, a reply that is not HTTP and one that ends
// before its announced length fail the connection with BadServerResponse; the body is the delegate's
// to bound: it gets the body as libcurl reads and decodes it, at most 256 KiB at once (libcurl is
// paused until the delegate has taken that much, so a compressed body cannot grow unseen), and may
// cancel there. The body of a 401 that asks for credentials waits for the delegate's answer; past
// 256 KiB it fails the connection with ResponseTooLarge. Both time-outs of the request (URLRequest)
// fail it with TimedOut, on the run loop's clock.
//
// Main-thread objects: create, start and cancel a connection on the thread whose loop runs it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/http/HTTPURLResponse.h"
#include "platform/http/URLRequest.h"

namespace gw {

class URLConnection;

struct URLError {
    // NotConnectedToInternet: the machine has no network that reaches the host (no route, network
    // down); CannotConnect: the host was not found or refused the connection.
    enum Code { CannotConnect, NotConnectedToInternet, TimedOut, BadServerResponse, ResponseTooLarge, Cancelled, Unknown };
    Code code = Unknown;
    std::string message;  // what went wrong, for the log

    // What the player reads of it: the platform's sentence for its code ("Could not connect to the
    // server.").
    std::string localizedDescription() const;
};

struct URLCredential {
    std::string user;
    std::string password;
};

class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;
    // A 401 reply asked for credentials; `previousFailureCount` counts the credentials already refused.
    // Answer a credential to send the request again with it, or nothing to take the 401 reply as it is.
    // The delegate may cancel the connection here instead.
    virtual std::optional<URLCredential> connectionDidReceiveAuthenticationChallenge(URLConnection&, int previousFailureCount) {
        (void)previousFailureCount;
        return std::nullopt;
    }
    virtual void connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>&) {}
    virtual void connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) = 0;
    virtual void connectionDidFinishLoading(URLConnection&) = 0;
    virtual void connectionDidFail(URLConnection&, const URLError&) = 0;
};

class URLConnection : public Object {
public:
    static constexpr size_t kMaxHeaderBytes = 64 * 1024;

    // A connection for `request`, or null when the platform refuses it (no http or https URL).
    // `delegate` is not retained; `delegateOwner` (may be null) is retained from start() until the
    // connection ends or is cancelled, so the delegate it owns stays alive meanwhile. With
    // `startImmediately` the connection starts now.
    static Ref<URLConnection> create(const URLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner,
                                     bool startImmediately = true);
    ~URLConnection() override;

    // Starts sending on the current thread's run loop; a started connection ignores the call.
    void start();
    // Stops the transfer; the delegate hears nothing more. Safe from inside any delegate callback.
    void cancel();

    const URLRequest& originalRequest() const { return mRequest; }
    bool isRunning() const { return mRunning; }
    // The connections started on this thread's run loop that have not ended yet.
    static size_t runningOnThisThread();

    // Sends `request` and waits for the whole reply. Answers the body, or nothing on failure (with
    // `error` filled, when given); `response` (may be null) receives the reply header. A body longer
    // than `maxBodyBytes` fails with ResponseTooLarge. The request's time-outs hold as for a connection,
    // on the steady clock; the call never blocks longer than the total one.
    static std::optional<std::vector<uint8_t>> sendSynchronousRequest(const URLRequest& request,
                                                                      Ref<HTTPURLResponse>* response, URLError* error,
                                                                      size_t maxBodyBytes = 64u << 20);

    // Internal: driven by the connection machinery.
    struct Impl;

private:
    URLConnection(const URLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner);
    friend struct Impl;
    friend class CurlDriver;
    // Ends the transfer and releases its resources; the delegate is not told.
    void finish();

    URLRequest mRequest;
    URLConnectionDelegate* mDelegate;  // not retained; cleared by cancel()
    Ref<Object> mDelegateOwner;        // retained while running
    bool mRunning = false;
    bool mStarted = false;
    Impl* mImpl = nullptr;             // owned; the libcurl transfer and its pending events
};

}  // namespace gw
