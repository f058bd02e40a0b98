// The main() of every test program: GoogleTest's, with a watchdog that makes a hung program say where.

#include <gtest/gtest.h>

#include "tests/support/HangWatchdog.h"

int main(int argc, char** argv) {
    // The watchdog below is a thread of its own, so a death test's child must not be a bare fork of
    // this process: a lock some thread held at the fork stays held in the child forever. The child
    // starts the program afresh instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    // When run by hand without CTest's bound: ten minutes a case, far past any case's normal time.
    ::testing::UnitTest::GetInstance()->listeners().Append(new gw::test::HangWatchdog(600));
    return RUN_ALL_TESTS();
}
