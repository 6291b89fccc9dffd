#include "tests/support/PrivateProgramFolder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

void LinkOrCopy(const fs::path& from, const fs::path& to)
{
    std::error_code linkError;
    fs::create_hard_link(from, to, linkError);
    if (linkError)
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

bool IsProgram(const fs::directory_entry& entry)
{
    return entry.is_regular_file()
        && ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none
            || entry.path().extension() == ".so");
}

void LinkTree(const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            fs::create_directories(target);
            LinkTree(entry.path(), target);
        } else if (IsProgram(entry)) {
            LinkOrCopy(entry.path(), target);
        } else if (entry.is_regular_file()) {
            // Data files are copied: a test that writes one must not reach the build's copy.
            fs::copy_file(entry.path(), target);
        }
    }
}

} // namespace

PrivateProgramFolder::PrivateProgramFolder()
{
    LinkTree(QV_BUILD_PROGRAM_FOLDER, m_temporary.path());
}

void PrivateProgramFolder::addTestProgram(const std::string& name) const
{
    LinkOrCopy(TestProgramFolder() + name, m_temporary.path() / name);
}

std::string TestProgramFolder()
{
    return QV_TEST_BINARY_FOLDER;
}
