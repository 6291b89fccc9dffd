#include "burner/engine/LibburnMessages.h"
#include "burner/engine/LibburnEngine.h"

#include <gtest/gtest.h>

#include <libburn/libburn.h>

#include <cerrno>
#include <cstring>
#include <thread>

using namespace burn;

namespace {

// What libburn's own threads say waits for our call, so a worker's failure line, written
// after it, stays the last line on standard error.
TEST(LibburnMessagesTest, WordsOfLibburnsThreadsWaitForOurCallAndKeepTheirForm)
{
    LibburnEngine engine("");
    ASSERT_TRUE(engine.Initialize(0));
    WriteLibburnMessages();

    testing::internal::CaptureStderr();
    std::thread([] {
        const auto submit = [](const char* text, int systemError, const char* severity) {
            burn_msgs_submit(0, const_cast<char*>(text), systemError, const_cast<char*>(severity), nullptr);
        };
        submit("Burn run failed", 0, "FATAL");
        submit("Drive is busy", 0, "NOTE");
        submit("Cannot write", ENOSPC, "SORRY");
    }).join();
    const std::string beforeOurCall = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    WriteLibburnMessages();
    const std::string fromOurCall = testing::internal::GetCapturedStderr();

    EXPECT_EQ(beforeOurCall, "");
    // Notes were never printed and stay unsaid.
    EXPECT_EQ(fromOurCall,
              "libburn : FATAL : Burn run failed\nlibburn : SORRY : Cannot write (" + std::string(std::strerror(ENOSPC))
                  + ")\n");
}

} // namespace
