/*
 * Counts file-write failures per thread and keeps the last one's cause, either errno with its
 * strerror text or a caller's reason with error 0.
 */
#include "libagg_write_failures.h"

#include <cerrno>
#include <cstring>

namespace {

// Conversions run one on a thread: each reads its own count.
thread_local long failures = 0;
thread_local int lastError = 0;
thread_local std::string lastReason;

}  // namespace

long agg_file_write_failures()
{
    return failures;
}

void agg_count_file_write_failure()
{
    ++failures;
    lastError = errno;
    lastReason = lastError != 0 ? strerror(lastError) : "";
}

void agg_count_file_write_failure_because(const char *reason)
{
    ++failures;
    // Zeroing the error keeps an earlier errno from standing beside the new reason.
    lastError = 0;
    lastReason = reason != nullptr ? reason : "";
}

int agg_last_file_write_error()
{
    return lastError;
}

std::string agg_last_file_write_reason()
{
    return lastReason;
}
