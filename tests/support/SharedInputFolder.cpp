#include "tests/support/SharedInputFolder.h"

#include "platform/NamedLock.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Enough of a SHA-256 digest to tell recipes apart, short enough for a lock's name.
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
            const ToolRun run
                = RunTool(tool->executable, tool->arguments, ToolOutput::StandardAndError, folder.string());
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

} // namespace

fs::path SharedInputFolder(const std::vector<InputStep>& steps)
{
    const fs::path folder = fs::path(QV_TEST_BINARY_FOLDER) / "inputs" / Digest(RecipeText(steps));
    // Published by renaming: a folder that exists is complete.
    if (fs::exists(folder))
        return folder;

    // Named after the folder, so builds of other trees never wait for this one.
    const auto lock = NamedLock::Create("QvTestInputs." + Digest(folder.string()), true);
    if (!lock || !lock->wait(-1)) {
        ADD_FAILURE() << "cannot lock the test inputs " << folder;
        return folder;
    }
    if (fs::exists(folder))
        return folder;

    // Whatever lies here was left by a maker that died: only the lock holder writes it.
    fs::path unfinished = folder;
    unfinished += ".unfinished";
    fs::remove_all(unfinished);
    fs::create_directories(unfinished);
    if (MakeInputs(steps, unfinished))
        fs::rename(unfinished, folder);
    else
        fs::remove_all(unfinished);
    return folder;
}
