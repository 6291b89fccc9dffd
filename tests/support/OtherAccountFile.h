#pragma once

#include "platform/Process.h"

#include <sys/types.h>

#include <string>
#include <vector>

// An account that stands for another person on this machine, and a second one for a person
// whose files the first made; neither needs an entry in the password file.
inline constexpr uid_t kOtherAccount = 65534;
inline constexpr uid_t kThirdAccount = 65533;

// Why a test cannot act as another account here (it needs root and setpriv); empty when it can.
std::string WhyNoOtherAccount();
// The argument vector that runs command as that account, its group the same number, no other groups.
std::vector<std::string> AsAccount(uid_t account, const std::vector<std::string>& command);

// A file that another account made in a folder every account writes to (/dev/shm), with the
// mode it chose, as another person on the same machine may: made by a child under setpriv.
// Where it cannot be made, made() is false and whyNot() says why, for a test to skip with.
// The file, and the child holding it, go with the object.
class OtherAccountFile {
public:
    OtherAccountFile(std::string path, mode_t mode, uid_t account = kOtherAccount);
    ~OtherAccountFile();
    OtherAccountFile(const OtherAccountFile&) = delete;
    OtherAccountFile& operator=(const OtherAccountFile&) = delete;

    bool made() const { return m_made; }
    const std::string& whyNot() const { return m_whyNot; }

    // The other account takes an exclusive flock on the file and holds it until the object
    // goes; true once it holds it, else false with whyNot().
    bool hold();

private:
    std::string m_path;
    uid_t m_account;
    bool m_made = false;
    std::string m_whyNot;
    ChildProcess m_holder;
};
