#pragma once
// What a GWStompClient tells its owner, on the client's own thread. Only the arrival of a MESSAGE
// must be handled; the other operations default to doing nothing.

#include <string>

#include "sdk/presence/GWStompHeaders.h"

namespace gw {

class GWStompClient;

class GWStompClientDelegate {
public:
    virtual ~GWStompClientDelegate() = default;

    // A CONNECTED frame arrived; the client stores its "session" header right after this call.
    virtual void stompClientDidConnect(GWStompClient&) {}
    // A MESSAGE frame: its body as received (ending in the frame's NUL and a newline) and headers.
    virtual void stompClientMessageReceived(GWStompClient&, const std::string& body, const GWStompHeaders& headers) = 0;
    // A RECEIPT frame; `receiptId` is null when it had no "receipt-id" header.
    virtual void serverDidSendReceipt(GWStompClient&, const std::string* /*receiptId*/) {}
    // An ERROR frame; `message` is its "message" header, null when absent, `detail` its body.
    virtual void serverDidSendError(GWStompClient&, const std::string* /*message*/, const std::string& /*detail*/) {}
    // The connection has closed, by either side or by disconnect().
    virtual void stompClientDidDisconnect(GWStompClient&) {}
};

}  // namespace gw
