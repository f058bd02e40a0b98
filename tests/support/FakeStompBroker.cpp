/*
 * Plays the server side of STOMP in one loop per connection: send what the test has queued, end if
 * asked to, then read and split the input into frames. Test threads only change flags and queues
 * under the mutex; the loop picks them up on its next turn and does its socket work with the mutex
 * free.
 */
#include "tests/support/FakeStompBroker.h"

namespace gw::test {

FakeStompBroker::FakeStompBroker(const TestCertificate* tls)
    : server_(std::make_unique<LoopbackServer>([this](ServerConnection& c) { serve(c); }, tls)) {}

FakeStompBroker::~FakeStompBroker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Outside the lock, since serve() needs the mutex to see stopping_.
    server_.reset();
}

std::vector<std::string> FakeStompBroker::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

size_t FakeStompBroker::receivedCount() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

void FakeStompBroker::setAnswerConnect(bool answer, std::string sessionId) {
    std::lock_guard lock(mutex_);
    answerConnect_ = answer;
    sessionId_ = std::move(sessionId);
}

void FakeStompBroker::send(std::string bytes) {
    std::lock_guard lock(mutex_);
    outgoing_.push_back(std::move(bytes));
}

void FakeStompBroker::closeConnection() {
    std::lock_guard lock(mutex_);
    // Stays set until a connection acts on it, so with none open it ends the next one.
    closeRequested_ = true;
}

void FakeStompBroker::serve(ServerConnection& connection) {
    std::string buffer;
    for (;;) {
        std::vector<std::string> out;
        bool close;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Queue and close flag are taken together, so bytes queued before closeConnection()
            // are written before the end.
            out.swap(outgoing_);
            close = closeRequested_;
        }
        for (const auto& bytes : out) connection.write(bytes);
        if (close) {
            std::lock_guard lock(mutex_);
            closeRequested_ = false;
            return;
        }
        int n = connection.readSome(buffer, 10);
        if (n == 0 || n == -1) return;
        size_t end;
        // One read may bring several frames or part of one: "A\0B" records "A\0" and leaves "B"
        // for later reads.
        while ((end = buffer.find('\0')) != std::string::npos) {
            std::string frame = buffer.substr(0, end + 1);
            buffer.erase(0, end + 1);
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                received_.push_back(frame);
                if (answerConnect_ && frame.rfind("CONNECT\n", 0) == 0)
                    answer = "CONNECTED\nsession:" + sessionId_ + std::string("\n\n\0\n", 4);
            }
            if (!answer.empty()) connection.write(answer);
        }
    }
}

}  // namespace gw::test
