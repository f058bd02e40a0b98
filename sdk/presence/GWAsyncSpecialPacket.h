#pragma once
// The marker in both queues of GWAsyncSocket that starts TLS once everything queued before it is done.

#include "platform/foundation/Object.h"
#include "platform/net/TlsSettings.h"

namespace gw {

class GWAsyncSpecialPacket : public Object {
public:
    explicit GWAsyncSpecialPacket(TlsSettings settings) : tlsSettings(std::move(settings)) {}
    TlsSettings tlsSettings;
};

}  // namespace gw
