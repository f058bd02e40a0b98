// The run-loop socket against a loopback server on its own thread: reads of every kind, writes,
// in-band TLS in queue order, time-outs on the virtual clock and the ways a connection ends.

#include "sdk/presence/GWAsyncSocket.h"
#include "sdk/presence/GWAsyncSocketException.h"
#include "sdk/presence/GWInternalInconsistencyException.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tests/sdk/presence/SocketRecorder.h"
#include "tests/support/LoadedMachine.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificate.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

using Lines = std::vector<std::string>;
using test::ServerConnection;

// Takes the characters as they are, with no zero added at the end.
std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Lets the server thread wait for the test's go-ahead (never longer than the tests' real-time bound).
class Gate {
public:
    // Openings add up and are never taken back, so one that comes before the matching wait is not
    // lost.
    void open() {
        std::lock_guard lock(m_);
        ++opened_;
        cv_.notify_all();
    }
    // Passes once the gate has been opened at least `count` times in total. False means the
    // real-time bound ran out, and a handler should then give up instead of going on.
    bool wait(int count) {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::duration<double>(test::kRealTimeBound), [&] { return opened_ >= count; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int opened_ = 0;
};

// The socket holds a plain pointer to its recorder, so `recorder` is declared first: it exists
// before the socket does and is destroyed after it.
class GWAsyncSocketTest : public test::PlatformTest {
protected:
    void TearDown() override {
        // The delegate goes first, so the disconnect below reports to nobody. That matters where a
        // test installed a delegate of its own, which is already gone by now.
        socket->setDelegate(nullptr);
        socket->disconnect();
        socket.reset();
        test::PlatformTest::TearDown();
    }

    // Only starts the connection; success or refusal arrives later through the run loop. A failed
    // ASSERT in here leaves this helper but not the test that called it.
    void connect(uint16_t port) {
        NetError error;
        ASSERT_TRUE(socket->connectToHost("127.0.0.1", port, &error)) << error.toString();
    }
    void connectAndWait(uint16_t port) {
        connect(port);
        ASSERT_TRUE(loop().runUntil([&] { return recorder.connected; }));
    }
    // A disconnect ends the wait too, so a broken case does not sit out the full bound. True
    // therefore does not prove that `count` lines came, and callers still compare the log.
    bool waitForLines(size_t count) {
        return loop().runUntil([&] { return recorder.log.size() >= count || recorder.disconnected; });
    }
    // The log must already hold at least `first` lines. Tests pass 1 to leave out the "connect"
    // line.
    Lines after(size_t first) const { return Lines(recorder.log.begin() + static_cast<std::ptrdiff_t>(first), recorder.log.end()); }

    test::SocketRecorder recorder;
    Ref<GWAsyncSocket> socket = make<GWAsyncSocket>(&recorder);
};

TEST_F(GWAsyncSocketTest, ReadsToLengthTerminatorOrWhateverIsThere) {
    struct Case {
        const char* name;
        std::string sent;
        std::function<void(GWAsyncSocket&)> queue;
        Lines expected;  // after "connect"
    } cases[] = {
        {"terminator with the next message behind it", std::string("one\0two\0", 8),
         [](GWAsyncSocket& s) {
             // Both reads are queued at once, and the server sends both messages in one write, so
             // the first read must stop at its zero and leave "two" for the second. The terminator
             // is part of what is delivered: "read 1 " is 7 characters and "one\0" another 4,
             // which gives the 11 in the expected line.
             s.readDataToData(GWAsyncSocket::ZeroData(), -1, 1);
             s.readDataToData(GWAsyncSocket::ZeroData(), -1, 2);
         },
         {std::string("read 1 one\0", 11), std::string("read 2 two\0", 11)}},
        {"two-byte terminator", "a\r\nbc\r\n",
         [](GWAsyncSocket& s) {
             s.readDataToData(GWAsyncSocket::CRLFData(), -1, 1);
             s.readDataToData(GWAsyncSocket::CRLFData(), -1, 2);
         },
         {"read 1 a\r\n", "read 2 bc\r\n"}},
        {"terminator beyond the first read-ahead piece", std::string(600, 'x') + "\n",
         [](GWAsyncSocket& s) { s.readDataToData(GWAsyncSocket::LFData(), -1, 1); },
         {"read 1 " + std::string(600, 'x') + "\n"}},
        {"length, then whatever is left", "hello world",
         [](GWAsyncSocket& s) {
             // The fixed length takes "hello" and nothing more. The open-ended read then gets the
             // remaining 6 bytes, with the space in front.
             s.readDataToLength(5, -1, 1);
             s.readData(-1, 2);
         },
         {"read 1 hello", "read 2  world"}},
        {"maximum reached before the terminator", "0123456789",
         [](GWAsyncSocket& s) { s.readDataToData(GWAsyncSocket::ZeroData(), -1, 8, 1); },
         {"partial 1 8", "error GWAsyncSocketErrorDomain 3", "disconnect"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning in place empties the log and the flags of the case before, while the address
        // the socket knows as its delegate stays the same.
        recorder = test::SocketRecorder();
        test::LoopbackServer server([&](ServerConnection& conn) {
            conn.write(c.sent);
            conn.waitForClose();
        });
        connectAndWait(server.port());
        c.queue(*socket);
        // One more than expected, for the "connect" line. In the last case 8 of the 10 bytes may
        // be taken and no zero is among them, so the read reports 8 bytes and the connection
        // closes with error 3.
        ASSERT_TRUE(waitForLines(1 + c.expected.size()));
        EXPECT_EQ(after(1), c.expected);
        // Releases the server's handler, which waits for the close, and frees the socket for the
        // next case: connecting while still connected is misuse.
        socket->disconnect();
    }
    // The maxed-out read handed its bytes, and those behind them, to the delegate before closing.
    ASSERT_TRUE(recorder.unread);
    EXPECT_EQ(test::SocketRecorder::text(*recorder.unread), "0123456789");
}

TEST_F(GWAsyncSocketTest, TerminatorSplitAcrossPacketsIsFoundWhole) {
    Gate gate;
    test::LoopbackServer server([&](ServerConnection& conn) {
        // The second and third pieces split a CRLF between them, so the socket has to match "\r"
        // from one packet with "\n" from the next.
        const char* pieces[] = {"ab", "c\r", "\ndef\r\n"};
        for (int i = 0; i < 3; ++i) {
            if (!gate.wait(i + 1)) return;
            conn.write(pieces[i]);
        }
        conn.waitForClose();
    });
    connectAndWait(server.port());
    socket->readDataToData(GWAsyncSocket::CRLFData(), -1, 1);
    socket->readDataToData(GWAsyncSocket::CRLFData(), -1, 2);
    // Each piece is released only after the one before has been reported, which keeps the packets
    // from merging. Round 0 waits for 2 lines, "connect" and the first partial, and round 1 for 3.
    for (size_t i = 0; i < 3; ++i) {
        gate.open();
        ASSERT_TRUE(waitForLines(2 + i));
    }
    ASSERT_TRUE(waitForLines(5));
    // A partial line counts the new bytes, not the total: "ab" gives 2 and "c\r" gives 2 again.
    // The third piece completes both reads, so it causes no partial line.
    EXPECT_EQ(after(1), (Lines{"partial 1 2", "partial 1 2", "read 1 abc\r\n", "read 2 def\r\n"}));
    socket->disconnect();  // lets the server's handler end
}

TEST_F(GWAsyncSocketTest, WritesLargeDataWholeAndInOrder) {
    std::string big;
    // Running numbers instead of one repeated letter, so a lost, doubled or swapped block changes
    // the text.
    for (int i = 0; big.size() < 300000; ++i) big += std::to_string(i) + ";";
    std::string received;
    test::LoopbackServer server([&](ServerConnection& conn) {
        // Answers only after both writes have arrived in full. The answer also tells the test that
        // `received` is complete and can be read.
        if (conn.readExactly(big.size() + 2, received)) conn.write("ok");
    });
    connectAndWait(server.port());
    socket->writeData(bytes(big), -1, 7);
    socket->writeData(bytes("!!"), -1, 8);
    socket->readDataToLength(2, -1, 9);
    ASSERT_TRUE(waitForLines(4));
    // The server closes once it has answered; its end may already be heard in the same turn of the loop.
    Lines heard = after(1);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(Lines(heard.begin(), heard.begin() + 3), (Lines{"write 7", "write 8", "read 9 ok"}));
    const Lines closing{"end", "disconnect"};
    // What follows the three fixed lines may be nothing, "end", or "end" and "disconnect". This
    // check must come before std::equal, which would otherwise run past `closing`.
    ASSERT_LE(heard.size() - 3, closing.size());
    EXPECT_TRUE(std::equal(heard.begin() + 3, heard.end(), closing.begin()));
    EXPECT_EQ(received, big + "!!");
    // With no write under way there is no progress to report, and the result is NaN, not 0 or 1.
    EXPECT_TRUE(std::isnan(socket->progressOfWrite(nullptr, nullptr, nullptr)));
}

TEST_F(GWAsyncSocketTest, ReadTimeOutAsksTheDelegateAndKeepsTheBytes) {
    test::LoopbackServer server([](ServerConnection& conn) {
        conn.write("par");
        conn.waitForClose();
    });
    connectAndWait(server.port());
    // The recorder's answers to time-outs, used one after another. The first time-out gets 3 more
    // seconds; the second finds no answer left, and the read fails.
    recorder.extensions = {3.0};
    socket->readDataToData(GWAsyncSocket::LFData(), 5.0, 4);
    ASSERT_TRUE(waitForLines(2));  // the partial read

    // The virtual clock in steps: 4.9 is short of 5, 5.1 is past it and moves the limit to 8, 7.9
    // is still short of that, and 8.2 ends the read.
    loop().advance(4.9);
    EXPECT_EQ(recorder.log.size(), 2u);
    loop().advance(0.2);  // first time-out: extended by 3 s
    EXPECT_EQ(recorder.log.back(), "read timeout 4 after 5s, 3 bytes");
    loop().advance(2.8);
    EXPECT_FALSE(recorder.disconnected);
    loop().advance(0.3);
    EXPECT_EQ(after(1), (Lines{"partial 4 3", "read timeout 4 after 5s, 3 bytes", "read timeout 4 after 8s, 3 bytes",
                               "error GWAsyncSocketErrorDomain 4", "disconnect"}));
    // The bytes collected for the failed read are not lost: the delegate can still fetch them when
    // the connection ends.
    ASSERT_TRUE(recorder.unread);
    EXPECT_EQ(test::SocketRecorder::text(*recorder.unread), "par");
}

// Moved to another run loop, the socket works only there: the read queued before the move times out
// there with the time it had left and then completes there, and a write queued after goes out from
// there. Only the socket's own loop may move it.
TEST_F(GWAsyncSocketTest, MovedToAnotherRunLoopItWorksOnlyThere) {
    // `gate` holds back the server's message until the clock checks are done. `got` tells the test
    // that the server thread has finished with `received`.
    Gate gate, got;
    std::string received;
    test::LoopbackServer server([&](ServerConnection& conn) {
        if (!gate.wait(1)) return;
        conn.write(std::string("one\0", 4));
        conn.readExactly(4, received);
        got.open();
        conn.waitForClose();
    });
    connectAndWait(server.port());
    EXPECT_EQ(socket->runLoopModes(), Lines{GWAsyncSocket::kDefaultRunLoopMode});
    // An empty list of modes and a null run loop are refused, while moving to the loop the socket
    // is already on succeeds.
    EXPECT_FALSE(socket->setRunLoopModes({}));
    EXPECT_TRUE(socket->setRunLoopModes({"kCFRunLoopCommonModes"}));
    EXPECT_FALSE(socket->moveToRunLoop(nullptr));
    EXPECT_TRUE(socket->moveToRunLoop(&loop()));
    recorder.extensions = {20.0};
    socket->readDataToData(GWAsyncSocket::ZeroData(), 10.0, 1);
    // Uses up 4 of the 10 seconds on the old loop, so 6 must be left after the move.
    loop().advance(4);

    // This loop ends with the test body, before TearDown, so the socket is disconnected further
    // down while the loop still exists.
    RunLoop other(RunLoop::ClockKind::Virtual);
    ASSERT_TRUE(socket->moveToRunLoop(&other));
    EXPECT_EQ(socket->runLoop(), &other);
    loop().advance(100);
    EXPECT_EQ(recorder.log, Lines{"connect 127.0.0.1"}) << "nothing happens on the old loop";
    // 4 + 5.9 = 9.9 seconds, just short of the limit; the next 0.2 crosses it. The 100 seconds on
    // the old loop count for nothing. The extension of 20 seconds then keeps the read open for the
    // server's message.
    other.advance(5.9);
    EXPECT_EQ(recorder.log.size(), 1u);
    other.advance(0.2);
    EXPECT_EQ(recorder.log.back(), "read timeout 1 after 10s, 0 bytes");

    gate.open();
    ASSERT_TRUE(other.runUntil([&] { return recorder.log.size() >= 3; }));
    EXPECT_EQ(recorder.log.back(), std::string("read 1 one\0", 11));
    socket->writeData(bytes("two!"), -1, 2);
    ASSERT_TRUE(other.runUntil([&] { return recorder.log.size() >= 4; }));
    EXPECT_EQ(recorder.log.back(), "write 2");
    // The "write 2" line says that the bytes left this side, not that the server has read them, so
    // the test waits before it looks at `received`.
    ASSERT_TRUE(got.wait(1));
    EXPECT_EQ(received, "two!");
    socket->disconnect();
    EXPECT_EQ(recorder.log.back(), "disconnect");
}

// Moved while it is still connecting: the connection and the bytes read after it arrive on the new loop.
TEST_F(GWAsyncSocketTest, MovedWhileConnectingItConnectsOnTheNewLoop) {
    test::LoopbackServer server([](ServerConnection& conn) {
        conn.write("hi\n");
        conn.waitForClose();
    });
    connect(server.port());
    // Queued before there is a connection; the read waits and is served once the socket has
    // connected.
    socket->readDataToData(GWAsyncSocket::LFData(), 5.0, 1);
    RunLoop other(RunLoop::ClockKind::Virtual);
    ASSERT_TRUE(socket->moveToRunLoop(&other));
    // Runs the old loop for ten short slices of real time with a condition that never holds, so an
    // event still bound to it would have the chance to show up in the log.
    for (int i = 0; i < 10; ++i) loop().runUntil([] { return false; }, 0.005);
    EXPECT_TRUE(recorder.log.empty());
    ASSERT_TRUE(other.runUntil([&] { return recorder.log.size() >= 2; }));
    EXPECT_EQ(recorder.log, (Lines{"connect 127.0.0.1", "read 1 hi\n"}));
    socket->disconnect();
}

TEST_F(GWAsyncSocketTest, NegativeTimeOutNeverFires) {
    test::LoopbackServer server([](ServerConnection& conn) { conn.waitForClose(); });
    connectAndWait(server.port());
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 1);
    loop().runUntilIdle();
    // No timer exists at all, so the large step of the clock below has nothing to fire.
    EXPECT_EQ(loop().timerCount(), 0u);
    loop().advance(1e6);
    EXPECT_TRUE(socket->isConnected());
    EXPECT_EQ(recorder.log.size(), 1u);
    socket->disconnect();  // lets the server's handler end
}

TEST_F(GWAsyncSocketTest, StalledWriteTimesOut) {
    Gate gate;
    test::LoopbackServer server([&](ServerConnection&) {
        gate.wait(1);  // reads nothing until the test is done
    });
    connectAndWait(server.port());
    // 32 MiB is far more than the connection's buffers take while the server reads nothing, so the
    // write starts but cannot finish.
    socket->writeData(std::vector<uint8_t>(32 * 1024 * 1024, 'w'), 5.0, 6);
    // Gives the socket real time to fill those buffers. The virtual clock must stay short of 5
    // seconds until the progress has been checked.
    for (int i = 0; i < 20; ++i) loop().runUntil([] { return false; }, 0.005);
    size_t done = 0, total = 0;
    socket->progressOfWrite(nullptr, &done, &total);
    // Some bytes went out but not all of them: the write is stalled, neither unstarted nor
    // complete.
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, total);
    loop().advance(5.1);
    EXPECT_EQ(after(1), (Lines{"write timeout 6 after 5s", "error GWAsyncSocketErrorDomain 5", "disconnect"}));
    // Lets the handler return now instead of when its wait runs out.
    gate.open();
}

TEST_F(GWAsyncSocketTest, ConnectTimesOutWhenTheHandshakeNeverCompletes) {
    // A listener whose accept queue is full drops further connection requests, so a connect to it
    // stays pending without leaving the machine.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname below tells which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    // Nothing ever accepts these connections, so they occupy the queue. They are non-blocking
    // because one that finds the queue full stays pending and would otherwise hold up the test.
    for (int i = 0; i < 2; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // Real time for the fillers to reach the queue before the socket under test tries.
    loop().runUntil([] { return false; }, 0.05);

    NetError error;
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", ntohs(addr.sin_port), 2.0, &error));
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_TRUE(recorder.log.empty());
    loop().advance(2.0);
    // Error 2 with no "connect" line before it: the connection was never made, yet the delegate
    // still hears "disconnect".
    EXPECT_EQ(recorder.log, (Lines{"error GWAsyncSocketErrorDomain 2", "disconnect"}));
    for (int fd : fillers) ::close(fd);
    ::close(listener);
}

TEST_F(GWAsyncSocketTest, PeerClosingMidReadEndsWithoutErrorAndKeepsTheBytes) {
    Gate gate;
    test::LoopbackServer server([&](ServerConnection& conn) {
        // The handler returns right after the write, which closes the connection in the middle of
        // the frame the client waits for.
        if (gate.wait(1)) conn.write("partial frame");
    });
    connectAndWait(server.port());
    socket->readDataToData(GWAsyncSocket::ZeroData(), -1, 1);
    gate.open();
    ASSERT_TRUE(loop().runUntil([&] { return recorder.disconnected; }));
    // "partial frame" has 13 bytes. A close by the peer is reported as "end" with no error line,
    // even though a read was still open.
    EXPECT_EQ(after(1), (Lines{"partial 1 13", "end", "disconnect"}));
    ASSERT_TRUE(recorder.unread);
    EXPECT_EQ(test::SocketRecorder::text(*recorder.unread), "partial frame");
    EXPECT_FALSE(socket->isConnected());
}

TEST_F(GWAsyncSocketTest, MessagesArrivingWithTheCloseAreAllDelivered) {
    // The delegate queues each next read from its read callback, as a frame reader does; the end of
    // the stream is noticed before those deferred reads would run.
    struct Chain : test::SocketRecorder {
        // Records the line first and then queues the next read with the following tag, so there is
        // never more than one read waiting.
        void onSocketDidReadData(GWAsyncSocket& s, const std::vector<uint8_t>& data, long tag) override {
            test::SocketRecorder::onSocketDidReadData(s, data, tag);
            s.readDataToData(GWAsyncSocket::LFData(), -1, tag + 1);
        }
    } chain;
    socket->setDelegate(&chain);
    Gate gate;
    test::LoopbackServer server([&](ServerConnection& conn) {
        // Three whole lines and a fragment go out together, and the close follows at once because
        // the handler ends here.
        if (gate.wait(1)) conn.write("one\ntwo\nthree\nhalf");
    });
    NetError error;
    // Connects by hand, since connectAndWait watches `recorder`, which is not the delegate in this
    // test.
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", server.port(), &error));
    ASSERT_TRUE(loop().runUntil([&] { return chain.connected; }));
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 1);
    gate.open();
    ASSERT_TRUE(loop().runUntil([&] { return chain.disconnected; }));
    // All three lines come before "end". The fourth read finds just the 4 bytes of "half", which
    // stay available as unread data.
    EXPECT_EQ(Lines(chain.log.begin() + 1, chain.log.end()),
              (Lines{"read 1 one\n", "read 2 two\n", "read 3 three\n", "partial 4 4", "end", "disconnect"}));
    ASSERT_TRUE(chain.unread);
    EXPECT_EQ(test::SocketRecorder::text(*chain.unread), "half");
}

TEST_F(GWAsyncSocketTest, RefusedConnectionReportsThePosixError) {
    // The start itself succeeds; the refusal is heard only once the loop runs. The expected code
    // is taken from the system's header because its number differs between platforms.
    connect(test::closedLoopbackPort());
    ASSERT_TRUE(loop().runUntil([&] { return recorder.disconnected; }));
    EXPECT_EQ(recorder.log, (Lines{"error NSPOSIXErrorDomain " + std::to_string(ECONNREFUSED), "disconnect"}));
}

TEST_F(GWAsyncSocketTest, DisconnectAfterWritingFinishesTheWritesAndRefusesNewWork) {
    std::string received;
    test::LoopbackServer server([&](ServerConnection& conn) {
        conn.readExactly(9, received);
        conn.waitForClose();
    });
    connectAndWait(server.port());
    socket->writeData(bytes("one"), -1, 1);
    socket->writeData(bytes("two"), -1, 2);
    socket->writeData(bytes("six"), -1, 3);
    // Marks the end of the queue: the three writes before it are still sent, while the write and
    // the read after it are dropped without a line in the log.
    socket->disconnectAfterWriting();
    socket->writeData(bytes("late"), -1, 4);
    socket->readData(-1, 5);
    ASSERT_TRUE(loop().runUntil([&] { return recorder.disconnected; }));
    EXPECT_EQ(after(1), (Lines{"write 1", "write 2", "write 3", "disconnect"}));
    // `received` belongs to the server thread until its handler has ended, so the test waits for
    // that before reading it.
    ASSERT_TRUE(loop().runUntil([&] { return server.connectionsHandled() == 1; }));
    EXPECT_EQ(received, "onetwosix");
}

TEST_F(GWAsyncSocketTest, ListensAndTalksToItselfOnOneRunLoop) {
    // The listener's delegate keeps each accepted socket and answers it with a line of its own.
    struct Listener : test::SocketRecorder {
        // Holds a reference to each accepted socket, so the connection outlives the callback that
        // delivered it.
        std::vector<Ref<GWAsyncSocket>> accepted;
        void onSocketDidAcceptNewSocket(GWAsyncSocket&, const Ref<GWAsyncSocket>& s) override {
            log.push_back("accept");
            accepted.push_back(s);
        }
        void onSocketDidConnectToHost(GWAsyncSocket& s, const std::string& host, uint16_t port) override {
            test::SocketRecorder::onSocketDidConnectToHost(s, host, port);
            s.readDataToData(GWAsyncSocket::LFData(), -1, 10);
            s.writeData(bytes("welcome\n"), -1, 11);
        }
    } listener;
    Ref<GWAsyncSocket> server = make<GWAsyncSocket>(&listener);
    // Two modes instead of the default one, so the check below can tell that an accepted socket
    // takes them over from its listener.
    const std::vector<std::string> modes{GWAsyncSocket::kDefaultRunLoopMode, "GWListenerMode"};
    ASSERT_TRUE(server->setRunLoopModes(modes));
    NetError error;
    ASSERT_TRUE(server->acceptOnAddress("127.0.0.1", 0, &error)) << error.toString();
    ASSERT_NE(server->localPort(), 0);
    EXPECT_EQ(server->localHost(), "127.0.0.1");
    try {
        // Both the return value and `error` are beside the point here: a second accept is misuse
        // and raises an exception.
        server->acceptOnPort(0, &error);
        ADD_FAILURE() << "accepting twice is misuse";
    } catch (const GWAsyncSocketException& misuse) {
        EXPECT_STREQ(misuse.name(), "GWAsyncSocketException");
        EXPECT_STREQ(misuse.what(), "Attempting to accept while connected or accepting connections. Disconnect first.");
    }

    SocketAddress address;
    auto* in = reinterpret_cast<sockaddr_in*>(&address.storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(server->localPort());
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.length = sizeof(sockaddr_in);
    ASSERT_TRUE(socket->connectToAddress(address, &error)) << error.toString();
    socket->writeData(bytes("hello\n"), -1, 1);
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 2);
    // Client, listener and accepted socket share this one loop, so both logs have to fill up
    // within the same run.
    ASSERT_TRUE(loop().runUntil([&] { return recorder.log.size() >= 3 && listener.log.size() >= 4; }));
    EXPECT_EQ(recorder.log, (Lines{"connect 127.0.0.1", "write 1", "read 2 welcome\n"}));
    // The accepted socket reports to the listener's delegate, which is why its "connect", write
    // and read stand behind "accept" in the same log.
    EXPECT_EQ(listener.log, (Lines{"accept", "connect 127.0.0.1", "write 11", "read 10 hello\n"}));
    ASSERT_EQ(listener.accepted.size(), 1u);
    EXPECT_EQ(listener.accepted[0]->connectedPort(), socket->localPort());
    EXPECT_EQ(listener.accepted[0]->runLoopModes(), modes);
    EXPECT_EQ(listener.accepted[0]->delegate(), &listener);

    socket->disconnect();
    ASSERT_TRUE(loop().runUntil([&] { return listener.disconnected; }));
    EXPECT_EQ(listener.log.back(), "disconnect");
    // The accepted socket is owned by its own delegate and ends while that delegate is being
    // destroyed, so it must not call back any more.
    listener.accepted[0]->setDelegate(nullptr);
    server->setDelegate(nullptr);
    server->disconnect();
}

// An address without numeric text raises an error the caller can catch; the process goes on.
TEST_F(GWAsyncSocketTest, AnAddressThatCannotBePrintedRaisesACatchableError) {
    // Just a family and a length that covers only the family field: AF_UNIX has no numeric host to
    // print.
    SocketAddress local;
    local.storage.ss_family = AF_UNIX;
    local.length = sizeof(sa_family_t);
    try {
        GWAsyncSocket::hostText(local);
        ADD_FAILURE() << "an address of no IP family has no text";
    } catch (const GWInternalInconsistencyException& e) {
        EXPECT_STREQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_STREQ(e.what(), "Cannot convert address to string.");
    }
}

TEST_F(GWAsyncSocketTest, MisuseIsRefusedAndAnUnstartedSocketStaysSilent) {
    NetError error;
    // Made without a delegate, which both connecting and accepting require.
    Ref<GWAsyncSocket> orphan = make<GWAsyncSocket>();
    // Misuse raises GWAsyncSocketException with the reason.
    auto misuse = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const GWAsyncSocketException& e) {
            return std::string(e.what());
        }
        return std::string("nothing raised");
    };
    EXPECT_EQ(misuse([&] { orphan->connectToHost("127.0.0.1", 1, &error); }),
              "Attempting to connect without a delegate. Set a delegate first.");
    EXPECT_EQ(misuse([&] { orphan->acceptOnPort(0, &error); }),
              "Attempting to accept without a delegate. Set a delegate first.");

