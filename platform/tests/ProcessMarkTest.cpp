#include "platform/ProcessMark.h"

#include "tests/support/StandInSystemFiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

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

// The mark with one of its dot-separated fields replaced.
std::string WithField(const std::string& mark, int field, const std::string& text)
{
    std::size_t begin = 0;
    for (int at = 0; at < field; ++at)
        begin = mark.find('.', begin) + 1;
    const std::size_t end = mark.find('.', begin);
    return mark.substr(0, begin) + text + (end == std::string::npos ? std::string() : mark.substr(end));
}

// Another digit or letter in place of the field's first.
std::string Changed(const std::string& mark, int field)
{
    std::size_t begin = 0;
    for (int at = 0; at < field; ++at)
        begin = mark.find('.', begin) + 1;
    std::string changed = mark;
    changed[begin] = changed[begin] == '1' ? '2' : '1';
    return changed;
}

// What a mark names, last changed at that time.
LastChangeLook ChangedAt(std::optional<std::time_t> when)
{
    return [when] { return when; };
}

// A process of this host and account is judged by its process; one of another boot of this
// host has ended when what it names has not changed since this boot began, else it may be a
// copy's of this machine that runs now; one of another host, process namespace or account may
// run out of sight; a mark named before marks held a host is judged only within this boot; a
// text that is no mark is never taken for an ended process.
TEST(ProcessMarkTest, AMarkIsJudgedByItsHostAccountAndProcess)
{
    const std::string mine = ThisProcessMark();
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.find_first_not_of("0123456789abcdef."), std::string::npos) << mine;
    const std::string ended = MarkOfAnEndedChild();
    ASSERT_FALSE(ended.empty());
    EXPECT_NE(ended, mine);
    // host.namespace.account.boot.pid.start
    const std::string oldMine = mine.substr(mine.find('.', mine.find('.', mine.find('.') + 1) + 1) + 1);
    const std::string oldEnded = ended.substr(ended.find('.', ended.find('.', ended.find('.') + 1) + 1) + 1);
    const std::time_t now = std::time(nullptr);
    const std::time_t longAgo = 1; // before any boot of this machine
    const struct {
        const char* name;
        std::string mark;
        std::optional<std::time_t> changed;
        MarkedProcess judged;
    } rows[] = {
        {"this process", mine, now, MarkedProcess::Running},
        {"an ended child", ended, now, MarkedProcess::Ended},
        {"a later process of the same id", WithField(mine, 5, "1"), now, MarkedProcess::Ended},
        {"another boot of this host, unchanged since before this boot", Changed(mine, 3), longAgo,
         MarkedProcess::Ended},
        {"another boot of this host, changed since this boot", Changed(mine, 3), now, MarkedProcess::Elsewhere},
        {"another boot of this host, its change unknown", Changed(mine, 3), std::nullopt, MarkedProcess::Elsewhere},
        {"another host", Changed(mine, 0), longAgo, MarkedProcess::Elsewhere},
        {"another host's ended process", Changed(ended, 0), longAgo, MarkedProcess::Elsewhere},
        {"another host, another boot", Changed(Changed(mine, 0), 3), longAgo, MarkedProcess::Elsewhere},
        {"another process namespace", WithField(ended, 1, "1"), longAgo, MarkedProcess::Elsewhere},
        {"another account", WithField(ended, 2, std::to_string(geteuid() + 1)), longAgo, MarkedProcess::Elsewhere},
        {"another account, another boot", Changed(WithField(ended, 2, std::to_string(geteuid() + 1)), 3), longAgo,
         MarkedProcess::Elsewhere},
        {"an older mark of this process", oldMine, longAgo, MarkedProcess::Running},
        {"an older mark of an ended child", oldEnded, longAgo, MarkedProcess::Ended},
        {"an older mark of another boot", Changed(oldEnded, 0), longAgo, MarkedProcess::Elsewhere},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JudgeProcessMark(row.mark, ChangedAt(row.changed)), row.judged) << row.name << ": " << row.mark;
    for (const char* notAMark : {"", "abc", "0123456.1.2", "01234567.x.2", "01234567.1.", "01234567.1.2.3",
                                 "0123456g.1.2.01234567.1.2", "01234567.1.2.01234567.1.2.3"})
        EXPECT_EQ(JudgeProcessMark(notAMark, ChangedAt(longAgo)), MarkedProcess::Running) << notAMark;
}

// A mark of another boot of this host is weighed against the time the kernel says this boot
// began: what changed in an earlier second has ended; what changed in that second or later, or
// any change where the kernel tells no boot time, stays.
TEST(ProcessMarkTest, AnotherBootIsWeighedAgainstTheTimeThisBootBegan)
{
    const std::string earlierBoot = Changed(ThisProcessMark(), 3);
    const std::time_t booted = std::time(nullptr) - 3600;
    const auto stat = [](const std::string& btime) {
        return SystemFileStandIn{"/proc/stat", "cpu  1 2 3 4\nintr 5 6\n" + btime + "ctxt 7\nprocesses 8\n"};
    };
    const struct {
        const char* name;
        std::string btime;
        std::time_t changed;
        MarkedProcess judged;
    } rows[] = {
        {"changed a second before this boot", "btime " + std::to_string(booted) + "\n", booted - 1,
         MarkedProcess::Ended},
        {"changed in the second it began", "btime " + std::to_string(booted) + "\n", booted, MarkedProcess::Elsewhere},
        {"changed since", "btime " + std::to_string(booted) + "\n", booted + 60, MarkedProcess::Elsewhere},
        {"no boot time told", "", 1, MarkedProcess::Elsewhere},
        {"a boot time that is no number", "btime soon\n", 1, MarkedProcess::Elsewhere},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const StandInRun run = RunWithSystemFilesAs(
            {stat(row.btime)}, [&] { return JudgeProcessMark(earlierBoot, ChangedAt(row.changed)) == row.judged; });
        if (!run.mounted)
            GTEST_SKIP() << run.whyNot;
        EXPECT_TRUE(run.stepsDone);
    }
}

// A machine without a machine id (a container, say) still names its host, by letters that stay
// the same: a process's mark is whole, and a child's that has ended is judged so.
TEST(ProcessMarkTest, AMachineWithoutAMachineIdIsNamedByLettersOfItsOwn)
{
    const StandInRun run = RunWithSystemFilesAs(NoMachineId(), [] {
        const std::string host = ThisHostLetters();
        const std::string mine = ThisProcessMark();
        const std::string ended = MarkOfAnEndedChild();
        return host.size() == 8 && host.find_first_not_of("0123456789abcdef") == std::string::npos
            && host == ThisHostLetters() && mine.starts_with(host + ".") && ended.starts_with(host + ".")
            && JudgeProcessMark(mine, ChangedAt(std::nullopt)) == MarkedProcess::Running
            && JudgeProcessMark(ended, ChangedAt(std::nullopt)) == MarkedProcess::Ended;
    });
    if (!run.mounted)
        GTEST_SKIP() << run.whyNot;
    EXPECT_TRUE(run.stepsDone);
}

} // namespace
