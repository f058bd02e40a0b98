#pragma once
// How much the promotion client should log. A plain value: copy it freely.

namespace gw {

class MQLogLevel {
public:
    static MQLogLevel logLevelDebug() { return MQLogLevel(1); }
    static MQLogLevel logLevelInfo() { return MQLogLevel(2); }
    static MQLogLevel logLevelWarn() { return MQLogLevel(3); }
    static MQLogLevel logLevelError() { return MQLogLevel(4); }
    // Warnings and errors.
    static MQLogLevel defaultLogLevel() { return logLevelWarn(); }
    // A level of any value; values outside 1...4 are kept as they are.
    static MQLogLevel logLevelWithValue(int value) { return MQLogLevel(value); }

    int intValue() const { return intValue_; }
    friend bool operator==(MQLogLevel a, MQLogLevel b) { return a.intValue_ == b.intValue_; }

private:
    explicit MQLogLevel(int value) : intValue_(value) {}
    int intValue_;  // 1 debug, 2 info, 3 warn, 4 error
};

}  // namespace gw
