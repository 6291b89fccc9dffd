// Part of every test executable. CTest keeps the cases of one resource lock apart within its
// own run only; a run in another checkout on the same machine uses the same machine-wide
// names (the one running QvDiscoria, the chapter lock, the preview block). So a case given
// the lock's name in QV_TEST_RESOURCE_LOCK also holds it as a named lock while it runs.
#include "platform/NamedLock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class ResourceLockEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* variable = std::getenv("QV_TEST_RESOURCE_LOCK");
        if (!variable || !*variable)
            return;
        const std::string name = variable;
        // A test program this case starts itself is part of the case, and must not wait for it.
        unsetenv("QV_TEST_RESOURCE_LOCK");
        NamedLockFailure failure;
        m_lock = NamedLock::Create("QvTest_" + name, true, &failure);
        ASSERT_TRUE(m_lock) << failure.text();
        ASSERT_TRUE(m_lock->wait(-1)) << "the test lock " << name << " cannot be taken";
    }

    void TearDown() override { m_lock.reset(); }

private:
    std::unique_ptr<NamedLock> m_lock;
};

::testing::Environment* const resourceLock = ::testing::AddGlobalTestEnvironment(new ResourceLockEnvironment);

} // namespace
