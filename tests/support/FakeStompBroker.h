#pragma once
// A STOMP 1.0 broker for tests, over TLS on 127.0.0.1, speaking the wire format byte for byte. It
// records every frame a client sends (raw, up to and including its NUL), answers CONNECT with
// CONNECTED, and sends whatever raw bytes a test hands it, so a test can forge any server frame.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace gw::test {

class FakeStompBroker {
public:
    // `tls` null serves plain TCP.
    explicit FakeStompBroker(const TestCertificate* tls);
    ~FakeStompBroker();

    uint16_t port() const { return server_->port(); }

    // Frames received on every connection so far, in order.
    std::vector<std::string> received() const;
    size_t receivedCount() const;
    // Whether CONNECT is answered with "CONNECTED\nsession:<sessionId>\n\n\0\n" (on by default).
    void setAnswerConnect(bool answer, std::string sessionId = "session-1");
    // Queues raw bytes for the current connection (or the next one).
    void send(std::string bytes);
    // Ends the current connection once the queued bytes are out.
    void closeConnection();
    int connectionsHandled() const { return server_->connectionsHandled(); }
    int handshakesFailed() const { return server_->handshakesFailed(); }

private:
    void serve(ServerConnection& connection);

    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::vector<std::string> outgoing_;
    bool answerConnect_ = true;
    std::string sessionId_ = "session-1";
    bool closeRequested_ = false;
    bool stopping_ = false;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace gw::test
