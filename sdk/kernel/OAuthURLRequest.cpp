/*
 * Builds a REST request's parameter list, signs it and turns it into a platform URL request. The
 * constructor appends client facts to the caller's parameters. Signing then works on two lists:
 * one sorted for the signature, the other in sending order, with the signature at its end. That
 * second list becomes a multipart body, a form body or a query, depending on the method and on
 * whether a blob is present. The method and the parameters must be set before signing, because
 * both feed the signature. The session source is shared by all requests and is read at
 * construction.
 */
#include "sdk/kernel/OAuthURLRequest.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/OAuthSignatureParameter.h"

namespace gw {
namespace {

// A function-local static is built on first use, so installing a source from another file's static
// initialiser works whatever the initialisation order.
std::function<OAuthURLRequest::ClientSession()>& sessionSource() {
    static std::function<OAuthURLRequest::ClientSession()> source;
    return source;
}

void appendText(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

void OAuthURLRequest::setClientSessionSource(std::function<ClientSession()> source) { sessionSource() = std::move(source); }

OAuthURLRequest::OAuthURLRequest(URL url, std::vector<Ref<URLRequestParameter>> parameters)
    : mUrl(std::move(url)), mParameters(std::move(parameters)) {
    // Without an installed source the request reports version "0" and an empty session id. A
    // source installed later does not alter requests already built.
    ClientSession session = sessionSource() ? sessionSource()() : ClientSession();
    GWSettings* settings = GWSettings::Instance();
    // A missing settings instance or a null setting yields empty text, so the parameter is still
    // present and still signed.
    auto fact = [&](const GWNullableString& (GWSettings::*get)() const) {
        return settings ? (settings->*get)().value_or("") : std::string();
    };
    mParameters.push_back(URLRequestParameter::withValue("info_client_application_version", fact(&GWSettings::getClientBundleVersion)));
    mParameters.push_back(URLRequestParameter::withValue("info_client_application_bundle_id", fact(&GWSettings::getClientBundleIdentifier)));
    mParameters.push_back(URLRequestParameter::withValue("info_client_gameweave_version", std::to_string(session.sdkVersion)));
    mParameters.push_back(URLRequestParameter::withValue("info_client_device_locale", fact(&GWSettings::getClientLocale)));
    mParameters.push_back(URLRequestParameter::withValue("session_id", session.sessionId));
}

void OAuthURLRequest::addParameters(const std::vector<Ref<URLRequestParameter>>& parameters) {
    mParameters.insert(mParameters.end(), parameters.begin(), parameters.end());
}

std::string OAuthURLRequest::getBoundaryMarkerStart() { return std::string("--") + kBoundary + "\r\n"; }
std::string OAuthURLRequest::getBoundaryMarkerEnd() { return std::string("--") + kBoundary + "--"; }

std::vector<uint8_t> OAuthURLRequest::createMultipartFormContent(const std::vector<Ref<URLRequestParameter>>& parameters) {
    std::vector<uint8_t> out;
    for (const auto& p : parameters) {
        appendText(out, getBoundaryMarkerStart());
        // The value is tested first, so a parameter that was given both a value and a blob is
        // written as text.
        if (p->value()) {
            appendText(out, "Content-Disposition: form-data; name=\"" + p->name() + "\"\r\n\r\n");
            appendText(out, *p->value());
            appendText(out, "\r\n");
        } else if (p->blob()) {
            std::string type = p->blobDataType().value_or("");
            // The file name is made from the parameter name and data type: "photo" with type "png"
            // gives "photo.png".
            appendText(out, "Content-Disposition: form-data; name=\"" + p->name() + "\"; filename=\"" + p->name() + "." + type + "\"\r\n");
            appendText(out, "Content-Type: " + type + "\r\n");
            appendText(out, "Content-Transfer-Encoding: binary\r\n\r\n");
            out.insert(out.end(), p->blob()->begin(), p->blob()->end());
            appendText(out, "\r\n");
        }
    }
    appendText(out, getBoundaryMarkerEnd());
    return out;
}

std::optional<URLRequest> OAuthURLRequest::urlRequestSignedWithSecret(const std::string& signingKey, const std::string& method,
                                                                      const std::vector<Ref<URLRequestParameter>>& extraParameters) {
    std::vector<Ref<URLRequestParameter>> all = mParameters;
    all.insert(all.end(), extraParameters.begin(), extraParameters.end());

    std::vector<Ref<URLRequestParameter>> toSign;
    std::vector<Ref<URLRequestParameter>> blobSignatures;
    bool hasBlob = false;
    for (const auto& p : all) {
        if (p->isBinary()) {
            hasBlob = true;
            // The text signed here is the decimal byte count, "2048" for a 2048-byte blob. It uses
            // HMAC-SHA1 whichever method signs the request.
            blobSignatures.push_back(URLRequestParameter::withValue(
                p->name() + "_signature",
                OAuthSignatureParameter::HMAC_SHA1SignatureForText(std::to_string(p->blob()->size()), signingKey)));
        } else {
            toSign.push_back(p);
        }
    }
    // The length signatures join both lists, since the server needs to receive what the request
    // signature covers.
    toSign.insert(toSign.end(), blobSignatures.begin(), blobSignatures.end());
    all.insert(all.end(), blobSignatures.begin(), blobSignatures.end());
    // Values compare as text, so a=10 sorts before a=2. Only the signing list is sorted; the
    // sending list keeps its order.
    std::stable_sort(toSign.begin(), toSign.end(), [](const auto& a, const auto& b) { return a->compare(*b); });

    auto signature = OAuthSignatureParameter::create(URLRequestParameter::parameterStringForParameters(toSign), signingKey, *this, method);
    // An unsupported method leaves here, before mUrlRequest is touched, so the previously kept
    // request survives.
    if (!signature) return std::nullopt;
    all.push_back(signature);

    URLRequest request;
    request.method = mHttpMethod;
    request.timeoutInterval = 60.0;
    bool post = mHttpMethod == "POST";
    if (post && hasBlob) {
        request.url = mUrl.absoluteString();
        request.body = createMultipartFormContent(all);
        request.headers.set("Content-Type", "multipart/form-data");
        request.headers.add("Content-type", std::string("boundary=") + kBoundary);
    } else {
        std::vector<Ref<URLRequestParameter>> textual;
        for (const auto& p : all)
            if (!p->isBinary()) textual.push_back(p);
        if (hasBlob) logf("OAuthURLRequest: binary parameters travel only with POST; left out of this %s", mHttpMethod.c_str());
        std::string query = URLRequestParameter::parameterStringForParameters(textual);
        if (post) {
            request.url = mUrl.absoluteString();
            appendText(request.body, query);
            request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        } else {
            request.url = mUrl.absoluteString() + "?" + query;
        }
    }
    // The length is taken once the body is complete, for both POST forms.
    if (post) request.headers.set("Content-Length", std::to_string(request.body.size()));
    mUrlRequest = request;
    return request;
}

}  // namespace gw
