#pragma once
// What a GWAsyncSocket tells its owner. Every operation is optional: the defaults are what the socket
// does when nobody answers (connect goes on, a time-out ends its packet). All calls come on the run
// loop the socket is attached to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"

namespace gw {

class GWAsyncSocket;

class GWAsyncSocketDelegate {
public:
    virtual ~GWAsyncSocketDelegate() = default;

    // A listening socket accepted a connection. The listener does not keep `newSocket`: retain it
    // here to keep the connection.
    virtual void onSocketDidAcceptNewSocket(GWAsyncSocket& /*listener*/, const Ref<GWAsyncSocket>& /*newSocket*/) {}
    // The run loop the accepted socket is to live on; null means the listener's own.
    virtual RunLoop* onSocketWantsRunLoopForNewSocket(GWAsyncSocket& /*listener*/, GWAsyncSocket& /*newSocket*/) {
        return nullptr;
    }
    // Before the connection is opened; false cancels it (the connect call then fails with code 1).
    virtual bool onSocketWillConnect(GWAsyncSocket&) { return true; }
    // The connection stands; `host` is the peer's numeric address.
    virtual void onSocketDidConnectToHost(GWAsyncSocket&, const std::string& /*host*/, uint16_t /*port*/) {}
    // A read completed. `data` is only valid during the call.
    virtual void onSocketDidReadData(GWAsyncSocket&, const std::vector<uint8_t>& /*data*/, long /*tag*/) {}
    // A pass read `length` bytes for the current read without completing it.
    virtual void onSocketDidReadPartialDataOfLength(GWAsyncSocket&, size_t /*length*/, long /*tag*/) {}
    virtual void onSocketDidWriteDataWithTag(GWAsyncSocket&, long /*tag*/) {}
    // A read or write timed out after `elapsed` seconds. Answers the seconds to extend it by; 0 or less
    // ends it and closes the socket with a time-out error.
    virtual double onSocketShouldTimeoutReadWithTag(GWAsyncSocket&, long /*tag*/, double /*elapsed*/,
                                                    size_t /*bytesDone*/) {
        return 0;
    }
    virtual double onSocketShouldTimeoutWriteWithTag(GWAsyncSocket&, long /*tag*/, double /*elapsed*/,
                                                     size_t /*bytesDone*/) {
        return 0;
    }
    // TLS negotiated (true), or it could not even start (false; the socket stays open). A handshake
    // that fails on the wire closes the socket with the TLS error instead.
    virtual void onSocketDidSecure(GWAsyncSocket&, bool /*secured*/) {}
    // A started socket is closing because of `error` (null: the peer ended the stream cleanly). The
    // bytes not yet delivered can be taken with unreadData() during this call.
    virtual void onSocketWillDisconnectWithError(GWAsyncSocket&, const NetError* /*error*/) {}
    // A started socket has closed. The socket may be released from here.
    virtual void onSocketDidDisconnect(GWAsyncSocket&) {}
};

}  // namespace gw
