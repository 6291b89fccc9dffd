/*
 * Checks that the help and mail requests start the right program with the right argument. A
 * private program folder gets a fake program and a key store naming it as both mail and open
 * program. Each request runs the fake, and the test compares the text file it leaves in that
 * folder with the expected line.
 */
#include "mainprogram/commands/ShellRequests.h"
#include "controls/ReportMail.h"
#include "platform/KeyStore.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Gives an empty string when the file cannot be opened, so the wait below can treat "not written
// yet" and "still empty" alike.
std::string Recorded(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Help and mail start the fake, which records its arguments beside itself.
TEST(ShellRequestsTest, HelpAndMailStartTheirProgramWithTheDesignedArguments)
{
    PrivateProgramFolder program;
    program.addTestProgram("QvFakeMail");
    KeyStore store(program.folder());
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, kMailProgramValue, program.program("QvFakeMail")));
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, kOpenProgramValue, program.program("QvFakeMail")));
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, kSupportAddressValue, "help@example.org"));
    const std::filesystem::path written = program.path() / "mail-arguments.txt";

    const auto run = [&](const std::function<bool()>& request) {
        // Without the removal the wait would be met at once by the previous request's record.
        std::filesystem::remove(written);
        EXPECT_TRUE(request());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Recorded(written).empty(); }, HangLimitMs(10000)));
        return Recorded(written);
    };
    EXPECT_EQ(run([&] { return OpenHelpFile(program.folder(), "qvdiscoria_en.html"); }),
              program.folder() + "text/help/qvdiscoria_en.html\n");
    EXPECT_EQ(run([&] { return OpenMailTo(program.folder(), MailAddress::Support); }), "mailto:help@example.org\n");
    // No sales address was written to the store, so the built-in default is expected.
    EXPECT_EQ(run([&] { return OpenMailTo(program.folder(), MailAddress::Sales); }),
              std::string("mailto:") + kDefaultSalesAddress + "\n");

    // A mail program that does not exist must be reported as false.
    ASSERT_TRUE(store.writeString(kQvDiscoriaKey, kMailProgramValue, program.folder() + "missing"));
    EXPECT_FALSE(OpenMailTo(program.folder(), MailAddress::Sales));
}

} // namespace
