#ifndef WZ_EXIT_CLEANUP_H
#define WZ_EXIT_CLEANUP_H

// What a process made on disk and must not leave behind when it ends before
// it could tidy up: a conversion's private work folder, removed when the
// process is interrupted (SIGINT, SIGTERM, SIGHUP, SIGQUIT), aborts (the
// allocator's out-of-memory abort), exceeds a file-size or processor-time
// limit, writes into a closed pipe, or calls exit() in the middle.
//
// The paths are kept in slots reserved when the program starts, so that the
// signal handlers neither allocate nor lock: they remove what the slots name
// with system calls that are safe in a handler, restore the signal's default
// action and raise it again, so that the process still ends as the signal
// says. A signal whose action was "ignore" when the handlers were installed
// stays ignored (a caller that ignores SIGPIPE or SIGXFSZ gets its write
// errors instead).

#include <cstddef>

class WzExitCleanup {
public:
    static constexpr int kSlots = 16;
    static constexpr size_t kPathBytes = 4096;

    // Records a path (a file or a folder tree) to remove should the process
    // end early; the slot number, or -1 when every slot is taken or the path
    // does not fit.
    static int add(const char *path);
    // Forgets a recorded path (it has been dealt with); -1 is ignored.
    static void withdraw(int slot);
    // Installs the signal handlers and the exit handler; later calls do
    // nothing.
    static void installHandlers();
    // Removes every recorded path and forgets it (the handlers' work).
    static void removeAllRecorded();
    // Removes the file, link or folder tree at `path` without ever following
    // a link, with calls safe in a signal handler. It holds one descriptor at
    // a time, and once the handlers are installed it can give up one kept
    // from the start, so a process at its open-files limit removes its tree
    // too. True when nothing is left at the path.
    static bool removeTree(const char *path);
    // Once the process's work is done (its output complete), a signal still
    // removes what is recorded but ends the process with `status` instead of
    // by the signal; -1 undoes it.
    static void endWithStatus(int status);
};

#endif
