// The STOMP client against a fake broker over TLS on loopback that speaks the wire format byte for
// byte.

#include "sdk/presence/GWStompClient.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeStompBroker.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Runs the client over a loopback TLS connection and compares both the frames the broker received
// and the calls the delegate got with exact strings. The recorder turns each delegate call it
// notes into one log line, so order and content are checked together. Making the client starts the
// connection, and its results come in while the loop runs, so tests wait for a number of log lines
// or frames before comparing. The client reports to the fixture's recorder, so the delegate is
// taken away before the client is dropped.
struct StompRecorder : GWStompClientDelegate {
    Lines log;
    // Starts as a text that is no session, so an empty session seen in the callback differs from a
    // callback that never came.
    std::string sessionAtConnect = "unset";

    void stompClientDidConnect(GWStompClient& client) override {
        sessionAtConnect = client.sessionId();
        log.push_back("connected");
    }
    // Headers are written in the order the client hands them over, and the body goes in raw, with
    // its NULs and line feeds.
    void stompClientMessageReceived(GWStompClient&, const std::string& body, const GWStompHeaders& headers) override {
        std::string line = "message";
        for (const auto& [k, v] : headers) line += " " + k + "=" + v;
        log.push_back(line + " body=" + body);
    }
    void serverDidSendReceipt(GWStompClient&, const std::string* id) override {
        log.push_back("receipt " + (id ? *id : "(none)"));
    }
    // A null message means the ERROR frame had no message header; "(none)" keeps that apart from
    // an empty one.
    void serverDidSendError(GWStompClient&, const std::string* message, const std::string& detail) override {
        log.push_back("error " + (message ? *message : "(none)") + " body=" + detail);
    }
    void stompClientDidDisconnect(GWStompClient&) override { log.push_back("disconnected"); }
};

class GWStompClientTest : public test::PlatformTest {
protected:
    // Makes no client yet, so a test can still change the TLS settings before calling start.
    void SetUp() override {
        test::PlatformTest::SetUp();
        certificate = test::makeTestCertificate(dataRoot());
        broker = std::make_unique<test::FakeStompBroker>(&certificate);
        tls.trustedCertificatesFile = certificate.certificateFile;
    }
    void TearDown() override {
        // A test may have released its client already. Otherwise the delegate goes first, so this
        // disconnect adds nothing to the log.
        if (client) {
            client->setDelegate(nullptr);
            client->disconnect();
            client.reset();
        }
        broker.reset();
        test::PlatformTest::TearDown();
    }

    void start(size_t maxFrameLength = GWStompClient::kDefaultMaxFrameLength, const std::string& host = "127.0.0.1") {
        client = make<GWStompClient>(host, broker->port(), "user", "secret", &recorder, true, tls);
        // Set before the test pumps the loop for the broker's answer, so the limit is in place for
        // the frames a test sends.
        client->setMaxFrameLength(maxFrameLength);
    }
    void startAndLogIn(const std::string& host = "127.0.0.1") {
        start(GWStompClient::kDefaultMaxFrameLength, host);
        // Any first event ends the wait, so a refusal or a disconnect fails the comparison below
        // at once instead of running into the timeout.
        ASSERT_TRUE(loop().runUntil([&] { return !recorder.log.empty(); }));
        ASSERT_EQ(recorder.log, Lines{"connected"});
    }
    bool waitForLog(size_t count) {
        // At least count lines: surplus events pass here and are caught when the whole log is
        // compared.
        return loop().runUntil([&] { return recorder.log.size() >= count; });
    }
    bool waitForFrames(size_t count) {
        return loop().runUntil([&] { return broker->receivedCount() >= count; });
    }

    test::TestCertificate certificate;
    TlsSettings tls;
    std::unique_ptr<test::FakeStompBroker> broker;
    StompRecorder recorder;
    Ref<GWStompClient> client;
};

