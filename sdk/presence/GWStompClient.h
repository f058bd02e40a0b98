#pragma once
// A STOMP 1.0 client on one GWAsyncSocket secured with TLS. It connects as soon as it is made,
// secures the connection, logs in with CONNECT (when asked to connect automatically), then reads
// frames one after the other for as long as the connection lives and hands them to its delegate.
//
// The client, its socket and its delegate calls live on the thread that made the client and are
// driven by that thread's run loop; every operation must be called there.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/net/TlsSettings.h"
#include "sdk/presence/GWAsyncSocket.h"
#include "sdk/presence/GWStompClientDelegate.h"
#include "sdk/presence/GWStompFrame.h"

namespace gw {

class GWStompClient final : public Object, private GWAsyncSocketDelegate {
public:
    static constexpr uint16_t kDefaultPort = 61613;
    // The longest frame accepted from the server; a longer one closes the connection with an error.
    // Without a bound, a peer that never sends the NUL would have the read grow the client's memory
    // without limit.
    static constexpr size_t kDefaultMaxFrameLength = 8 * 1024 * 1024;
    // Tags of the socket requests.
    static constexpr long kFrameReadTag = 0;
    static constexpr long kBodyReadTag = 1;
    static constexpr long kFrameWriteTag = 123;
    static constexpr double kWriteTimeout = 5.0;

    // Host "localhost", port 61613, no login, passcode or delegate, no automatic login.
    GWStompClient();
    // Starts connecting to `host` and `port` at once (failures to start are logged). `delegate` is not
    // retained; its owner clears it before going away. With `autoconnect`, CONNECT is sent as soon as
    // TLS is up. `tls` says whom to trust; by default the server must prove it is `host`.
    GWStompClient(std::string host, uint16_t port, std::string login, std::string passcode,
                  GWStompClientDelegate* delegate, bool autoconnect = false, TlsSettings tls = {});
    // Clears the socket's delegate and lets it close once its queued reads and writes are done.
    ~GWStompClient() override;

    // Sends CONNECT with "login" and "passcode" and starts reading frames. Refused (logged) until the
    // connection is secured: the passcode never travels in the clear.
    void connect();
    // Closes the connection at once, without a DISCONNECT frame.
    void disconnect();
    // Connects the socket to host and port again.
    void retrySocket();

    // Frame writers. Each answers false (and logs) when the frame cannot be written safely: a newline
    // or NUL in a command, header key or value, or a NUL in the body. `headers` and `body` may be null.
    bool sendFrame(const std::string& command);
    bool sendFrame(const std::string& command, const GWStompHeaders* headers, const std::string* body);
    bool subscribeToDestination(const std::string& destination);
    // `ackMode` 1 asks for "client" acknowledgement, anything else "auto".
    bool subscribeToDestination(const std::string& destination, int ackMode);
    bool subscribeToDestination(const std::string& destination, const GWStompHeaders& headers);
    bool unsubscribeFromDestination(const std::string& destination);
    bool ack(const std::string& messageId);
    bool begin(const std::string& transaction);
    bool commit(const std::string& transaction);
    bool abort(const std::string& transaction);
    bool sendMessage(const std::string& message, const std::string& destination);
    bool pingMcp();
    bool pipeHttpRequest(const std::string& requestKey, const std::string& method, const std::string& contentType,
                         const std::string& url, const std::string& body);

    const std::string& host() const { return host_; }
    void setHost(std::string host) { host_ = std::move(host); }
    uint32_t port() const { return port_; }
    void setPort(uint32_t port) { port_ = port; }
    const std::string& login() const { return login_; }
    void setLogin(std::string login) { login_ = std::move(login); }
    const std::string& passcode() const { return passcode_; }
    void setPasscode(std::string passcode) { passcode_ = std::move(passcode); }
    // The "session" header of the last CONNECTED frame; empty before one.
    const std::string& sessionId() const { return sessionId_; }
    void setSessionId(std::string sessionId) { sessionId_ = std::move(sessionId); }
    GWAsyncSocket* socket() const { return socket_.get(); }
    GWStompClientDelegate* delegate() const { return delegate_; }
    void setDelegate(GWStompClientDelegate* delegate) { delegate_ = delegate; }
    const TlsSettings& tlsSettings() const { return tls_; }
    void setTlsSettings(TlsSettings tls) { tls_ = std::move(tls); }
    size_t maxFrameLength() const { return maxFrameLength_; }
    void setMaxFrameLength(size_t length) { maxFrameLength_ = length; }
    bool isSecured() const { return secured_; }

private:
    void readFrame();
    void handleFrame(const std::vector<uint8_t>& bytes);
    void dispatch(const GWStompFrame& frame);

    // GWAsyncSocketDelegate
    void onSocketDidConnectToHost(GWAsyncSocket&, const std::string& host, uint16_t port) override;
    void onSocketDidSecure(GWAsyncSocket&, bool secured) override;
    void onSocketDidReadData(GWAsyncSocket&, const std::vector<uint8_t>& data, long tag) override;
    void onSocketWillDisconnectWithError(GWAsyncSocket&, const NetError* error) override;
    void onSocketDidDisconnect(GWAsyncSocket&) override;

    GWStompClientDelegate* delegate_ = nullptr;  // not retained
    Ref<GWAsyncSocket> socket_;                  // retained; this client is its delegate
    std::string host_;
    uint32_t port_ = kDefaultPort;
    std::string login_;
    std::string passcode_;
    std::string sessionId_;
    bool doAutoconnect_ = false;
    TlsSettings tls_;
    bool secured_ = false;                       // TLS is up on the current connection
    size_t maxFrameLength_ = kDefaultMaxFrameLength;
    std::vector<uint8_t> pendingFrame_;          // a frame waiting for the rest of its content-length body
};

}  // namespace gw
