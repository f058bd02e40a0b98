// Requests against a fake Plaza on loopback. Signatures are recomputed here from what the server got.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/http/HTTPURLResponse.h"
#include "sdk/accounts/plaza/PZHosts.h"
#include "sdk/accounts/plaza/PZNativeStringUploader.h"
#include "sdk/accounts/plaza/PZRequest.h"
#include "sdk/accounts/plaza/PZSession.h"
#include "tests/sdk/accounts/plaza/FakePlaza.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

// Works out MD5 with OpenSSL directly, so the expected signature does not come from the code under
// test. Each byte becomes two lowercase hex digits, 0x0a giving "0a", so the 16 bytes make 32
// characters.
std::string referenceMd5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

// Keeps the delegate calls in the order they came. Load, fail and cancel each end a request and
// set `done`; loading and response do not. Tests with several requests use a Recorder for each, so
// that their events do not mix.
struct Recorder : PZRequestDelegate {
    std::vector<std::string> events;
    Value result;
    PZError error;
    int status = 0;
    bool done = false;

    void requestLoading(PZRequest&) override { events.push_back("loading"); }
    void requestDidReceiveResponse(PZRequest&, const HTTPURLResponse& r) override {
        status = r.statusCode();
        events.push_back("response");
    }
    void requestDidFailWithError(PZRequest&, const PZError& e) override {
        error = e;
        done = true;
        events.push_back("fail");
    }
    void requestDidLoad(PZRequest&, const Value& v) override {
        result = v;
        done = true;
        events.push_back("load");
    }
    void requestWasCancelled(PZRequest&) override {
        done = true;
        events.push_back("cancelled");
    }
};

class PZRequestTest : public test::PlatformTest {
protected:
    // Both API addresses lead to the fake, so a call reaches it whichever one the request picks.
    // The session is not begun: a test whose method needs a login must call begin() itself.
    Ref<PZSession> sessionWithSecret() {
        auto s = make<PZSession>("appkey", std::string("appsecret"), std::nullopt);
        s->setApiURLs(plaza.url("/restserver.php"), plaza.url("/restserver.php"));
        return s;
    }
    // Runs the loop until an ending callback arrives, and fails after 10 seconds instead of
    // hanging.
    void waitFor(const Recorder& r) { ASSERT_TRUE(loop().runUntil([&] { return r.done; }, 10.0)); }

    test::FakePlaza plaza;
    Recorder recorder;
};

TEST_F(PZRequestTest, CallWithinASessionIsCompletedSignedWithTheSessionSecretAndLoaded) {
    auto session = sessionWithSecret();
    // The session's secret differs from the application's "appsecret", so the signature shows
    // which of them was used.
    session->begin(77, "the-session-key", "session-secret", std::nullopt);
    plaza.setReply("<users_getInfo_response list=\"true\"><user><name>Ann</name></user></users_getInfo_response>");

    auto request = PZRequest::requestWithSession(session.get(), &recorder);
    // "Fields" has a capital on purpose. In plain byte order it would sort before "api_key", so it
    // shows that the signature sorts names without regard to case.
    request->call("plaza.users.getInfo", {{"uids", "77"}, {"Fields", "name"}});
    EXPECT_TRUE(request->loading());
    waitFor(recorder);

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"loading", "response", "load"}));
    // The list="true" attribute makes the root an array, and its one <user> becomes a dictionary
    // inside it.
    EXPECT_EQ(recorder.result, Value::array({Value::dict({{"name", "Ann"}})}));
    EXPECT_FALSE(request->loading());

    ASSERT_EQ(plaza.count(), 1u);
    const auto got = plaza.received(0);
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/restserver.php");
    EXPECT_EQ(got.userAgent, "PlazaConnect");
    EXPECT_EQ(got.contentType, "multipart/form-data; boundary=5r0cgXlq6aFBeXdzLddoHyNpEuZLuwRCUdpu7v9g");
    // A copy that is not const, because the map's operator[] needs one.
    auto f = got.fields;
    EXPECT_EQ(f["method"], "plaza.users.getInfo");
    EXPECT_EQ(f["api_key"], "appkey");
    EXPECT_EQ(f["v"], "1.0");
    EXPECT_EQ(f["format"], "XML");
    EXPECT_EQ(f["session_key"], "the-session-key");
    EXPECT_EQ(f["ss"], "1");
    ASSERT_FALSE(f["call_id"].empty());
    EXPECT_EQ(f["call_id"].find_first_not_of("0123456789"), std::string::npos);
    // The pairs are joined as name=value with nothing between them, sorted by name ignoring case,
    // and the secret follows the last one. `sig` itself is not part of the text.
    const std::string signedText = "api_key=appkeycall_id=" + f["call_id"] +
                                   "Fields=nameformat=XMLmethod=plaza.users.getInfosession_key=the-session-key"
                                   "ss=1uids=77v=1.0session-secret";
    EXPECT_EQ(f["sig"], referenceMd5(signedText));
    // Two arguments from the caller and eight added by the request: method, api_key, v, format,
    // session_key, ss, call_id and sig.
    EXPECT_EQ(f.size(), 10u);
}

