// The last resort of a close nobody attends: the process ends at its deadline whatever its main
// thread is waiting for, with the exit code set last.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(ExitDeadlineDeathTest, EndsAProcessWhoseMainThreadWaitsForGood)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TxExitDeadline::SetExitCode(7);
            TxExitDeadline::Arm(50);
            TxExitDeadline::Arm(600000);   // only the first deadline counts
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(7), "did not end in time");
}
