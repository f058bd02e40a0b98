// URL loading against a loopback server that misbehaves: a table of servers, each with the error both
// forms of a request must give, within the request's time-outs and without holding more than a bounded
// amount of the reply. The asynchronous form runs on the virtual clock; the synchronous one on the
// real clock, where the servers that only a time-out ends meet time-outs of a fraction of a second.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http/URLConnection.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace gw {
namespace {

constexpr size_t kBodyLimit = 1u << 20;  // what a client here accepts of a body
// What libcurl reads from a socket in one step (a hundred reads of 16 KiB at most), which the
// connection hands to its delegate at once.
constexpr size_t kMaxDelivery = 2u << 20;

// When a trickling server sends its next byte: each time the test allows it (virtual clock), or every
// 20 ms (real clock, for the synchronous form, whose caller is blocked meanwhile).
class Pacer {
public:
    explicit Pacer(bool realTime) : realTime_(realTime) {}
    // Server side: waits for the next turn; false when the test is over.
    bool next() {
        if (realTime_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return !stopped_;
        }
        std::unique_lock lock(mutex_);
        const bool turn = changed_.wait_for(lock, std::chrono::minutes(1), [&] { return allowed_ > 0 || stopped_; });
        if (!turn || stopped_) return false;
        --allowed_;
        return true;
    }
    void allow() {
        std::lock_guard lock(mutex_);
        ++allowed_;
        changed_.notify_all();
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    // The server has read the request; body bytes it has sent so far.
    std::atomic<bool> requestRead{false};
    std::atomic<size_t> bodySent{0};

private:
    const bool realTime_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int allowed_ = 0;
    bool stopped_ = false;
};

struct Misbehaviour {
    const char* name;
    // Runs on the server's thread after the request has been read.
    std::function<void(test::ServerConnection&, Pacer&)> serve;
    URLError::Code error;
    enum Ending { ByItself, ByTimeOut, ByTimeOutWhileTrickling } ending;  // what ends the request
};

void PrintTo(const Misbehaviour& m, std::ostream* out) { *out << m.name; }

const std::string kHead100k = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n";

const Misbehaviour kServers[] = {
    {"Trickle",  // one byte at a time, each soon enough to reset the time-out without progress
     [](test::ServerConnection& c, Pacer& p) {
         if (!c.write(kHead100k)) return;
         while (p.next() && c.write("x")) ++p.bodySent;
     },
     URLError::TimedOut, Misbehaviour::ByTimeOutWhileTrickling},
    {"NeverAnswers", [](test::ServerConnection& c, Pacer&) { c.waitForClose(); }, URLError::TimedOut, Misbehaviour::ByTimeOut},
    {"StallsMidBody",
     [](test::ServerConnection& c, Pacer& p) {
         if (c.write(kHead100k + std::string(10, 'x'))) p.bodySent = 10;
         c.waitForClose();
     },
     URLError::TimedOut, Misbehaviour::ByTimeOut},
    {"EndlessBody",
     [](test::ServerConnection& c, Pacer&) {
         if (!c.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
         const std::string chunk(64 * 1024, 'b');
         for (size_t sent = 0; sent < (256u << 20) && c.write(chunk); sent += chunk.size()) {}
     },
     URLError::ResponseTooLarge, Misbehaviour::ByItself},
    {"HugeHeaderLine",
     [](test::ServerConnection& c, Pacer&) { c.write("HTTP/1.1 200 OK\r\nX-Big: " + std::string(1 << 20, 'h') + "\r\n\r\n"); },
     URLError::BadServerResponse, Misbehaviour::ByItself},
    {"EndlessHeaderLines",
     [](test::ServerConnection& c, Pacer&) {
         if (!c.write("HTTP/1.1 200 OK\r\n")) return;
         for (int i = 0; i < 100000 && c.write("X-Line: " + std::string(100, 'l') + "\r\n"); ++i) {}
     },
     URLError::BadServerResponse, Misbehaviour::ByItself},
    {"ClosesMidBody",
     [](test::ServerConnection& c, Pacer&) {
         c.write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(10, 'x'));
         c.close();
     },
     URLError::BadServerResponse, Misbehaviour::ByItself},
    {"GarbageStatusLine",
     [](test::ServerConnection& c, Pacer&) {
         c.write("garbage\r\n\r\nmore garbage");
         c.close();
     },
     URLError::BadServerResponse, Misbehaviour::ByItself},
    {"ClosesWithoutAnswer", [](test::ServerConnection& c, Pacer&) { c.close(); }, URLError::BadServerResponse, Misbehaviour::ByItself},
};

// A loopback server that reads one request and then misbehaves as `m` says.
std::unique_ptr<test::LoopbackServer> serve(const Misbehaviour& m, Pacer& pacer) {
    return std::make_unique<test::LoopbackServer>([&m, &pacer](test::ServerConnection& c) {
        std::string line;
        do {
            if (!c.readUntil('\n', line)) return;
        } while (line != "\r\n");
        pacer.requestRead = true;
        m.serve(c, pacer);
    });
}

URLRequest requestTo(const test::LoopbackServer& server, double idle, double total) {
    URLRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    request.timeoutInterval = idle;
    request.totalTimeoutInterval = total;
    return request;
}

// Takes the reply as the product's delegates do, refusing a body beyond kBodyLimit.
struct BoundedReader : Object, URLConnectionDelegate {
    size_t body = 0;
    size_t largestDelivery = 0;
    std::optional<URLError> error;
    bool done = false;
    void connectionDidReceiveData(URLConnection& c, const uint8_t*, size_t n) override {
        body += n;
        largestDelivery = std::max(largestDelivery, n);
        if (body > kBodyLimit) {
            c.cancel();
            error = URLError{URLError::ResponseTooLarge, "reply body too large"};
            done = true;
        }
    }
    void connectionDidFinishLoading(URLConnection&) override { done = true; }
    void connectionDidFail(URLConnection&, const URLError& e) override {
        error = e;
        done = true;
    }
};

class HostileServerTest : public test::PlatformTest, public ::testing::WithParamInterface<Misbehaviour> {};

TEST_P(HostileServerTest, Asynchronous) {
    const Misbehaviour& m = GetParam();
    Pacer pacer(false);
    auto server = serve(m, pacer);
    auto reader = make<BoundedReader>();
    auto connection = URLConnection::create(requestTo(*server, 2.0, 5.0), reader.get(), reader.get());
    ASSERT_TRUE(connection);
    const double start = loop().now();
    if (m.ending == Misbehaviour::ByItself) {
        EXPECT_TRUE(loop().runUntil([&] { return reader->done; }));
    } else {
        // Half a second of the clock between the server's bytes, until the request gives up.
        ASSERT_TRUE(loop().runUntil([&] { return reader->done || pacer.requestRead; }));
        while (!reader->done && loop().now() - start < 60) {
            size_t expected = pacer.bodySent;
            if (m.ending == Misbehaviour::ByTimeOutWhileTrickling) {
                pacer.allow();
                ++expected;
            }
            ASSERT_TRUE(loop().runUntil(
                [&] { return reader->done || (pacer.bodySent >= expected && reader->body >= pacer.bodySent); }));
            if (!reader->done) loop().advance(0.5);
        }
        EXPECT_LE(loop().now() - start, 5.0 + 0.5) << "the overall time-out holds";
        if (m.ending == Misbehaviour::ByTimeOutWhileTrickling) {
            EXPECT_GE(reader->body, 8u) << "bytes kept coming";
        }
    }
    pacer.stop();
    ASSERT_TRUE(reader->error) << "the request succeeded";
    EXPECT_EQ(reader->error->code, m.error) << reader->error->message;
    EXPECT_LE(reader->largestDelivery, kMaxDelivery) << "the connection buffers no more than one read step";
}

TEST_P(HostileServerTest, Synchronous) {
    const Misbehaviour& m = GetParam();
    Pacer pacer(true);
    auto server = serve(m, pacer);
    URLError error;
    // A server that ends the request by itself does so within time-outs no loaded machine reaches (a
    // megabyte of header, say, may take the server's thread longer than a fraction of a second to
    // write); the others are ended by time-outs of a fraction of a second.
    const bool endsByItself = m.ending == Misbehaviour::ByItself;
    const double idle = endsByItself ? 60 : 0.2, total = endsByItself ? 120 : 0.6;
    const auto start = std::chrono::steady_clock::now();
    auto body = URLConnection::sendSynchronousRequest(requestTo(*server, idle, total), nullptr, &error, kBodyLimit);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    pacer.stop();
    EXPECT_FALSE(body) << "the request succeeded";
    EXPECT_EQ(error.code, m.error) << error.message;
    // A bound for a loaded machine: a trickle not cut off would take half an hour.
    if (!endsByItself) {
        EXPECT_LT(took.count(), 30.0) << "the overall time-out holds";
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, HostileServerTest, ::testing::ValuesIn(kServers),
                         [](const ::testing::TestParamInfo<Misbehaviour>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gw
