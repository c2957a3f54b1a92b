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

// A descriptor kept from the start and given up when a folder to remove
// cannot be opened for want of descriptors: a run that hit its open-files
// limit (fonts, its input, its output) still removes its work folder.
std::atomic<int> gSpare(-1);
// The status a signal ends the process with once its work is done, or -1
// for none: the signal then ends it as the signal says.
std::atomic<int> gEndStatus(-1);

int openFolder(const char *path)
{
    int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0 && (errno == EMFILE || errno == ENFILE)) {
        const int spare = gSpare.exchange(-1);
        if (spare >= 0) {
            close(spare);
            folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
    }
    return folder;
}

void keepSpare()
{
    if (gSpare.load() >= 0) {
        return;
    }
    const int spare = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int expected = -1;
    if (spare >= 0 && !gSpare.compare_exchange_strong(expected, spare)) {
        close(spare);
    }
}

// Removes what the folder at `path` (a buffer of kPathBytes holding `length`
// bytes and its end) holds, with no more than one descriptor open at a time:
// a folder inside is removed by its path after the descriptor of the one
// holding it is closed, and the folder is read again. Entries removed while
// the folder is read may make the reading skip others, so it is read again
// until a pass removes nothing. False when something could not be removed.
bool removeEntries(char *path, size_t length, int depth)
{
    alignas(struct dirent64) char buffer[2048];
    for (;;) {
        const int folder = openFolder(path);
        if (folder < 0) {
            return false;
        }
        bool removed = false;
        bool inner = false; // a folder inside, whose name now ends `path`
        ssize_t got;
        while (!inner && (got = getdents64(folder, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < got && !inner;) {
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
                if (unlinkat(folder, name, AT_REMOVEDIR) == 0) {
                    removed = true;
                    continue;
                }
                const size_t nameLength = strlen(name);
                if (depth < kMaxDepth && length + 1 + nameLength < WzExitCleanup::kPathBytes) {
                    path[length] = '/';
                    memcpy(path + length + 1, name, nameLength + 1);
                    inner = true;
                }
            }
        }
        close(folder);
        if (inner) {
            const size_t innerLength = strlen(path);
            const bool emptied = removeEntries(path, innerLength, depth + 1) && rmdir(path) == 0;
            path[length] = '\0';
            if (!emptied) {
                return false;
            }
        } else if (!removed) {
            return true;
        }
    }
}

void onSignal(int number)
{
    const int saved = errno;
    WzExitCleanup::removeAllRecorded();
    const int status = gEndStatus.load();
    if (status >= 0) {
        _exit(status);
    }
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
    const size_t length = strlen(path);
    if (length >= kPathBytes) {
        return false;
    }
    char walked[kPathBytes];
    memcpy(walked, path, length + 1);
    removeEntries(walked, length, 1);
    const bool gone = rmdir(path) == 0;
    if (gInstalled.load()) {
        keepSpare();
    }
    return gone;
}

void WzExitCleanup::endWithStatus(int status)
{
    gEndStatus.store(status < 0 ? -1 : status);
}

void WzExitCleanup::installHandlers()
{
    bool expected = false;
    if (!gInstalled.compare_exchange_strong(expected, true)) {
        return;
    }
    keepSpare();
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
