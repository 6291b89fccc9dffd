/*
 * Checks who closes a descriptor and when, by asking the kernel about the raw number after
 * FileDescriptor has moved, replaced, released or closed it. The pipe test also reads and writes
 * through both ends.
 */
#include "platform/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

bool IsOpen(int descriptor)
{
    // F_GETFD changes nothing and fails on a closed number. A number opened again in between would
    // pass as open, so nothing may be opened between a close and its check.
    return fcntl(descriptor, F_GETFD) >= 0;
}

int OpenNull()
{
    return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(FileDescriptorTest, TheLastOwnerClosesItOnce)
{
    const int descriptor = OpenNull();
    ASSERT_GE(descriptor, 0);
    {
        FileDescriptor first(descriptor);
        FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.isOpen());
        EXPECT_EQ(second.get(), descriptor);
        FileDescriptor third;
        third = std::move(second);
        EXPECT_EQ(third.get(), descriptor);
        EXPECT_TRUE(IsOpen(descriptor));
    }
    EXPECT_FALSE(IsOpen(descriptor));

    // Taking another descriptor closes the one held; releasing one leaves it open.
    FileDescriptor owner(OpenNull());
    const int replaced = owner.get();
    // The new descriptor is opened before reset closes the old one, so it cannot get the same
    // number and hide the close.
    owner.reset(OpenNull());
    EXPECT_FALSE(IsOpen(replaced));
    const int released = owner.release();
    EXPECT_FALSE(owner.isOpen());
    EXPECT_TRUE(IsOpen(released));
    FileDescriptor(released).reset();
    EXPECT_FALSE(IsOpen(released));

    // Moving an owner onto another closes what the target held.
    FileDescriptor target(OpenNull());
    const int overwritten = target.get();
    FileDescriptor source;
    // An empty source still makes the target let go of its descriptor.
    target = std::move(source);
    EXPECT_FALSE(target.isOpen());
    EXPECT_FALSE(IsOpen(overwritten));
}

TEST(FileDescriptorTest, CloseSaysWhetherItClosed)
{
    FileDescriptor file(OpenNull());
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.isOpen());
    // Nothing held: nothing to fail.
    EXPECT_TRUE(file.close());
    // A descriptor that is no open file.
    const int unused = OpenNull();
    ASSERT_EQ(::close(unused), 0);
    // The number was freed just above, so closing it again fails with EBADF, which close has to
    // report.
    EXPECT_FALSE(FileDescriptor(unused).close());
}

TEST(FileDescriptorTest, PipeEndsAreConnectedAndCloseOnExec)
{
    FileDescriptor readEnd;
    FileDescriptor writeEnd;
    ASSERT_EQ(FileDescriptor::MakePipe(readEnd, writeEnd), 0);
    EXPECT_EQ(fcntl(readEnd.get(), F_GETFD), FD_CLOEXEC);
    EXPECT_EQ(fcntl(writeEnd.get(), F_GETFD), FD_CLOEXEC);
    ASSERT_EQ(write(writeEnd.get(), "x", 1), 1);
    // With its only write end closed, the pipe still delivers the waiting byte, and the next read
    // returns 0 for end of file instead of blocking.
    writeEnd.reset();
    char byte = 0;
    EXPECT_EQ(read(readEnd.get(), &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    EXPECT_EQ(read(readEnd.get(), &byte, 1), 0);
}

} // namespace
