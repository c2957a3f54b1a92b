// Picture files that could not be written.
//
// The image writers (PNG, JPEG) count every file they began and could not
// complete (it could not be created, filled or closed: a full disk, a
// file-size limit, a folder that went away), per thread, so that the page
// whose pictures were lost can be named.  The count only grows.
#ifndef WZ_LIBAGG_WRITE_FAILURES_H
#define WZ_LIBAGG_WRITE_FAILURES_H

#include <string>

// Picture files this thread could not write since it started.
long agg_file_write_failures();
// Counts one more on this thread, keeping errno as its reason.
void agg_count_file_write_failure();
// Counts one more whose cause is not the system's: the image library
// refused the picture, in these words.
void agg_count_file_write_failure_because(const char *reason);
// The system's error number of this thread's last failure (ENOSPC for a
// full disk); 0 when none was given.
int agg_last_file_write_error();
// The cause of this thread's last failure in words: the system's for its
// error number ("No space left on device") or the image library's; empty
// when none was given.
std::string agg_last_file_write_reason();

#endif
