#pragma once
// The connection delegate of a report that the player denied the SDK: when the server answers it with
// 201 Created, the user defaults remember that the denial reached the server. A failed connection or
// any other answer leaves nothing behind. Main thread only.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"

namespace gw {

class SendDenialDelegate : public Object, public URLConnectionDelegate {
public:
    // The user default that holds "YES" once the server took a denial report.
    static constexpr const char* kSentDisapprovalToServer = "GameweaveUserOptionSentDisapprovalToServer";

    void connectionDidReceiveResponse(URLConnection& connection, const Ref<HTTPURLResponse>& response) override;
    void connectionDidReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length) override;
    void connectionDidFinishLoading(URLConnection& connection) override;
    void connectionDidFail(URLConnection& connection, const URLError& error) override;

    // The reply's body so far.
    const std::vector<uint8_t>& data() const { return mData; }
    void setData(std::vector<uint8_t> data) { mData = std::move(data); }

private:
    std::vector<uint8_t> mData;
    int mStatusCode = 0;
};

}  // namespace gw
