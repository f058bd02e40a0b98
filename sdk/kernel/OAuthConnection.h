#pragma once
// A signed connection: signs an OAuthURLRequest with a credential store and sends it, through the
// presence connection's HTTP pipe when that is enabled. Main thread only.

#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/http/URLConnection.h"
#include "sdk/kernel/OAuthCredentialConcreteStore.h"
#include "sdk/kernel/OAuthURLRequest.h"
#include "sdk/kernel/OAuthURLResponse.h"

namespace gw {

class OAuthConnection : public Object {
public:
    // `request` signed with the store's signing key, method and OAuth parameters; not sent. Nothing
    // when the store's signature method is not supported.
    static std::optional<URLRequest> configuredRequest(OAuthURLRequest& request, const OAuthCredentialConcreteStore& credentials);
    // Signs and sends `request`; `delegate` hears the reply on this thread's run loop and `delegateOwner`
    // (may be null) is retained meanwhile. Null when the request cannot be signed or sent.
    static Ref<OAuthConnection> connectionWithRequest(OAuthURLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner,
                                                      const Ref<OAuthCredentialConcreteStore>& credentials);
    // Signs `request` and waits for its reply: the body, or nothing on failure (`error` filled).
    static std::optional<std::vector<uint8_t>> sendSynchronousRequest(OAuthURLRequest& request,
                                                                      const Ref<OAuthCredentialConcreteStore>& credentials,
                                                                      Ref<OAuthURLResponse>* response, URLError* error,
                                                                      size_t maxBodyBytes);

    void cancel();
    const Ref<OAuthCredentialConcreteStore>& credentials() const { return mCredentials; }

private:
    Ref<URLConnection> mConnection;
    Ref<OAuthCredentialConcreteStore> mCredentials;  // retained
};

}  // namespace gw
