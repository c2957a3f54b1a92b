#include "WzExitCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

enum SlotState : int { kFree = 0, kFilling = 1, kRecorded = 2, kRemoving = 3 };

char gPaths[WzExitCleanup::kSlots][WzExitCleanup::kPathBytes];
std::atomic<int> gStates[WzExitCleanup::kSlots];
std::atomic<bool> gInstalled(false);

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGXFSZ, SIGXCPU, SIGPIPE};

// A work folder is a few levels deep; deeper trees are not ours.
constexpr int kMaxDepth = 16;

// Removes what the open folder holds. Entries removed while the folder is
// read may make the reading skip others, so it is read again until a pass
// removes nothing.
void removeEntries(int folder, int depth)
{
    alignas(struct dirent64) char buffer[2048];
    bool removed = true;
    while (removed) {
        removed = false;
        if (lseek(folder, 0, SEEK_SET) != 0) {
            return;
        }
        ssize_t got;
        while ((got = getdents64(folder, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got;) {
                const struct dirent64 *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
                at += entry->d_reclen;
                const char *name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                    continue;
                }
                if (unlinkat(folder, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (errno != EISDIR && errno != EPERM) {
                    continue;
                }
                if (depth < kMaxDepth) {
                    const int inner = openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (inner >= 0) {
                        removeEntries(inner, depth + 1);
                        close(inner);
                    }
                }
                if (unlinkat(folder, name, AT_REMOVEDIR) == 0) {
                    removed = true;
                }
            }
        }
    }
}

void onSignal(int number)
{
    const int saved = errno;
    WzExitCleanup::removeAllRecorded();
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    errno = saved;
    // Delivered with its default action once this handler returns (the
    // signal is blocked while it runs), so the process ends by it.
    raise(number);
}

void onExit()
{
    WzExitCleanup::removeAllRecorded();
}

} // namespace

int WzExitCleanup::add(const char *path)
{
    if (!path || path[0] == '\0' || strlen(path) >= kPathBytes) {
        return -1;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = kFree;
        if (gStates[slot].compare_exchange_strong(expected, kFilling)) {
            memcpy(gPaths[slot], path, strlen(path) + 1);
            gStates[slot].store(kRecorded);
            return slot;
        }
    }
    return -1;
}

void WzExitCleanup::withdraw(int slot)
{
    if (slot >= 0 && slot < kSlots) {
        gStates[slot].store(kFree);
    }
}

void WzExitCleanup::removeAllRecorded()
{
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = kRecorded;
        if (gStates[slot].compare_exchange_strong(expected, kRemoving)) {
            removeTree(gPaths[slot]);
            gStates[slot].store(kFree);
        }
    }
}

bool WzExitCleanup::removeTree(const char *path)
{
    if (!path || path[0] == '\0') {
        return false;
    }
    struct stat status;
    if (lstat(path, &status) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(status.st_mode)) {
        return unlink(path) == 0;
    }
    const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        removeEntries(folder, 1);
        close(folder);
    }
    return rmdir(path) == 0;
}

void WzExitCleanup::installHandlers()
{
    bool expected = false;
    if (!gInstalled.compare_exchange_strong(expected, true)) {
        return;
    }
    for (const int number : kSignals) {
        struct sigaction current;
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = onSignal;
        sigfillset(&action.sa_mask); // nothing else interrupts the cleaning
        sigaction(number, &action, nullptr);
    }
    atexit(onExit);
}
