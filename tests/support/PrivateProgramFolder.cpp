#include "tests/support/PrivateProgramFolder.h"

#include "tests/support/BuildFolders.h"

#include <set>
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

// What QvDiscoria writes into its program folder when it runs: the build's folder holds
// it after a person started the program there, and a private folder starts fresh.
const std::set<fs::path> kRunState = {
    "temp",
    "output",
    "report",
    "menu/data",
    "menu/output",
    "menu/image/pages",
    "menu/image/chapters",
    "qvoptions.mps",
    "qveoptions.dat",
    "registry.xml",
    "registry.xml.lock",
};

void LinkTree(const fs::path& root, const fs::path& from, const fs::path& to)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (kRunState.count(entry.path().lexically_relative(root)))
            continue;
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            fs::create_directories(target);
            LinkTree(root, entry.path(), target);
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
    const fs::path build = fs::path(BuildProgramFolder()).parent_path();
    LinkTree(build, build, m_temporary.path());
}

void PrivateProgramFolder::addTestProgram(const std::string& name) const
{
    LinkOrCopy(TestProgramFolder() + name, m_temporary.path() / name);
}