TEST_F(PZRequestTest, GetSessionIsSignedWithTheApplicationSecretOrNone) {
    for (bool withSecret : {true, false}) {
        SCOPED_TRACE(withSecret);
        // The second round has no application secret and gives a session proxy address instead.
        // Nothing needs to answer there, since this call still goes to the API address set below.
        auto session = make<PZSession>("appkey", withSecret ? std::optional<std::string>("appsecret") : std::nullopt,
                                       withSecret ? std::nullopt : std::optional<std::string>("http://127.0.0.1:1/"));
        session->setApiURLs(plaza.url("/restserver.php"), plaza.url("/restserver.php"));
        session->begin(1, "sk", "ss", std::nullopt);  // a held session changes nothing for this call
        Recorder r;
        // The fake serves both rounds, so the round's own request is found by the count before it:
        // index 0, then 1.
        const size_t before = plaza.count();
        PZRequest::requestWithSession(session.get(), &r)->call("plaza.auth.getSession", {{"auth_token", "T0K"}});
        waitFor(r);
        auto f = plaza.received(before).fields;
        // count() looks the names up without adding them, as operator[] would. A sum of zero means
        // that none of the three was sent.
        EXPECT_EQ(f.count("session_key") + f.count("call_id") + f.count("ss"), 0u);
        // Without a secret nothing is appended, and the signature is the MD5 of the sorted pairs
        // alone.
        EXPECT_EQ(f["sig"], referenceMd5(std::string("api_key=appkeyauth_token=T0Kformat=XML"
                                                     "method=plaza.auth.getSessionv=1.0") +
                                         (withSecret ? "appsecret" : "")));
    }
}

TEST_F(PZRequestTest, PlainRequestIsAGetWithEscapedQueryJoinedToAnExistingQuery) {
    auto session = sessionWithSecret();
    plaza.setReply("<session><uid>9</uid><session_key>k</session_key><secret>s</secret><expires>0</expires></session>");
    auto request = PZRequest::requestWithSession(session.get(), &recorder);
    // Despite its name, post() sends a GET here, with the parameters in the query.
    request->post(plaza.url("/plazaconnect/get_session?game=1"),
                  {{"auth_token", "a&b=c d"}, {"generate_session_secret", "1"}});
    // The address already has a query, so the parameters are joined with "&" and not "?". The
    // value "a&b=c d" becomes a%26b%3Dc%20d, with the space as %20.
    EXPECT_EQ(request->requestURL(),
              plaza.url("/plazaconnect/get_session?game=1&auth_token=a%26b%3Dc%20d&generate_session_secret=1"));
    // The description shows the address as it was given, without the added parameters.
    EXPECT_EQ(request->description(), "<PZRequest " + plaza.url("/plazaconnect/get_session?game=1") + ">");
    waitFor(recorder);
    const auto got = plaza.received(0);
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.path, "/plazaconnect/get_session");
    EXPECT_EQ(got.fields.at("auth_token"), "a&b=c d");
    EXPECT_EQ(got.fields.at("game"), "1");
    // Element text stays a string: the uid is "9", not the number 9.
    EXPECT_EQ(recorder.result["uid"], Value("9"));
}

TEST_F(PZRequestTest, ErrorResponseBecomesAnErrorWithPlazasCodeAndText) {
    auto session = sessionWithSecret();
    plaza.setReply(
        "<error_response><error_code>102</error_code><error_msg>Session key invalid or no longer valid</error_msg>"
        "<request_args list=\"true\"><arg><key>method</key><value>x</value></arg></request_args></error_response>");
    // plaza.auth.getSession can be called without a login. Another method would be refused on the
    // device, and the fake's error reply would never be read.
    PZRequest::requestWithSession(session.get(), &recorder)->call("plaza.auth.getSession", {});
    waitFor(recorder);
    EXPECT_EQ(recorder.events.back(), "fail");
    // An error that Plaza reports carries the REST host as its domain, while a call refused on the
    // device has kPZClientErrorDomain.
    EXPECT_EQ(recorder.error.domain, PZHosts::kRestHost);
    EXPECT_EQ(recorder.error.code, 102);
    EXPECT_EQ(recorder.error.localizedDescription, "Session key invalid or no longer valid");
    // Parts of the reply other than the code and the message are kept in userInfo, with lists
    // turned into arrays.
    EXPECT_EQ(recorder.error.userInfo["request_args"],
              Value::array({Value::dict({{"key", "method"}, {"value", "x"}})}));
}

