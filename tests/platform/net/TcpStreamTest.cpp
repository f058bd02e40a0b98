// The stream against a loopback server on its own thread: plain and TLS connections, refusals,
// certificate checks and the bound on received bytes.

#include "platform/net/TcpStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using Event = TcpStream::Event;

// The fixture holds one stream and a log of its events. The helpers run the loop themselves, and
// the log is not emptied by open(), so a test that waits twice for the same event has to clear it
// in between.
class TcpStreamTest : public test::PlatformTest {
protected:
    void TearDown() override {
        // A test may end before open() was reached, so the pointer is checked. The stream was made
        // on loop() and its callback writes into this fixture, so it goes before the base class
        // tears down.
        if (stream) stream->close();
        stream.reset();
        test::PlatformTest::TearDown();
    }

    // True from TcpStream::open means only that the attempt has begun; the outcome arrives later
    // as an event. The ASSERT leaves this helper alone, not the calling test, which finds out
    // through its own waitFor.
    void open(uint16_t port, const std::string& host = "127.0.0.1") {
        stream = make<TcpStream>(loop());
        ASSERT_TRUE(stream->open(host, port, [this](Event e) { events.push_back(e); }));
    }
    // Searches the whole log, so an event from an earlier phase counts too and makes waitFor
    // succeed on old news.
    bool saw(Event e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    bool waitFor(Event e) {
        return loop().runUntil([&] { return saw(e); });
    }
    // Reads whatever arrives until `count` bytes are in or the stream ends.
    std::string readAtLeast(size_t count) {
        std::string got;
        // The condition itself does the reading. It drains the stream before it looks for the end
        // or an error, so bytes that came just ahead of the end are still in the result. The
        // result may be longer than `count`, or shorter after an end or an error, which is why
        // callers compare the text.
        loop().runUntil([&] {
            uint8_t buf[4096];
            ssize_t n;
            while ((n = stream->read(buf, sizeof buf)) > 0) got.append(reinterpret_cast<char*>(buf), n);
            return got.size() >= count || saw(Event::EndEncountered) || saw(Event::ErrorOccurred);
        });
        return got;
    }
    void writeAll(const std::string& text) {
        size_t done = 0;
        // A write may take only part of the text, so `done` lives outside the condition and each
        // pass goes on from there.
        ASSERT_TRUE(loop().runUntil([&] {
            while (done < text.size() && stream->canAcceptBytes()) {
                ssize_t n = stream->write(reinterpret_cast<const uint8_t*>(text.data()) + done, text.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            return done == text.size();
        }));
    }

    Ref<TcpStream> stream;
    std::vector<Event> events;
};

TEST_F(TcpStreamTest, ExchangesBytesAndReportsTheEndAfterTheLastByte) {
    test::LoopbackServer server([](test::ServerConnection& c) {
        std::string line;
        // The line keeps its newline, so "hello\n" comes back as "echo hello\n": 5 + 6 = 11 bytes.
        if (c.readUntil('\n', line)) c.write("echo " + line);
    });
    open(server.port(), "localhost");
    ASSERT_TRUE(waitFor(Event::OpenCompleted));
    EXPECT_EQ(stream->status(), TcpStream::Status::Open);
    ASSERT_TRUE(stream->peerAddress());
    EXPECT_EQ(stream->peerAddress()->port(), server.port());
    // Keep-alive answers what the system holds after setting it.
    std::optional<TcpStream::KeepAlive> keepAlive = stream->enableKeepAlive(30);
    ASSERT_TRUE(keepAlive);
    EXPECT_TRUE(keepAlive->on);
    EXPECT_EQ(keepAlive->idleSeconds, 30);

    writeAll("hello\n");
    EXPECT_EQ(readAtLeast(11), "echo hello\n");
    ASSERT_TRUE(waitFor(Event::EndEncountered));
    EXPECT_EQ(stream->status(), TcpStream::Status::AtEnd);
    EXPECT_FALSE(saw(Event::ErrorOccurred));
    stream->close();
    // A closed stream has no connection to set, so the optional comes back empty.
    EXPECT_FALSE(stream->enableKeepAlive(30));
}

TEST_F(TcpStreamTest, RefusedConnectionIsAnErrorEventNotAFailedOpen) {
    open(test::closedLoopbackPort());
    ASSERT_TRUE(waitFor(Event::ErrorOccurred));
    EXPECT_FALSE(saw(Event::OpenCompleted));
    ASSERT_TRUE(stream->error());
    EXPECT_EQ(stream->error()->domain, "NSPOSIXErrorDomain");
    EXPECT_EQ(stream->error()->code, ECONNREFUSED);
    // After a failure read() answers -1, not 0, even when asked for no bytes.
    EXPECT_EQ(stream->read(nullptr, 0), -1);
}

TEST_F(TcpStreamTest, KeepsAtMostItsLimitWhileTheOwnerDoesNotReadAndLosesNothing) {
    std::string sent;
    // A little over a megabyte of running numbers, "0,1,2,...": a lost, repeated or swapped piece
    // shows up in the comparison. It is declared before the server because the handler refers to
    // it from the server's thread.
    for (int i = 0; sent.size() < 1024 * 1024; ++i) sent += std::to_string(i) + ",";
    test::LoopbackServer server([&](test::ServerConnection& c) { c.write(sent); });
    open(server.port());
    ASSERT_TRUE(waitFor(Event::HasBytesAvailable));
    // Let the network deliver all it can without reading: the stream must stop at its limit.
    for (int i = 0; i < 50; ++i) loop().runUntil([] { return false; }, 0.002);
    // The buffer is larger than all that was sent, so the size of the first read is bounded by
    // what the stream held and not by the room offered.
    std::vector<uint8_t> all(2 * 1024 * 1024);
    ssize_t first = stream->read(all.data(), all.size());
    EXPECT_GT(first, 0);
    EXPECT_LE(static_cast<size_t>(first), TcpStream::kReceiveBufferLimit);
    std::string got(reinterpret_cast<char*>(all.data()), static_cast<size_t>(first));
    // Reading makes room again, and the rest of the text must follow without a gap.
    got += readAtLeast(sent.size() - got.size());
    EXPECT_EQ(got, sent);
}

class TcpStreamTlsTest : public TcpStreamTest {
protected:
    void SetUp() override {
        TcpStreamTest::SetUp();
        certificate = test::makeTestCertificate(dataRoot());
    }
    // Serves both ends: the server identifies itself with it, and the client trusts its file.
    test::TestCertificate certificate;
};

TEST_F(TcpStreamTlsTest, UpgradesInBandAndTalksThroughTls) {
    // The server's half of the script: a plain greeting, the agreed line, the handshake, then one
    // answer through TLS.
    test::LoopbackServer server([&](test::ServerConnection& c) {
        c.write("plain\n");
        std::string line;
        if (!c.readUntil('\n', line) || line != "starttls\n" || !c.startTls(certificate)) return;
        if (c.readUntil('\n', line)) c.write("secret " + line);
    });
    open(server.port());
    ASSERT_TRUE(waitFor(Event::OpenCompleted));
    // The greeting must be read out completely first, since startTls refuses while plain bytes
    // wait.
    EXPECT_EQ(readAtLeast(6), "plain\n");
    writeAll("starttls\n");

    TlsSettings settings;
    settings.trustedCertificatesFile = certificate.certificateFile;
    NetError error;
    // CanAcceptBytes may already be logged from the plain connection; left there, it would end the
    // wait below before the handshake was done.
    events.clear();
    ASSERT_TRUE(stream->startTls(settings, &error)) << error.toString();
    ASSERT_TRUE(waitFor(Event::CanAcceptBytes));
    EXPECT_TRUE(stream->isSecure());
    writeAll("hi\n");
    EXPECT_EQ(readAtLeast(10), "secret hi\n");
    EXPECT_FALSE(saw(Event::ErrorOccurred)) << stream->error()->toString();
}

TEST_F(TcpStreamTlsTest, RefusesServersItCannotAuthenticate) {
    const test::TestCertificate stranger = test::makeTestCertificate(dataRoot(), "stranger");
    const test::TestCertificate otherName = test::makeTestCertificate(dataRoot(), "other", {"other.example"});
    // Each case breaks one check. The first certificate is not in the trusted file; the second is,
    // but it names other.example while the stream connects to 127.0.0.1.
    struct Case {
        const char* name;
        const test::TestCertificate* served;
        const char* reason;
    } cases[] = {
        {"untrusted root", &stranger, "certificate verify failed"},
        {"name mismatch", &otherName, "certificate verify failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackServer server([](test::ServerConnection&) {}, c.served);
        // Without this the first case's ErrorOccurred would satisfy the second case's wait.
        events.clear();
        open(server.port());
        ASSERT_TRUE(waitFor(Event::OpenCompleted));
        TlsSettings settings;
        // Only the test's own "server" certificate (and the other's, for the name case) is trusted.
        settings.trustedCertificatesFile = c.served == &otherName ? otherName.certificateFile : certificate.certificateFile;
        NetError error;
        // Starting succeeds even here; the refusal comes out of the handshake, as an event.
        ASSERT_TRUE(stream->startTls(settings, &error));
        ASSERT_TRUE(waitFor(Event::ErrorOccurred));
        EXPECT_FALSE(stream->isSecure());
        EXPECT_EQ(stream->error()->domain, "kCFStreamErrorDomainSSL");
        EXPECT_NE(stream->error()->description.find(c.reason), std::string::npos) << stream->error()->description;
        stream->close();
    }
}

TEST_F(TcpStreamTlsTest, RefusesToStartWhilePlainBytesAreWaiting) {
    test::LoopbackServer server([](test::ServerConnection& c) {
        c.write("injected");
        // Keeps the connection up, so the refusal below comes from the waiting bytes and not from
        // an ended stream.
        c.waitForClose();
    });
    open(server.port());
    ASSERT_TRUE(waitFor(Event::HasBytesAvailable));
    NetError error;
    // Bytes received in the clear could otherwise be read later as if they had come through TLS.
    EXPECT_FALSE(stream->startTls(TlsSettings{}, &error));
    EXPECT_NE(error.description.find("before the TLS handshake"), std::string::npos);
    stream->close();
}

}  // namespace
}  // namespace gw