    // The delegate turns the connection down before it starts. The caller learns this from the
    // return value and the error, while the log stays empty, even after the disconnect.
    recorder.allowConnect = false;
    EXPECT_FALSE(socket->connectToHost("127.0.0.1", test::closedLoopbackPort(), &error));
    EXPECT_EQ(error.domain, "GWAsyncSocketErrorDomain");
    EXPECT_EQ(error.code, 1);
    EXPECT_EQ(error.description, "Connection canceled");
    socket->disconnect();
    loop().runUntilIdle();
    EXPECT_TRUE(recorder.log.empty());

    recorder.allowConnect = true;
    test::LoopbackServer server([](ServerConnection& conn) { conn.waitForClose(); });
    // Does not wait for the connection: a socket that is still connecting already counts as
    // started and refuses a second attempt.
    connect(server.port());
    EXPECT_EQ(misuse([&] { socket->connectToHost("127.0.0.1", server.port(), &error); }),
              "Attempting to connect while connected or accepting connections. Disconnect first.");
    socket->disconnect();  // the server's connection waits for the close
    loop().runUntilIdle();
}

// A socket that ends while started tells its delegate it disconnected, as a close does; one that
// never started ends in silence.
TEST_F(GWAsyncSocketTest, ASocketEndingWhileStartedTellsItsDelegate) {
    test::SocketRecorder idle;
    // The only reference is dropped at once, before any connection was tried.
    make<GWAsyncSocket>(&idle).reset();
    EXPECT_TRUE(idle.log.empty());

    test::LoopbackServer server([](ServerConnection& conn) { conn.waitForClose(); });
    test::SocketRecorder heard;
    Ref<GWAsyncSocket> ending = make<GWAsyncSocket>(&heard);
    NetError error;
    ASSERT_TRUE(ending->connectToHost("127.0.0.1", server.port(), &error)) << error.toString();
    ASSERT_TRUE(loop().runUntil([&] { return heard.connected; }));
    // Drops the last reference. The "disconnect" line is there without another turn of the run
    // loop, so the socket reports it while it is being destroyed.
    ending.reset();
    EXPECT_EQ(heard.log, (Lines{"connect 127.0.0.1", "disconnect"}));
}

