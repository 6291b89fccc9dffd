/*
 * Formats a time in UTC; gmtime_r fills a local struct, so concurrent calls share no buffer.
 */
#include "platform/MakeTimeStamp.h"

std::string MakeTimeStamp()
{
    return MakeTimeStamp(std::time(nullptr));
}

std::string MakeTimeStamp(std::time_t time)
{
    std::tm utc{};
    gmtime_r(&time, &utc);
    // tm_mon counts from 0.
    return std::to_string(utc.tm_mon + 1) + std::to_string(utc.tm_mday) + std::to_string(utc.tm_hour)
        + std::to_string(utc.tm_min) + std::to_string(utc.tm_sec);
}
