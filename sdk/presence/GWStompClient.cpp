/*
 * Runs a STOMP session as a chain of socket callbacks: connecting starts TLS, a secured connection
 * sends the login when automatic login is on, and the login queues the first read. After that,
 * each frame accepted queues the read for the next. Incoming bytes go from onSocketDidReadData()
 * through handleFrame() to dispatch(), which picks the delegate call by command. The outgoing
 * operations build their headers and end in the three-argument sendFrame(), which writes the frame
 * or refuses it. secured_ and pendingFrame_ describe the current connection only and are reset
 * when it closes.
 */
#include "sdk/presence/GWStompClient.h"

#include "platform/foundation/Log.h"

namespace gw {

// Opens no connection: set the host, port and login first, then call retrySocket(). The cast is
// made here because the delegate base is private, so make() could not convert the pointer itself.
GWStompClient::GWStompClient() : socket_(make<GWAsyncSocket>(static_cast<GWAsyncSocketDelegate*>(this))), host_("localhost") {}

GWStompClient::GWStompClient(std::string host, uint16_t port, std::string login, std::string passcode,
                             GWStompClientDelegate* delegate, bool autoconnect, TlsSettings tls)
    : delegate_(delegate), socket_(make<GWAsyncSocket>(static_cast<GWAsyncSocketDelegate*>(this))), host_(std::move(host)), port_(port),
      login_(std::move(login)), passcode_(std::move(passcode)), doAutoconnect_(autoconnect), tls_(std::move(tls)) {
    // This only starts the attempt; its outcome arrives in the socket callbacks. A failure to
    // start is logged without a delegate call, and retrySocket() can try again.
    NetError error;
    if (!socket_->connectToHost(host_, static_cast<uint16_t>(port_), &error))
        logf("StompService error: %s", error.toString().c_str());
}

GWStompClient::~GWStompClient() {
    // Cleared first, so that nothing the socket reports while it finishes its queue reaches a
    // client being destroyed.
    socket_->setDelegate(nullptr);
    socket_->disconnectAfterReadingAndWriting();
}

// Call it once per connection, and not at all with automatic login: each call also queues a read,
// and each read queues its successor, so a second call would start a second chain of reads.
void GWStompClient::connect() {
    if (!secured_) {
        logLine("StompService error: not logging in before the connection is secured");
        return;
    }
    GWStompHeaders headers{{"login", login_}, {"passcode", passcode_}};
    sendFrame("CONNECT", &headers, nullptr);
    readFrame();
}

void GWStompClient::disconnect() { socket_->disconnect(); }

// Uses the host and port as they are now, so setHost() and setPort() take effect here. TLS and any
// automatic login follow from the callbacks, as on the first connection.
void GWStompClient::retrySocket() {
    NetError error;
    if (!socket_->connectToHost(host_, static_cast<uint16_t>(port_), &error))
        logf("StompService retry error: %s", error.toString().c_str());
}

bool GWStompClient::sendFrame(const std::string& command) { return sendFrame(command, nullptr, nullptr); }

bool GWStompClient::sendFrame(const std::string& command, const GWStompHeaders* headers, const std::string* body) {
    static const GWStompHeaders kNone;
    std::optional<std::string> text = GWStompFrame::serialize(command, headers ? *headers : kNone, body);
    if (!text) {
        // The command is cut at its first newline to keep the log entry on one line: "SEND\nx" is
        // logged as "SEND".
        logf("StompService error: refusing a %s frame that STOMP cannot carry (newline or NUL in a header, or NUL "
             "in the body)", command.substr(0, command.find('\n')).c_str());
        return false;
    }
    // True means that the frame was handed to the socket, not that the server has received it.
    socket_->writeData(std::vector<uint8_t>(text->begin(), text->end()), kWriteTimeout, kFrameWriteTag);
    return true;
}

bool GWStompClient::subscribeToDestination(const std::string& destination) {
    return subscribeToDestination(destination, 0);
}

bool GWStompClient::subscribeToDestination(const std::string& destination, int ackMode) {
    GWStompHeaders headers{{"destination", destination}, {"ack", ackMode == 1 ? "client" : "auto"}};
    return sendFrame("SUBSCRIBE", &headers, nullptr);
}

bool GWStompClient::subscribeToDestination(const std::string& destination, const GWStompHeaders& headers) {
    GWStompHeaders all = headers;
    // Set on a copy, so the caller's headers stay unchanged; the argument wins over any
    // "destination" already among them.
    all.set("destination", destination);
    return sendFrame("SUBSCRIBE", &all, nullptr);
}

bool GWStompClient::unsubscribeFromDestination(const std::string& destination) {
    GWStompHeaders headers{{"destination", destination}};
    return sendFrame("UNSUBSCRIBE", &headers, nullptr);
}

// Needed for subscriptions made with "client" acknowledgement; `messageId` is the "message-id"
// header of the MESSAGE being acknowledged.
bool GWStompClient::ack(const std::string& messageId) {
    GWStompHeaders headers{{"message-id", messageId}};
    return sendFrame("ACK", &headers, nullptr);
}

// The name ties BEGIN to its COMMIT or ABORT. sendMessage() and ack() add no "transaction" header,
// so a frame that belongs to the transaction goes through sendFrame() with that header.
bool GWStompClient::begin(const std::string& transaction) {
    GWStompHeaders headers{{"transaction", transaction}};
    return sendFrame("BEGIN", &headers, nullptr);
}

bool GWStompClient::commit(const std::string& transaction) {
    GWStompHeaders headers{{"transaction", transaction}};
    return sendFrame("COMMIT", &headers, nullptr);
}

bool GWStompClient::abort(const std::string& transaction) {
    GWStompHeaders headers{{"transaction", transaction}};
    return sendFrame("ABORT", &headers, nullptr);
}

bool GWStompClient::sendMessage(const std::string& message, const std::string& destination) {
    GWStompHeaders headers{{"destination", destination}, {"exchange", "amq.topic"}};
    return sendFrame("SEND", &headers, &message);
}

bool GWStompClient::pingMcp() {
    GWStompHeaders headers{{"destination", "mcp"}};
    const std::string body = "ping";
    return sendFrame("SEND", &headers, &body);
}

// The request's method, type and URL travel as headers and only its body as the frame's body. A
// newline in one of those values therefore refuses the whole frame.
bool GWStompClient::pipeHttpRequest(const std::string& requestKey, const std::string& method,
                                    const std::string& contentType, const std::string& url, const std::string& body) {
    GWStompHeaders headers{{"destination", "mcp"},
                           {"X-HTTP-REQUEST", requestKey},
                           {"X-HTTP-METHOD", method},
                           {"X-HTTP-CONTENT-TYPE", contentType},
                           {"X-HTTP-URL", url}};
    return sendFrame("SEND", &headers, &body);
}

// Reading frames ------------------------------------------------------------------------------------

void GWStompClient::readFrame() {
    socket_->readDataToData(GWAsyncSocket::ZeroData(), -1, static_cast<long>(maxFrameLength_), kFrameReadTag);
}

void GWStompClient::onSocketDidReadData(GWAsyncSocket&, const std::vector<uint8_t>& data, long tag) {
    // A delegate call below may release the last outside reference to this client; this one keeps
    // it alive until the method returns.
    Ref<GWStompClient> keep(this);
    if (tag == kBodyReadTag) {
        std::vector<uint8_t> frame = std::move(pendingFrame_);
        pendingFrame_.clear();
        frame.insert(frame.end(), data.begin(), data.end());
        // Once the announced length and the real NUL disagree, there is no telling where the next
        // frame starts, so reading on is pointless.
        if (frame.back() != 0) {
            logLine("StompService error: a frame does not end where its content-length says; disconnecting");
            socket_->disconnect();
            return;
        }
        // Queued before the delegate runs, so a delegate that calls disconnect() closes a socket
        // with the read already in place, rather than having one queued after the close.
        readFrame();
        handleFrame(frame);
        return;
    }
    std::optional<size_t> missing = GWStompFrame::missingBodyBytes(data.data(), data.size(), maxFrameLength_);
    // No value means the body is too long, while 0 means the frame is complete. With the default
    // limit, a content-length of 8388609 is refused and 8388608 is not.
    if (!missing) {
        logLine("StompService error: a frame announces a body longer than the client accepts; disconnecting");
        socket_->disconnect();
        return;
    }
    if (*missing > 0) {
        // The NUL that ended this read lies inside the body: read the rest of it and the real NUL.
        // Ending the frame at the first NUL would cut such a body short and read its rest as a frame
        // of its own: the message would arrive corrupted, and its tail could pass for a command.
        pendingFrame_ = data;
        // For content-length 10 and the body "abc\0defghi", the first read holds 3 body bytes
        // before its NUL, so 10 - 3 = 7 are missing: "defghi" and the final NUL.
        socket_->readDataToLength(*missing, -1, kBodyReadTag);
        return;
    }
    readFrame();
    handleFrame(data);
}

// A bad frame costs only itself: the next read is already queued, so the session goes on.
void GWStompClient::handleFrame(const std::vector<uint8_t>& bytes) {
    std::optional<GWStompFrame> frame = GWStompFrame::parse(bytes.data(), bytes.size());
    if (!frame) {
        logLine("StompService error: dropping a frame that is not valid UTF-8");
        return;
    }
    dispatch(*frame);
}

// Commands other than these four are ignored. The header pointers given to the delegate point into
// `frame`, so a delegate must copy what it wants to keep.
void GWStompClient::dispatch(const GWStompFrame& frame) {
    if (frame.command == "CONNECTED") {
        if (delegate_) delegate_->stompClientDidConnect(*this);
        const std::string* session = frame.headers.get("session");
        sessionId_ = session ? *session : std::string();
    } else if (frame.command == "MESSAGE") {
        if (delegate_) delegate_->stompClientMessageReceived(*this, frame.body, frame.headers);
    } else if (frame.command == "RECEIPT") {
        if (delegate_) delegate_->serverDidSendReceipt(*this, frame.headers.get("receipt-id"));
    } else if (frame.command == "ERROR") {
        if (delegate_) delegate_->serverDidSendError(*this, frame.headers.get("message"), frame.body);
    }
}

// The socket's events -------------------------------------------------------------------------------

void GWStompClient::onSocketDidConnectToHost(GWAsyncSocket& socket, const std::string&, uint16_t) {
    // A new connection starts in the clear even if the previous one was secured; until TLS is up
    // again, connect() must refuse.
    secured_ = false;
    // The server's certificate is checked (against the trusted certificates, for the host's name)
    // rather than any certificate accepted: accepting any, a machine between the player and the server
    // could pose as the server and take the player's access token from the CONNECT frame.
    TlsSettings tls = tls_;
    // Filled in on the copy, not in tls_, so that after setHost() and a retry the certificate is
    // checked against the new name.
    if (tls.peerName.empty()) tls.peerName = host_;
    socket.startTLS(tls);
}

void GWStompClient::onSocketDidSecure(GWAsyncSocket& socket, bool secured) {
    if (!secured) {
        // Staying connected unsecured would only invite a login in the clear.
        logLine("StompService error: could not secure the connection; disconnecting");
        socket.disconnect();
        return;
    }
    // Must come before connect(), which refuses to log in while this is false.
    secured_ = true;
    if (doAutoconnect_) connect();
}

// Logged only: with the server's certificate checked, a refused certificate would otherwise end the
// connection without a word of why.
void GWStompClient::onSocketWillDisconnectWithError(GWAsyncSocket&, const NetError* error) {
    if (error) logf("StompService error: %s", error->toString().c_str());
}

// The connection's state is cleared before the delegate hears of it, so the delegate may call
// retrySocket() from its callback. sessionId_ keeps the last session's value.
void GWStompClient::onSocketDidDisconnect(GWAsyncSocket&) {
    Ref<GWStompClient> keep(this);
    secured_ = false;
    pendingFrame_.clear();
    if (delegate_) delegate_->stompClientDidDisconnect(*this);
}

}  // namespace gw