class GWAsyncSocketTlsTest : public GWAsyncSocketTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the certificate is placed under the test's data
        // directory.
        GWAsyncSocketTest::SetUp();
        certificate = test::makeTestCertificate(dataRoot());
        // The server's own certificate serves as the trusted one, so the handshake can succeed
        // without any authority of the system.
        trusting.trustedCertificatesFile = certificate.certificateFile;
    }
    test::TestCertificate certificate;
    TlsSettings trusting;
};

TEST_F(GWAsyncSocketTlsTest, TlsStartsOnlyAfterEverythingQueuedBeforeIt) {
    std::string before, afterTls;
    test::LoopbackServer server([&](ServerConnection& conn) {
        // The server reads the plain line before it answers and starts TLS, so an upgrade that
        // overtook the queued write would leave it without that line.
        if (!conn.readUntil('\n', before)) return;
        conn.write("hello\n");
        if (!conn.startTls(certificate) || !conn.readUntil('\n', afterTls)) return;
        conn.write("secured\n");
        conn.waitForClose();
    });
    connectAndWait(server.port());
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 1);
    socket->writeData(bytes("before\n"), -1, 2);
    socket->startTLS(trusting);
    socket->writeData(bytes("after\n"), -1, 3);
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 4);
    ASSERT_TRUE(waitForLines(6));
    // "write 2" precedes "read 1" because the server answers only after the plain line has come.
    // "secure" waits for both, and the later write and read wait for "secure".
    EXPECT_EQ(after(1), (Lines{"write 2", "read 1 hello\n", "secure", "write 3", "read 4 secured\n"}));
    EXPECT_EQ(before, "before\n");
    EXPECT_EQ(afterTls, "after\n");
    socket->disconnect();  // lets the server's handler end
}

