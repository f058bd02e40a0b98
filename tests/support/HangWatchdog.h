#pragma once
// Makes a hung test program name itself. A program that stops making progress (one test case, or the
// program's start or end, lasting longer than its bound) prints what it was doing and the stack of every
// thread, then ends with exit status 3, so that a CI log shows where it hung instead of a bare time-out.
//
// The stacks come from gdb attached to the process; where gdb is missing or cannot attach, each thread
// prints its own backtrace from a signal handler (addresses and the names the dynamic symbol tables
// give).

#include <gtest/gtest.h>

#include <string>

namespace gw::test {

class HangWatchdog : public ::testing::EmptyTestEventListener {
public:
    // The bound comes from GW_TEST_HANG_SECONDS (set by CTest to the seconds a case of its suite may
    // take), else `defaultSeconds`, times GW_TEST_TIME_SCALE when given (a slower machine's factor);
    // 0 turns the watchdog off. The watching thread starts at once and covers the program's start
    // until the first case.
    explicit HangWatchdog(double defaultSeconds);

    // The bound in seconds; 0 when off.
    double seconds() const { return seconds_; }

    // A long case tells of its progress (a game played, a stage passed): its bound starts again, and a
    // hang report names `step` as well as the case. Does nothing when the watchdog is off.
    static void progress(const std::string& step);

    void OnTestSuiteStart(const ::testing::TestSuite& suite) override;
    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override;

private:
    double seconds_;
};

}  // namespace gw::test
