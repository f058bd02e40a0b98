/*
 * Turns socket callbacks into text, so a test can compare a whole exchange, order included, with a
 * list of expected lines. The flags beside the log let a test wait for a connection or its end
 * without searching the lines. Time-out questions are logged and then answered from one queue that
 * reads and writes share. Being asked whether to connect leaves no line.
 */
#pragma once
// A socket delegate that writes every callback to a log of short lines, for comparing sequences.

#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "sdk/presence/GWAsyncSocket.h"

namespace gw::test {

struct SocketRecorder : GWAsyncSocketDelegate {
    std::vector<std::string> log;
    // Stays unset until that callback runs, which tells "never asked" from "nothing left over".
    std::optional<std::vector<uint8_t>> unread;  // taken inside onSocketWillDisconnectWithError
    std::deque<double> extensions;               // answers to the time-out questions, in turn
    bool allowConnect = true;
    // Not cleared on disconnect: after a full session both this and disconnected are true.
    bool connected = false;
    bool disconnected = false;

    static std::string text(const std::vector<uint8_t>& d) { return std::string(d.begin(), d.end()); }

    bool onSocketWillConnect(GWAsyncSocket&) override { return allowConnect; }
    // The port is left out of the line, so the text is the same whichever port was used.
    void onSocketDidConnectToHost(GWAsyncSocket&, const std::string& host, uint16_t) override {
        connected = true;
        log.push_back("connect " + host);
    }
    void onSocketDidReadData(GWAsyncSocket&, const std::vector<uint8_t>& data, long tag) override {
        log.push_back("read " + std::to_string(tag) + " " + text(data));
    }
    void onSocketDidReadPartialDataOfLength(GWAsyncSocket&, size_t length, long tag) override {
        log.push_back("partial " + std::to_string(tag) + " " + std::to_string(length));
    }
    void onSocketDidWriteDataWithTag(GWAsyncSocket&, long tag) override { log.push_back("write " + std::to_string(tag)); }
    double onSocketShouldTimeoutReadWithTag(GWAsyncSocket&, long tag, double elapsed, size_t done) override {
        // Whole seconds keep small timing differences out of the log: tag 3 after 1.6 s with 5
        // bytes gives "read timeout 3 after 2s, 5 bytes".
        log.push_back("read timeout " + std::to_string(tag) + " after " + std::to_string(std::lround(elapsed)) + "s, " +
                      std::to_string(done) + " bytes");
        return next();
    }
    double onSocketShouldTimeoutWriteWithTag(GWAsyncSocket&, long tag, double elapsed, size_t) override {
        log.push_back("write timeout " + std::to_string(tag) + " after " + std::to_string(std::lround(elapsed)) + "s");
        return next();
    }
    void onSocketDidSecure(GWAsyncSocket&, bool secured) override { log.push_back(secured ? "secure" : "not secure"); }
    void onSocketWillDisconnectWithError(GWAsyncSocket& socket, const NetError* error) override {
        // A null error is logged as "end".
        log.push_back(error ? "error " + error->domain + " " + std::to_string(error->code) : "end");
        unread = socket.unreadData();
    }
    void onSocketDidDisconnect(GWAsyncSocket&) override {
        disconnected = true;
        log.push_back("disconnect");
    }

    // Uses up one answer per question: with 5 and 2 queued, three time-outs get 5, 2 and then 0.
    double next() {
        if (extensions.empty()) return 0;
        double d = extensions.front();
        extensions.pop_front();
        return d;
    }
};

}  // namespace gw::test
