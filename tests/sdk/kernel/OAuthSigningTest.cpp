// OAuth request signing: escaping, parameter strings, the published examples, and signed requests as a
// real server receives them, re-verified with OpenSSL's HMAC.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <map>

#include "platform/foundation/Paths.h"
#include "server/http/FormParameters.h"
#include "sdk/kernel/GWSettings.h"
#include "sdk/kernel/OAuthConnection.h"
#include "sdk/kernel/OAuthSignatureParameter.h"
#include "sdk/kernel/URLAdditions.h"
#include "tests/sdk/kernel/HttpTestSupport.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// An independent HMAC-SHA1 in Base64, by OpenSSL.
std::string opensslSignature(const std::string& text, const std::string& key) {
    // EVP_MAX_MD_SIZE leaves room for the largest digest OpenSSL makes. HMAC reports the real size
    // through `length`, which is 20 bytes for SHA-1.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest,
         &length);
    // The 20 digest bytes make seven groups of three, the last one padded, so Base64 gives 7 * 4 =
    // 28 characters. EVP_EncodeBlock also writes a closing NUL that its return value leaves out,
    // hence the string is built from `n` characters.
    unsigned char encoded[64];
    int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<char*>(encoded), n);
}

// RFC 3986 unreserved characters stay; written independently of the code under test.
std::string rfcEscape(const std::string& s) {
    std::string out;
    // Room for exactly one escape such as "%C3" and its NUL.
    char buf[4];
    // The loop variable must be unsigned: std::isalnum does not accept a negative char, and "%02X"
    // would print a sign-extended \xc3 as FFFFFFC3, which the buffer would cut short.
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string baseString(const std::string& method, const std::string& url, Pairs params) {
    std::sort(params.begin(), params.end());
    std::string joined;
    for (const auto& [k, v] : params) joined += (joined.empty() ? "" : "&") + rfcEscape(k) + "=" + rfcEscape(v);
    return method + "&" + rfcEscape(url) + "&" + rfcEscape(joined);
}

// Keeps the order of `pairs`, because the GET test tells the written order from the signed one.
std::vector<Ref<URLRequestParameter>> params(const Pairs& pairs) {
    std::vector<Ref<URLRequestParameter>> out;
    for (const auto& [k, v] : pairs) out.push_back(URLRequestParameter::withValue(k, v));
    return out;
}

TEST(OAuthSigningTest, EscapesAsOAuthWants) {
    // The rows cover separators and a plus sign inside a value, a UTF-8 character escaped byte by
    // byte, the unreserved characters that must stay, reserved punctuation with "%" itself, and
    // empty text. Hex digits must be upper case, since the escaped text is part of what gets
    // signed.
    const std::pair<const char*, const char*> cases[] = {
        {"a b&c=d+e~f", "a%20b%26c%3Dd%2Be~f"},
        {"\xc3\xa9", "%C3%A9"},
        {"-._~AZaz09", "-._~AZaz09"},
        {":/?#[]@!$'()*,;%", "%3A%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%25"},
        {"", ""},
    };
    for (auto [in, want] : cases)
        EXPECT_EQ(URLRequestParameter::stringByAddingURIPercentEscapesUsingEncoding(in), want) << in;
    EXPECT_EQ(URLRequestParameter::withValue("na me", "v&")->URLEncodedParameterString(), "na%20me=v%26");
    // A blob has no text to write, so its name is followed by "=" alone.
    auto noValue = URLRequestParameter::withBlob("f", {1}, "blob");
    EXPECT_EQ(noValue->URLEncodedParameterString(), "f=");
}

TEST(OAuthSigningTest, ParsesParameterStringsWithoutTrustingThem) {
    // A name runs to the next "=" and a value to the next "&", whatever stands between.
    auto names = [](std::string_view text) {
        std::vector<std::pair<std::string, std::string>> got;
        // value() is dereferenced, so the parser has to give each pair a value, if only an empty
        // one.
        for (auto& p : URLRequestParameter::parametersFromString(text)) got.emplace_back(p->name(), *p->value());
        return got;
    };
    // After the first value the text reads "x&=v", so the name is "x&". "%ZZ" is no valid escape
    // and stays as written, and the second of the doubled "&" becomes part of the next name.
    EXPECT_EQ(names("oauth_token=a%20b&x&=v&y=%ZZ&z=%C3%A9&&oauth_token=2"),
              (Pairs{{"oauth_token", "a b"}, {"x&", "v"}, {"y", "%ZZ"}, {"z", "\xc3\xa9"}, {"&oauth_token", "2"}}));
    // The first value runs past its own "=" up to the "&", then a lone "=" gives an empty name
    // with an empty value.
    EXPECT_EQ(names("a=b=c&=&d"), (Pairs{{"a", "b=c"}, {"", ""}, {"d", ""}}));  // the last name without a value
    // A closing "&" adds no empty pair.
    EXPECT_EQ(names("a=1&"), (Pairs{{"a", "1"}}));
    // Of a repeated name the dictionary keeps the last value, so "a" ends as "2".
    auto dict = URLRequestParameter::parameterDictionaryFromString("a=1&a=2&b=%41");
    EXPECT_EQ(dict, (URLRequestParameter::Dictionary{{"a", "2"}, {"b", "A"}}));
    EXPECT_TRUE(URLRequestParameter::parameterDictionaryFromString("").empty());
    // The result is ordered by name, although "b" is given first.
    EXPECT_EQ(URLRequestParameter::parameterStringForDictionary({{"b", "x y"}, {"a", "1"}}), "a=1&b=x%20y");
}

// The examples published with OAuth: Core 1.0 appendix A.5 (with oauth_version) and RFC 5849
// section 1.2 (without it), both GET http://photos.example.net/photos?file=vacation.jpg&size=original.
TEST(OAuthSigningTest, ReproducesThePublishedExamples) {
    // The consumer secret and the token secret joined by "&"; neither holds a character that
    // escaping would change.
    const std::string key = "kd94hf93k423kf44&pfkkdhi9sl3r4s00";
    // The URL leaves out the query, whose file and size are passed with the other parameters
    // instead. No method is set, and the expected strings begin with GET.
    OAuthURLRequest request(*URL::parse("http://photos.example.net/photos"));
    struct Example {
        Pairs parameters;
        const char* base;
        const char* signature;
    };
    const Example examples[] = {
        {{{"size", "original"}, {"file", "vacation.jpg"}, {"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "nnpp935s01sl7vtp"},
          {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "1191242096"}, {"oauth_nonce", "kllo9940pd9333jh"},
          {"oauth_version", "1.0"}},
         "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18%26oauth_nonce%3Dkllo9940pd9333jh"
         "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096%26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal",
         "tR3+Ty81lMeYAr/Fid0kMTYa/WM="},
        {{{"file", "vacation.jpg"}, {"size", "original"}, {"oauth_consumer_key", "dpx95u4j0o4d8s18"}, {"oauth_token", "nnpp935s01sl7vtp"},
          {"oauth_signature_method", "HMAC-SHA1"}, {"oauth_timestamp", "137131202"}, {"oauth_nonce", "chapoH"}},
         "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18%26oauth_nonce%3DchapoH"
         "%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131202%26oauth_token%3Dnnpp935s01sl7vtp%26size%3Doriginal",
         "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
    };
    for (const auto& e : examples) {
        auto list = params(e.parameters);
        // Sorting must come before joining: the first example lists size ahead of file, while its
        // base string starts with file.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->compare(*b); });
        std::string base = OAuthSignatureParameter::signatureBaseStringUsingParameterString(
            URLRequestParameter::parameterStringForParameters(list), request);
        // The base string is compared before the signatures, so a wrong order or escape shows
        // apart from a wrong HMAC. The last check ties the OpenSSL helper, on which the later
        // tests rely, to the same published value.
        EXPECT_EQ(base, e.base);
        EXPECT_EQ(OAuthSignatureParameter::HMAC_SHA1SignatureForText(base, key), e.signature);
        EXPECT_EQ(opensslSignature(base, key), e.signature);
    }
}

TEST(OAuthSigningTest, SignatureMethodsAndNormalizedUrls) {
    OAuthURLRequest request(*URL::parse("http://h.example.com"));
    // With PLAINTEXT the value is the key itself, and the parameter string plays no part in it.
    EXPECT_EQ(OAuthSignatureParameter::create("a=1", "s&t", request, "PLAINTEXT")->value(), "s&t");
    EXPECT_FALSE(OAuthSignatureParameter::create("a=1", "s&t", request, "RSA-SHA1"));
    // An empty path is signed as "/", so the URL part ends in %2F.
    EXPECT_EQ(OAuthSignatureParameter::signatureBaseStringUsingParameterString("a=1", request), "GET&http%3A%2F%2Fh.example.com%2F&a%3D1");
    // A URL with a path is signed exactly as written: no lower-casing, no port removal.
    OAuthURLRequest written(*URL::parse("HTTP://H.example.com:80/Path"));
    // Without parameters the "&" before them still stands, which leaves the base string ending in
    // it.
    EXPECT_EQ(OAuthSignatureParameter::signatureBaseStringUsingParameterString("", written), "GET&HTTP%3A%2F%2FH.example.com%3A80%2FPath&");
}

TEST(OAuthSigningTest, UrlHelpers) {
    auto u = *URL::parse("http://h.com/p?x=1");
    EXPECT_EQ(urlByAddingParameters(u, params({{"y", "a b"}})), "http://h.com/p?x=1&y=a%20b");
    // A name the query already has keeps its old value: x stays 1 and z alone is added.
    EXPECT_EQ(urlByAddingParameterDictionary(u, {{"x", "9"}, {"z", "2"}}), "http://h.com/p?x=1&z=2");
    // An empty dictionary must not leave a dangling "?".
    EXPECT_EQ(urlByAddingParameterDictionary(*URL::parse("http://h.com/p"), {}), "http://h.com/p");
    EXPECT_EQ(absoluteNormalizedString(*URL::parse("http://h.com?q=1")), "http://h.com?q=1");
    // Four parts are needed, and a part may be empty. Leading zeros do not count against it, so
    // 0254 passes as 254, while 255 is refused with or without them. The part with eleven digits
    // is there because it would overflow a 32-bit integer.
    const std::pair<const char*, bool> ips[] = {{"10.0.0.1", true},  {"1..2.3", true},   {"1.2.3.255", false}, {"1.2.3", false}, {"a.b.c.d", false},
                                               {"010.0.0.0254", true}, {"0001.2.3.4", true}, {"1.2.3.00255", false}, {"1.2.3.99999999999", false},
                                               {"1.2.3.4.5", false},   {"1.2.3.-4", false}};
    for (auto [text, want] : ips) EXPECT_EQ(isIPAddress(text), want) << text;
    EXPECT_TRUE(domainMatches(*URL::parse("http://api.example.com/"), "example.com"));
    // Neither a leading dot nor the case of the domain matters.
    EXPECT_TRUE(domainMatches(*URL::parse("http://example.com/"), ".EXAMPLE.com"));
    // The domain has to stand at the end of the host, not merely somewhere in it.
    EXPECT_FALSE(domainMatches(*URL::parse("http://example.com.evil.org/"), "example.com"));
    EXPECT_TRUE(domainMatches(*URL::parse("http://10.0.0.1/"), "10.0.0.1"));
    // An address is matched whole: "0.0.1" is a suffix of the host's text but no parent domain of
    // it.
    EXPECT_FALSE(domainMatches(*URL::parse("http://10.0.0.1/"), "0.0.1"));
}

// Signed requests sent to a real server, which decodes them with its own parser.
class SignedRequestTest : public test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        server.on("/api/items.xml", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        // The space in one secret and the "&" in the other make escaping visible in the HMAC key,
        // which has to come out as "se%20cret&tsec%26".
        store = make<OAuthCredentialConcreteStore>(OAuthCredentialConcreteStore::Dictionary{
            {kOAuthCredentialConsumerKey, "key"}, {kOAuthCredentialConsumerSecret, "se cret"}, {kOAuthCredentialAccessToken, "tok"},
            {kOAuthCredentialAccessTokenSecret, "tsec&"}});
    }
    // Sends `request` and answers what the server received.
    test::RecordedRequest send(OAuthURLRequest& request) {
        // Failure sets `done` just as success does, so the loop below stops either way; a request
        // that never arrived then shows up in what the server recorded.
        struct Sink : Object, URLConnectionDelegate {
            void connectionDidReceiveData(URLConnection&, const uint8_t*, size_t) override {}
            void connectionDidFinishLoading(URLConnection&) override { done = true; }
            void connectionDidFail(URLConnection&, const URLError&) override { done = true; }
            bool done = false;
        };
        auto sink = make<Sink>();
        auto c = OAuthConnection::connectionWithRequest(request, sink.get(), sink.get(), store);
        EXPECT_TRUE(c);
        EXPECT_TRUE(loop().runUntil([&] { return sink->done; }));
        auto all = server.requests();
        // With nothing recorded an empty request is returned, because back() on an empty vector is
        // undefined; the caller's expectations then fail instead.
        return all.empty() ? test::RecordedRequest() : all.back();
    }
    test::FakeHttpServer server;
    // Used by send() and also handed directly to configuredRequest(), so a test can change it
    // before signing.
    Ref<OAuthCredentialConcreteStore> store;
};

TEST_F(SignedRequestTest, GetSignsSortedParametersButSendsThemInWrittenOrder) {
    auto url = *URL::parse(server.baseUrl() + "api/items.xml");
    // "b" stands before "a" on purpose: the wire must keep that order while the signature uses the
    // sorted one.
    OAuthURLRequest request(url, params({{"b", "2"}, {"a", "1"}, {"text", "a b&c=d+e~f\xc3\xa9"}}));
    auto got = send(request);
    // Without a "?" find() gives npos, and npos + 1 is 0, so the whole target is kept and the next
    // check fails with it in the message.
    std::string query = got.target.substr(got.target.find('?') + 1);
    EXPECT_TRUE(query.starts_with("b=2&a=1&text=a%20b%26c%3Dd%2Be~f%C3%A9&info_client_application_version=")) << query;
    EXPECT_NE(query.find("&oauth_consumer_key=key&oauth_token=tok&oauth_signature_method=HMAC-SHA1&oauth_timestamp="), std::string::npos);
    // The first and the last match coincide, so the signature appears once; the next line shows
    // that it is also the last parameter.
    EXPECT_EQ(query.rfind("&oauth_signature="), query.find("&oauth_signature="));
    EXPECT_TRUE(query.substr(query.rfind('&')).starts_with("&oauth_signature="));
    EXPECT_EQ(got.param("oauth_version"), "1.0");
    EXPECT_EQ(got.param("oauth_nonce").size(), 36u);

    Pairs signedParams;
    // These are the values as the server decoded them. The signature is left out because it cannot
    // cover itself.
    for (const auto& [k, v] : got.params)
        if (k != "oauth_signature") signedParams.emplace_back(k, v);
    std::string key = "se%20cret&tsec%26";
    EXPECT_EQ(got.param("oauth_signature"), opensslSignature(baseString("GET", url.absoluteString(), signedParams), key));
    // The leading "&" is the separator after the URL, so this shows "a" to be the first signed
    // parameter, directly followed by "b".
    EXPECT_TRUE(baseString("GET", url.absoluteString(), signedParams).find("&a%3D1%26b%3D2%26") != std::string::npos);
}

// The game's bundle names itself and its version; every signed request says both.
TEST_F(SignedRequestTest, CarriesTheBundlesIdentifierAndVersion) {
    // The settings are live while the request is built, signed and sent, and are shut down before
    // the comparisons, which need just the recorded request.
    GWSettings::Initialize();
    Value info = Paths::bundleInfoDictionary();
    // An empty entry would make the comparisons below meaningless, so the test stops here.
    ASSERT_FALSE(info["CFBundleIdentifier"].asString().empty()) << "the bundle's Info.plist";
    ASSERT_FALSE(info["CFBundleVersion"].asString().empty());
    OAuthURLRequest request(*URL::parse(server.baseUrl() + "api/items.xml"), params({}));
    auto got = send(request);
    GWSettings::Shutdown();
    EXPECT_EQ(got.param("info_client_application_bundle_id"), info["CFBundleIdentifier"].asString());
    EXPECT_EQ(got.param("info_client_application_version"), info["CFBundleVersion"].asString());
}

TEST_F(SignedRequestTest, PostSendsAFormBodyAndSignsIt) {
    auto url = *URL::parse(server.baseUrl() + "api/items.xml");
    OAuthURLRequest request(url, params({{"user[name]", "Zoë & co"}}));
    // The method decides where the parameters travel: in the query for GET, in the body here.
    request.setHttpMethod("POST");
    auto got = send(request);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "application/x-www-form-urlencoded");
    // The length counts the bytes of the escaped body, not the characters of the original text.
    EXPECT_EQ(got.header("Content-Length"), std::to_string(got.body.size()));
    EXPECT_EQ(got.param("user[name]"), "Zoë & co");
    Pairs signedParams;
    for (const auto& [k, v] : got.params)
        if (k != "oauth_signature") signedParams.emplace_back(k, v);
    // The form fields are signed like query parameters; the base string differs in its method.
    EXPECT_EQ(got.param("oauth_signature"), opensslSignature(baseString("POST", url.absoluteString(), signedParams), "se%20cret&tsec%26"));
}

// The multipart body ends with its end marker and nothing after it, which the loopback servers' form
// reader takes (it is the one that reads these bodies; cpp-httplib wants a line break there).
TEST_F(SignedRequestTest, PostWithABlobSendsItAsAFilePartSignedByItsLength) {
    auto url = *URL::parse(server.baseUrl() + "api/items.xml");
    std::vector<uint8_t> blob(1000);
    // 7 is odd, so the first 256 bytes take each byte value once, among them NUL, CR and LF, which
    // a reader treating the content as text could stumble over. For i = 37 the product 259 wraps
    // to 3.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<uint8_t>(i * 7);
    auto list = params({{"title", "t"}});
    list.push_back(URLRequestParameter::withBlob("file", blob, "blob"));
    OAuthURLRequest request(url, list);
    request.setHttpMethod("POST");
    // Builds the signed request without sending it, so that the body can go straight to
    // parseMultipart().
    std::optional<URLRequest> sent = OAuthConnection::configuredRequest(request, *store);
    ASSERT_TRUE(sent);
    const std::string contentType = sent->headers.value("Content-Type").value_or("");
    EXPECT_EQ(contentType, "multipart/form-data,boundary=sadf8as9fha3fpaef8ah");
    // Built from a range, the string keeps the NUL bytes of the blob.
    const std::string body(sent->body.begin(), sent->body.end());
    EXPECT_TRUE(body.ends_with("\r\n--sadf8as9fha3fpaef8ah--")) << "the end marker closes the body";
    EXPECT_EQ(sent->headers.value("Content-Length"), std::to_string(body.size()));
    std::optional<std::vector<server::UploadedFile>> parts = server::parseMultipart(body, "sadf8as9fha3fpaef8ah");
    ASSERT_TRUE(parts);
    std::map<std::string, server::UploadedFile> byName;
    for (const auto& part : *parts) byName.emplace(part.name, part);
    auto file = byName.find("file");
    ASSERT_NE(file, byName.end());
    // The file name is the parameter's name, a dot and the type given to withBlob().
    EXPECT_EQ(file->second.filename, "file.blob");
    EXPECT_EQ(file->second.contentType, "blob");
    EXPECT_EQ(file->second.content, std::string(blob.begin(), blob.end()));
    const std::string key = "se%20cret&tsec%26";
    // The text signed here is the blob's size in decimal, "1000", and not its bytes.
    EXPECT_EQ(byName.find("file_signature")->second.content, opensslSignature("1000", key));

    Pairs signedParams;
    // The file itself stays out of the base string, but file_signature is in it, and so the
    // request's signature covers the blob's length through that field.
    for (const auto& [k, part] : byName)
        if (k != "oauth_signature" && k != "file") signedParams.emplace_back(k, part.content);
    std::string base = baseString("POST", url.absoluteString(), signedParams);
    EXPECT_NE(base.find("file_signature"), std::string::npos);
    EXPECT_EQ(byName.find("oauth_signature")->second.content, opensslSignature(base, key));
}

TEST_F(SignedRequestTest, UnsupportedSignatureMethodSignsNothing) {
    // The method is read from the store, so changing it there is enough to make signing fail.
    store->setSignatureMethod("RSA-SHA1");
    OAuthURLRequest request(*URL::parse(server.baseUrl()));
    EXPECT_FALSE(OAuthConnection::configuredRequest(request, *store));
    // The request itself also has to answer with nothing, not with an unsigned request.
    EXPECT_FALSE(request.urlRequest());
}

}  // namespace
}  // namespace gw