TEST_F(PZRequestTest, MalformedRepliesFailWithoutCrashing) {
    auto session = sessionWithSecret();
    // Covers an empty reply, plain text, wrongly nested and unclosed tags, and then error replies
    // with no code, with bare text and with a code that is not a number. Each has to end in "fail"
    // with some error domain.
    const std::string replies[] = {"", "garbage", "<a><b></a>", "<html>Service Unavailable", "<error_response/>",
                                   "<error_response>text</error_response>",
                                   "<error_response><error_code>many</error_code></error_response>"};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply);
        plaza.setReply(reply);
        Recorder r;
        PZRequest::requestWithSession(session.get(), &r)->call("plaza.auth.getSession", {});
        // Seven requests in a row would exceed three a burst and be queued. Two seconds a round
        // gives each a burst of its own.
        loop().advance(2.0);  // keep clear of the throttle
        waitFor(r);
        EXPECT_EQ(r.events.back(), "fail");
        EXPECT_FALSE(r.error.domain.empty());
    }
}

TEST_F(PZRequestTest, CallsThatCannotBeMadeFailAtOnceAndSendNothing) {
    PZRequest::requestWithSession(nullptr, &recorder)->call("plaza.users.getInfo", {});
    EXPECT_EQ(recorder.error.code, PZError::NoSession);

    auto session = sessionWithSecret();  // not logged in
    Recorder r;
    auto request = PZRequest::requestWithSession(session.get(), &r);
    request->call("plaza.users.getInfo", {});
    // No "loading" comes first, and the failure is reported inside call(), as the loop has not run
    // in between.
    EXPECT_EQ(r.events, std::vector<std::string>{"fail"});
    EXPECT_EQ(r.error.domain, kPZClientErrorDomain);
    EXPECT_EQ(r.error.code, PZError::NoSession);
    EXPECT_FALSE(request->loading());
    // Lets anything still queued go out before the count, so that zero really means nothing was
    // sent.
    loop().runUntilIdle();
    EXPECT_EQ(plaza.count(), 0u);
}

TEST_F(PZRequestTest, ConnectionFailureAndCancel) {
    auto session = make<PZSession>("appkey", std::string("appsecret"), std::nullopt);
    // Port 1 on loopback stands for a server that cannot be reached.
    session->setApiURLs("http://127.0.0.1:1/restserver.php", "https://127.0.0.1:1/restserver.php");
    PZRequest::requestWithSession(session.get(), &recorder)->call("plaza.auth.getSession", {});
    waitFor(recorder);
    EXPECT_EQ(recorder.error.code, PZError::ConnectionFailed);

    Recorder r;
    auto live = sessionWithSecret();
    auto request = PZRequest::requestWithSession(live.get(), &r);
    request->call("plaza.auth.getSession", {});
    ASSERT_TRUE(request->loading());
    request->cancel();
    // The cancellation is reported from within cancel() itself, so no wait is needed.
    EXPECT_EQ(r.events, (std::vector<std::string>{"loading", "cancelled"}));
    request->cancel();  // not loading: nothing more
    EXPECT_EQ(r.events.size(), 2u);
}

TEST_F(PZRequestTest, ThrottleSendsThreeABurstAndTheRestWhenTheBurstEnds) {
    auto session = sessionWithSecret();
    std::vector<Ref<PZRequest>> requests;
    // Sized for all five at the start. The requests hold pointers to the elements, and a vector
    // that grew could move them.
    std::vector<Recorder> recorders(5);
    for (int i = 0; i < 4; ++i) {
        requests.push_back(PZRequest::requestWithSession(session.get(), &recorders[i]));
        requests.back()->post(plaza.url("/r"), {{"i", std::to_string(i)}});
    }
    // Three of the four went out at once, and the fourth waits for the burst to end.
    EXPECT_EQ(session->queuedRequestCount(), 1u);
    // The timestamp is the loop's own time at sending and has no value while the request is
    // queued, so a start at 0.0 still differs from not sent.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i]->timestamp(), 0.0) << i;
    EXPECT_FALSE(requests[3]->timestamp());

    loop().advance(1.9);
    EXPECT_FALSE(requests[3]->timestamp());
    loop().advance(0.1);  // two seconds after the first one started
    EXPECT_EQ(requests[3]->timestamp(), 2.0);
    EXPECT_EQ(session->queuedRequestCount(), 0u);

    // The fourth opened a new burst: 2.5 s after the first burst began, a fifth goes out at once.
    loop().advance(0.5);
    requests.push_back(PZRequest::requestWithSession(session.get(), &recorders[4]));
    requests.back()->post(plaza.url("/r"), {{"i", "4"}});
    EXPECT_EQ(requests[4]->timestamp(), 2.5);

    // The answers take real time, whatever the loop's clock says. All five must arrive, and each
    // recorder must then see its request end before the test leaves.
    ASSERT_TRUE(loop().runUntil([&] { return plaza.count() == 5; }, 10.0));
    for (auto& r : recorders) waitFor(r);
}

