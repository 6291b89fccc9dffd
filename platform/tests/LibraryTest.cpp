/*
 * Opens a shared library at run time, fetches functions from it by name, and checks that each step
 * that fails gives null and an error text naming what was asked for.
 */
#include "platform/Library.h"

#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

const std::string kTestLibraryPath = TestProgramFolder() + "qv_test_library.so";

TEST(LoadedLibrary, CallsAnExportedFunction)
{
    std::string error;
    const std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(kTestLibraryPath, &error);
    ASSERT_TRUE(library) << error;
    const auto add = library->function<int (*)(int, int)>("QvTestLibraryAdd", &error);
    ASSERT_NE(add, nullptr) << error;
    EXPECT_EQ(add(40, 2), 42);
    // Finds the folder from an address inside the loaded file. It ends with a slash, as
    // kTestLibraryPath appends the file name to it directly.
    EXPECT_EQ(LoadedFileFolder(reinterpret_cast<const void*>(add)), TestProgramFolder());
    EXPECT_EQ(LoadedFileFolder(nullptr), "");
}

TEST(LoadedLibrary, FileThatIsMissingOrNoLibraryFailsWithTheLoaderMessage)
{
    const TemporaryFolder folder;
    // This file exists but is no library, so the loader gets past finding it and fails on its
    // content.
    const std::string notALibrary = (folder / "QvSettings.so").string();
    WriteBytes(notALibrary, "just text");
    for (const std::string& path : {(folder / "missing.so").string(), notALibrary}) {
        std::string error;
        EXPECT_EQ(LoadedLibrary::Open(path, &error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        // The error text is optional: without it, null alone reports the failure.
        EXPECT_EQ(LoadedLibrary::Open(path), nullptr) << path;
    }
}

TEST(LoadedLibrary, MissingSymbolGivesNullWithTheLoaderMessage)
{
    const std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(kTestLibraryPath);
    ASSERT_TRUE(library);
    std::string error;
    EXPECT_EQ(library->symbol("ShowOptionsDlg", &error), nullptr);
    EXPECT_NE(error.find("ShowOptionsDlg"), std::string::npos) << error;
    EXPECT_EQ(library->function<void (*)()>("ShowOptionsDlg"), nullptr);
}

} // namespace