TEST_F(GWStompClientTest, SecuresTheConnectionThenLogsInAndStoresTheSession) {
    // By name: the certificate is checked against "localhost", and an address of the name that
    // refuses (the broker listens on IPv4 only) gives way to the next one.
    startAndLogIn("localhost");
    // The login frame is the first and so far the only one: the client sent nothing else by
    // itself.
    EXPECT_EQ(broker->received(), Lines{"CONNECT\nlogin:user\npasscode:secret\n\n\0"s});
    EXPECT_EQ(recorder.sessionAtConnect, "");  // stored only after the delegate heard of it
    EXPECT_EQ(client->sessionId(), "session-1");
    EXPECT_TRUE(client->isSecured());

    client->disconnect();
    ASSERT_TRUE(waitForLog(2));
    EXPECT_EQ(recorder.log.back(), "disconnected");
    EXPECT_EQ(broker->receivedCount(), 1u);  // no DISCONNECT frame
}

TEST_F(GWStompClientTest, WritesEveryClientFrameByteForByte) {
    startAndLogIn();
    GWStompHeaders extra{{"auto-delete", "true"}, {"exclusive", "true"}};
    client->subscribeToDestination("queue.me");
    // The second argument selects the ack mode: 1 writes ack:client, while the call without it
    // writes ack:auto.
    client->subscribeToDestination("queue.me", 1);
    // Given headers go in front of the destination, and no ack header is added for them.
    client->subscribeToDestination("queue.me", extra);
    client->unsubscribeFromDestination("queue.me");
    client->ack("m-7");
    client->begin("t1");
    client->commit("t1");
    client->abort("t1");
    // A message gets the exchange header amq.topic, and a line feed stands between its body and
    // the closing NUL.
    client->sendMessage("hello", "topic.x");
    client->pingMcp();
    client->pipeHttpRequest("KEY-1", "POST", "application/x-www-form-urlencoded", "https://h/a.xml?x=1", "a=b&c=d");
    client->sendFrame("BEGIN");
    const Lines expected = {
        "CONNECT\nlogin:user\npasscode:secret\n\n\0"s,
        "SUBSCRIBE\ndestination:queue.me\nack:auto\n\n\0"s,
        "SUBSCRIBE\ndestination:queue.me\nack:client\n\n\0"s,
        "SUBSCRIBE\nauto-delete:true\nexclusive:true\ndestination:queue.me\n\n\0"s,
        "UNSUBSCRIBE\ndestination:queue.me\n\n\0"s,
        "ACK\nmessage-id:m-7\n\n\0"s,
        "BEGIN\ntransaction:t1\n\n\0"s,
        "COMMIT\ntransaction:t1\n\n\0"s,
        "ABORT\ntransaction:t1\n\n\0"s,
        "SEND\ndestination:topic.x\nexchange:amq.topic\n\nhello\n\0"s,
        "SEND\ndestination:mcp\n\nping\n\0"s,
        "SEND\ndestination:mcp\nX-HTTP-REQUEST:KEY-1\nX-HTTP-METHOD:POST\nX-HTTP-CONTENT-TYPE:application/"
        "x-www-form-urlencoded\nX-HTTP-URL:https://h/a.xml?x=1\n\na=b&c=d\n\0"s,
        "BEGIN\n\n\0"s,
    };
    // The count includes the CONNECT of the login: 12 calls above and 13 frames.
    ASSERT_TRUE(waitForFrames(expected.size()));
    EXPECT_EQ(broker->received(), expected);
}

TEST_F(GWStompClientTest, RefusesFramesThatWouldForgeHeadersAndSendsNothingForThem) {
    startAndLogIn();
    // Written out as it is, the line feed would end the destination line and make the rest a
    // header of its own.
    GWStompHeaders forged{{"destination", "queue.me\nX-HTTP-REQUEST:stolen"}};
    EXPECT_FALSE(client->sendFrame("SEND", &forged, nullptr));
    // The NUL in the body would end the frame early, and the broker would read the rest as a
    // second SEND.
    EXPECT_FALSE(client->pipeHttpRequest("K", "GET", "text/plain", "https://h/", "a\0SEND\n\n\0"s));
    // Serves as a marker: a frame sent by the refused calls would have reached the broker before
    // this one.
    EXPECT_TRUE(client->pingMcp());
    ASSERT_TRUE(waitForFrames(2));
    // The condition is never true, so the loop runs for the full 0.05 s and lets a late frame
    // arrive.
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(broker->received().back(), "SEND\ndestination:mcp\n\nping\n\0"s);
    EXPECT_EQ(broker->receivedCount(), 2u);
}

