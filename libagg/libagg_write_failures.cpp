#include "libagg_write_failures.h"

namespace {

// Conversions run one on a thread: each reads its own count.
thread_local long failures = 0;

}  // namespace

long agg_file_write_failures()
{
    return failures;
}

void agg_count_file_write_failure()
{
    ++failures;
}
