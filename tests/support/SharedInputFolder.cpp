#include "tests/support/SharedInputFolder.h"

#include "platform/FileDescriptor.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace {

// Enough of a SHA-256 digest to tell recipes apart.
constexpr qsizetype kDigestLength = 24;

std::string Digest(const std::string& text)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
    return digest.toHex().left(kDigestLength).toStdString();
}

// Each text with its length in front and each step with its kind, so no two different
// recipes read the same.
void AppendField(std::string& recipe, const std::string& text)
{
    recipe += std::to_string(text.size()) + ":" + text;
}

std::string RecipeText(const std::vector<InputStep>& steps)
{
    std::string recipe;
    for (const InputStep& step : steps) {
        if (const auto* tool = std::get_if<ToolStep>(&step)) {
            recipe += "tool";
            AppendField(recipe, tool->executable);
            for (const std::string& argument : tool->arguments)
                AppendField(recipe, argument);
        } else {
            const auto& file = std::get<FileStep>(step);
            recipe += "file";
            AppendField(recipe, file.name);
            AppendField(recipe, file.bytes);
        }
    }
    return recipe;
}

// Runs the steps in the folder; a failure is reported and leaves the folder incomplete.
bool MakeInputs(const std::vector<InputStep>& steps, const fs::path& folder)
{
    for (const InputStep& step : steps) {
        if (const auto* tool = std::get_if<ToolStep>(&step)) {
            const ToolRun run = RunTool(tool->executable, tool->arguments, ToolText::OutputAndError, folder.string());
            if (!run.succeeded) {
                ADD_FAILURE() << "cannot make the test inputs in " << folder << ": " << tool->executable
                              << " failed: " << run.output;
                return false;
            }
        } else {
            const auto& file = std::get<FileStep>(step);
            WriteBytes(folder / file.name, file.bytes);
        }
    }
    return true;
}

// An exclusive lock on a file, held while the object lives; the kernel releases it when its
// holder dies. Not a NamedLock: that one keeps a file in /dev/shm for good, one for each
// recipe of each build, where this file lies in the build and goes once the folder is made.
class FileLock {
public:
    explicit FileLock(const fs::path& file)
        : m_descriptor(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        int result = -1;
        if (m_descriptor.isOpen()) {
            do
                result = flock(m_descriptor.get(), LOCK_EX);
            while (result != 0 && errno == EINTR);
        }
        m_held = result == 0;
    }

    bool held() const { return m_held; }

private:
    FileDescriptor m_descriptor;
    bool m_held = false;
};

fs::path Beside(const fs::path& folder, const char* suffix)
{
    fs::path path = folder;
    path += suffix;
    return path;
}

// Makes the folder under another name and renames it when whole. Only the lock holder
// writes there, so whatever lies there was left by a maker that died.
void MakeAndPublish(const std::vector<InputStep>& steps, const fs::path& folder)
{
    const fs::path unfinished = Beside(folder, ".unfinished");
    fs::remove_all(unfinished);
    fs::create_directories(unfinished);
    if (MakeInputs(steps, unfinished))
        fs::rename(unfinished, folder);
    else
        fs::remove_all(unfinished);
}

} // namespace

fs::path SharedInputFolder(const std::vector<InputStep>& steps)
{
    const fs::path folder = fs::path(TestProgramFolder()) / "inputs" / Digest(RecipeText(steps));
    // Published by renaming: a folder that exists is complete.
    if (fs::exists(folder))
        return folder;

    fs::create_directories(folder.parent_path());
    const fs::path lockFile = Beside(folder, ".lock");
    const FileLock lock(lockFile);
    if (!lock.held()) {
        ADD_FAILURE() << "cannot lock " << lockFile;
        return folder;
    }
    if (!fs::exists(folder))
        MakeAndPublish(steps, folder);
    // Whoever takes the lock once the folder is published finds it made: the lock file can go.
    if (fs::exists(folder))
        fs::remove(lockFile);
    return folder;
}