TEST_F(GWStompClientTest, HandsEveryServerFrameToTheDelegate) {
    startAndLogIn();
    broker->send("\nMESSAGE\nmessage-id:7\n\nB\0"s);
    broker->send("MESSAGE\nmessage-id:8\nX-HTTP-URL:http://h:80/x\n\n\0"s);
    broker->send("\nERROR\n\nwho are you\0"s);
    broker->send("\nERROR\nmessage:denied\n\n\0"s);
    broker->send("\nRECEIPT\nreceipt-id:r1\n\n\0"s);
    broker->send("\nHEARTBEAT?\n\n\0"s);                     // unknown: ignored
    broker->send("\nMESSAGE\nmessage-id:9\n\n\xff\xfe\0"s);  // not UTF-8: dropped, reading goes on
    // Five bytes, a NUL b NUL c, belong to the body, and the sixth is the closing NUL. Without
    // content-length the frame would end after the a.
    broker->send("\nMESSAGE\nmessage-id:10\ncontent-length:5\n\na\0b\0c\0"s);
    // Arrives intact only if the reader stopped exactly at the end of the frame before it.
    broker->send("\nMESSAGE\nmessage-id:11\n\nlast\0"s);
    // Nine frames were sent and seven are reported, after "connected". Bodies keep the closing NUL
    // and gain a line feed, so an empty body reads NUL LF.
    const Lines expected = {
        "connected",
        "message message-id=7 body=B\0\n"s,
        "message message-id=8 X-HTTP-URL=http://h:80/x body=\0\n"s,
        "error (none) body=who are you\0\n"s,
        "error denied body=\0\n"s,
        "receipt r1",
        "message message-id=10 content-length=5 body=a\0b\0c\0\n"s,
        "message message-id=11 body=last\0\n"s,
    };
    waitForLog(expected.size());
    EXPECT_EQ(recorder.log, expected);
}

TEST_F(GWStompClientTest, ConnectionEndsWithoutDeliveringHalfFrames) {
    // The limit is 128 bytes: 200 x's pass it without a NUL in sight, and a length of 1000 passes
    // it by announcement alone. In the last row the length 2 covers NUL and x, and y stands where
    // the closing NUL belongs.
    struct Case {
        const char* name;
        std::string sent;
        bool closeAfter;
    } cases[] = {
        {"server closes mid-frame", "\nMESSAGE\nmessage-id:1\n\nhal", true},
        {"frame longer than the limit", "\nMESSAGE\n\n" + std::string(200, 'x'), false},
        {"content-length beyond the limit", "\nMESSAGE\ncontent-length:1000\n\n\0"s, false},
        {"content-length that does not end in NUL", "\nMESSAGE\ncontent-length:2\n\n\0xy"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's recorder serves all rows, so it is emptied before the next client reports
        // to it.
        recorder = StompRecorder();
        broker = std::make_unique<test::FakeStompBroker>(&certificate);
        start(128);
        ASSERT_TRUE(waitForLog(1));
        broker->send(c.sent);
        // In the other rows the broker leaves the connection open, so the disconnect has to come
        // from the client.
        if (c.closeAfter) broker->closeConnection();
        ASSERT_TRUE(waitForLog(2));
        EXPECT_EQ(recorder.log, (Lines{"connected", "disconnected"}));
        client->setDelegate(nullptr);
        client.reset();
    }
}

TEST_F(GWStompClientTest, NeverSendsCredentialsToAServerItCannotAuthenticate) {
    const test::TestCertificate stranger = test::makeTestCertificate(dataRoot(), "stranger");
    // Trusts an unrelated certificate in place of the broker's own. It must be set before start,
    // which hands the settings to the client.
    tls.trustedCertificatesFile = stranger.certificateFile;
    start();
    ASSERT_TRUE(waitForLog(1));
    EXPECT_EQ(recorder.log, Lines{"disconnected"});
    EXPECT_FALSE(client->isSecured());
    client->connect();  // refused: the connection was never secured
    loop().runUntil([] { return false; }, 0.05);
    // Not even CONNECT went out, and that is the frame with login and passcode.
    EXPECT_EQ(broker->receivedCount(), 0u);
}

}  // namespace
}  // namespace gw
