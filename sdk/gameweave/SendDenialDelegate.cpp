/*
 * Holds the reply's status from its headers until loading finishes, and only then decides whether
 * the denial counts as delivered.
 */
#include "sdk/gameweave/SendDenialDelegate.h"

#include "platform/foundation/UserDefaults.h"

namespace gw {

void SendDenialDelegate::connectionDidReceiveResponse(URLConnection&, const Ref<HTTPURLResponse>& response) {
    // A missing response is stored as 0, which can't pass the later comparison with 201.
    mStatusCode = response ? response->statusCode() : 0;
    mData.clear();
}

void SendDenialDelegate::connectionDidReceiveData(URLConnection&, const uint8_t* bytes, size_t length) {
    mData.insert(mData.end(), bytes, bytes + length);
}

void SendDenialDelegate::connectionDidFinishLoading(URLConnection&) {
    if (mStatusCode == 201) UserDefaults::standard().setString("YES", kSentDisapprovalToServer);
}

void SendDenialDelegate::connectionDidFail(URLConnection&, const URLError&) {}

}  // namespace gw