// Every part, a number's text included, ends with the separator; no closing delimiter follows.
TEST_F(PZRequestTest, MultipartBodyListsTheFieldsThenTheUploadEachEndedByTheSeparator) {
    auto session = sessionWithSecret();  // not logged in: the call is refused, its body still shows
    const std::string B = PZRequest::kBoundary;
    const std::string separator = "\r\n--" + B + "\r\n";
    // The body opens with the boundary without a line break before it. The fields follow in name
    // order, and the number 5 is written as the text "5".
    const std::string fields = "--" + B + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1" + separator +
                               "Content-Disposition: form-data; name=\"b\"\r\n\r\ntwo" + separator +
                               "Content-Disposition: form-data; name=\"n\"\r\n\r\n5" + separator;
    struct Case {
        PZDataParam upload;
        std::string part;
    };
    // The second part holds a zero byte, so its string is built with a length: 82 characters of
    // headers and line breaks plus two bytes of data make 84. Without the length it would stop at
    // the zero.
    const Case cases[] = {
        {{PZDataParam::Kind::Image, {0x89, 'P', 'N', 'G'}},
         "Content-Disposition: form-data; filename=\"photo\"\r\nContent-Type: image/png\r\n\r\n\x89PNG"},
        {{PZDataParam::Kind::Data, {0, 1}},
         std::string("Content-Disposition: form-data; filename=\"data\"\r\nContent-Type: content/unknown\r\n\r\n\0\1", 84)},
    };
    for (const auto& c : cases) {
        PZRequest request(session.get());
        request.call("plaza.photos.upload", {{"a", "1"}, {"b", "two"}, {"n", 5}}, c.upload);
        // The body can be read although the call was refused, so nothing has to be sent to compare
        // it byte for byte.
        const auto bytes = request.multipartBody();
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), fields + c.part + separator);
    }
}

TEST_F(PZRequestTest, NativeStringUploadWaitsForPlazasAnswer) {
    EXPECT_EQ(PZNativeStringUploader::nativeStringsJSON({}), "[]");
    // The strings come from a sorted map, so "Bye" precedes "Say". In the raw literal \" and \n
    // are escapes written out as two characters each, as JSON needs them.
    EXPECT_EQ(PZNativeStringUploader::nativeStringsJSON({{"Say \"hi\"", "greeting\n"}, {"Bye", "b"}}),
              R"([{"text" : "Bye", "description" : "b"}, {"text" : "Say \"hi\"", "description" : "greeting\n"}])");

    PZError error;
    // A null dictionary throws, unlike a failed upload, which returns -1 and fills in the error.
    // Reaching ADD_FAILURE means that nothing was thrown.
    try {
        PZNativeStringUploader::uploadStringSet(nullptr, &error);
        ADD_FAILURE() << "a null dictionary is the caller's mistake";
    } catch (const NilDictionaryException& nil) {
        EXPECT_STREQ(nil.name(), "NilDictionaryException");
        EXPECT_STREQ(nil.what(), "dictionary was nil.");
    }

    auto session = sessionWithSecret();
    // uploadStringSet takes no session argument, so the current session is set and begun before
    // the upload.
    PZSession::setSession(session.get());
    session->begin(4, "sk", "ss", std::nullopt);
    const std::map<std::string, std::string> strings{{"Play", "menu item"}};
    plaza.setReply("<intl_uploadNativeStrings_response>1</intl_uploadNativeStrings_response>");
    // Returns with Plaza's answer already parsed, without the test running the loop: the reply's
    // text "1" comes back as the number 1.
    EXPECT_EQ(PZNativeStringUploader::uploadStringSet(&strings, &error), 1);
    EXPECT_EQ(plaza.received(0).fields["native_strings"], R"([{"text" : "Play", "description" : "menu item"}])");

    loop().advance(2.0);
    plaza.setReply("<error_response><error_code>100</error_code><error_msg>bad</error_msg></error_response>");
    // Plaza's error reply gives -1, and its own code, 100, is handed back through the error
    // pointer.
    EXPECT_EQ(PZNativeStringUploader::uploadStringSet(&strings, &error), -1);
    EXPECT_EQ(error.code, 100);
}

}  // namespace
}  // namespace gw