TEST_F(GWAsyncSocketTlsTest, UntrustedServerClosesWithTheTlsError) {
    const test::TestCertificate stranger = test::makeTestCertificate(dataRoot(), "stranger");
    // Passing a certificate here makes the server speak TLS with it, and it is not the one
    // `trusting` names.
    test::LoopbackServer server([](ServerConnection&) {}, &stranger);
    connectAndWait(server.port());
    socket->startTLS(trusting);
    socket->writeData(bytes("password\n"), -1, 1);
    ASSERT_TRUE(loop().runUntil([&] { return recorder.disconnected; }));
    // Exactly "connect", the error and "disconnect": there is no "secure", and the queued write is
    // never reported as done.
    ASSERT_EQ(recorder.log.size(), 3u);
    // A search pinned to position 0 is a prefix test, so the error's domain is fixed but its code
    // is left open.
    EXPECT_EQ(recorder.log[1].rfind("error kCFStreamErrorDomainSSL", 0), 0u) << recorder.log[1];
    EXPECT_EQ(recorder.log[2], "disconnect");
}

TEST_F(GWAsyncSocketTlsTest, PlainBytesWaitingRefuseTheUpgradeButKeepTheConnection) {
    test::LoopbackServer server([](ServerConnection& conn) {
        // One write, so "forged" arrives in plain text right behind the line that the first read
        // takes.
        conn.write("hi\nforged");
        conn.waitForClose();
    });
    connectAndWait(server.port());
    socket->readDataToData(GWAsyncSocket::LFData(), -1, 1);
    socket->startTLS(trusting);
    ASSERT_TRUE(waitForLines(3));
    // The leftover bytes came before any handshake and must not be mistaken for secured data, so
    // the upgrade is refused. That costs neither an error nor the connection.
    EXPECT_EQ(after(1), (Lines{"read 1 hi\n", "not secure"}));
    EXPECT_TRUE(socket->isConnected());
    socket->disconnect();  // lets the server's handler end
}

}  // namespace
}  // namespace gw
