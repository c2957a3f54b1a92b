#include "libagg_write_failures.h"

#include <cerrno>

namespace {

// Conversions run one on a thread: each reads its own count.
thread_local long failures = 0;
thread_local int lastError = 0;

}  // namespace

long agg_file_write_failures()
{
    return failures;
}

void agg_count_file_write_failure()
{
    ++failures;
    lastError = errno;
}

int agg_last_file_write_error()
{
    return lastError;
}
