#pragma once

#include "platform/TerminationSignal.h"

#include <gtest/gtest.h>

// For a test executable that runs QvDiscoria in its own process (RunQvDiscoria) and sends it a
// request to end (RequestToEnd): the requests are taken as QvDiscoria's main() takes them, set
// up before the Qt application starts a thread. Register it before the Qt application's
// environment.
class TakingRequestsToEnd : public ::testing::Environment {
public:
    void SetUp() override { TerminationSignal::StartTaking(); }
};
