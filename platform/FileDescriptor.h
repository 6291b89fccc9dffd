#pragma once

// An open file descriptor, closed when its owner goes away; -1 holds none. It moves
// from owner to owner and is never copied.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return m_descriptor; }
    bool isOpen() const { return m_descriptor >= 0; }
    // Hands the descriptor to a new owner, who closes it; this one holds none after.
    int release();
    // Closes the descriptor held, if any, and takes descriptor instead.
    void reset(int descriptor = -1);
    // Closes now. False when close reports an error: for a written file, a late write
    // error the file system only reports then.
    bool close();

    // A new pipe whose two ends close on exec: 0, or the system error number, and then
    // both ends hold none.
    static int MakePipe(FileDescriptor& readEnd, FileDescriptor& writeEnd);

private:
    int m_descriptor = -1;
};
