/*
 * Signs a request with the keys and OAuth parameters of a credential store and sends the result
 * over a URL connection. Both ways of sending sign through configuredRequest:
 * connectionWithRequest returns a connection object whose delegate hears the reply, while
 * sendSynchronousRequest waits and returns the body. When signing fails, either one returns before
 * anything is sent.
 */
#include "sdk/kernel/OAuthConnection.h"

#include "sdk/kernel/GWHttpPipe.h"

namespace gw {

std::optional<URLRequest> OAuthConnection::configuredRequest(OAuthURLRequest& request, const OAuthCredentialConcreteStore& credentials) {
    return request.urlRequestSignedWithSecret(credentials.signingKey(), credentials.signatureMethod(), credentials.oauthParameters());
}

Ref<OAuthConnection> OAuthConnection::connectionWithRequest(OAuthURLRequest& request, URLConnectionDelegate* delegate, Object* delegateOwner,
                                                            const Ref<OAuthCredentialConcreteStore>& credentials) {
    if (!credentials) return nullptr;
    auto signedRequest = configuredRequest(request, *credentials);
    if (!signedRequest) return nullptr;
    // Read once so that both uses below agree: with the pipe on, the connection is created with
    // false as its last argument and then handed to wrapUrlConnection.
    bool piped = GWHttpPipe::isEnabled();
    auto connection = URLConnection::create(*signedRequest, delegate, delegateOwner, !piped);
    if (!connection) return nullptr;
    auto result = make<OAuthConnection>();
    result->mConnection = connection;
    result->mCredentials = credentials;
    if (piped) GWHttpPipe::installed()->wrapUrlConnection(connection, *signedRequest, delegate);
    return result;
}

std::optional<std::vector<uint8_t>> OAuthConnection::sendSynchronousRequest(OAuthURLRequest& request,
                                                                            const Ref<OAuthCredentialConcreteStore>& credentials,
                                                                            Ref<OAuthURLResponse>* response, URLError* error,
                                                                            size_t maxBodyBytes) {
    // The OAuth parameters go in as extras, so that signing the same request again does not repeat them.
    auto signedRequest = configuredRequest(request, *credentials);
    if (!signedRequest) {
        if (error) *error = {URLError::Unknown, "unsupported signature method"};
        return std::nullopt;
    }
    Ref<HTTPURLResponse> header;
    auto body = URLConnection::sendSynchronousRequest(*signedRequest, &header, error, maxBodyBytes);
    // The holder is made even when no body came, and its header may then be null. After a signing
    // failure above, *response is left untouched.
    if (response) {
        *response = make<OAuthURLResponse>();
        (*response)->urlResponse = header;
    }
    return body;
}

void OAuthConnection::cancel() {
    if (mConnection) mConnection->cancel();
    // With the reference dropped, a second cancel does nothing; mCredentials stays readable.
    mConnection.reset();
}

}  // namespace gw
