/*
 * Has libburn queue its messages and later empties that queue onto standard error, one line a
 * message, on the thread that calls.
 */
#include "burner/engine/LibburnMessages.h"

#include <libburn/libburn.h>

#include <cstdio>
#include <cstring>

// libburn declares everything in this namespace when compiled as C++.
using namespace burn;

void QueueLibburnMessages()
{
    burn_msgs_set_severities(const_cast<char*>("SORRY"), const_cast<char*>("NEVER"), const_cast<char*>("libburn : "));
}

void WriteLibburnMessages()
{
    int code = 0;
    int systemError = 0;
    char text[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    // Each call takes one message out of the queue; 0 or less means none is left.
    while (burn_msgs_obtain(const_cast<char*>("ALL"), &code, text, &systemError, severity) > 0) {
        if (systemError != 0)
            std::fprintf(stderr, "libburn : %s : %s (%s)\n", severity, text, std::strerror(systemError));
        else
            std::fprintf(stderr, "libburn : %s : %s\n", severity, text);
    }
    std::fflush(stderr);
}
