#include "platform/ProcessMark.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// The mark a child process gives itself, read back through a pipe once it has ended.
std::string MarkOfAnEndedChild()
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        const std::string mark = ThisProcessMark();
        _exit(write(ends[1], mark.data(), mark.size()) == static_cast<ssize_t>(mark.size()) ? 0 : 1);
    }
    close(ends[1]);
    char bytes[128] = {};
    const ssize_t length = child > 0 ? read(ends[0], bytes, sizeof bytes) : -1;
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return length > 0 ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}

// A process ends by its mark; another boot's process has ended; a text that is no mark names
// no process that can be judged.
TEST(ProcessMarkTest, AMarkTellsOnlyAnEndedProcessAsEnded)
{
    const std::string mine = ThisProcessMark();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.find_first_not_of("0123456789abcdef."), std::string::npos) << mine;
    EXPECT_FALSE(MarkedProcessEnded(mine));
    const std::string ended = MarkOfAnEndedChild();
    ASSERT_FALSE(ended.empty());
    EXPECT_NE(ended, mine);
    EXPECT_TRUE(MarkedProcessEnded(ended));
    std::string otherBoot = mine;
    otherBoot[0] = otherBoot[0] == '0' ? '1' : '0';
    EXPECT_TRUE(MarkedProcessEnded(otherBoot));
    // The same process id with another start time: a process that came after the one marked.
    const std::string laterStart = mine.substr(0, mine.rfind('.') + 1) + "1";
    EXPECT_TRUE(MarkedProcessEnded(laterStart));
    for (const char* notAMark : {"", "abc", "0123456.1.2", "01234567.x.2", "01234567.1.", "01234567.1.2.3"})
        EXPECT_FALSE(MarkedProcessEnded(notAMark)) << notAMark;
}

} // namespace
