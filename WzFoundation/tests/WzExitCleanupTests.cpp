#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestTempDir.h"
#include "WzExitCleanup.h"

namespace fs = std::filesystem;

namespace {

class WzExitCleanupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); root_ = dir_.path(); }

    // A work folder of a few levels with files, an empty folder and a link
    // that leads out of it.
    std::string makeTree(const std::string &name)
    {
        const std::string tree = root_ + "/" + name;
        fs::create_directories(tree + "/word/media");
        fs::create_directories(tree + "/tempMedia");
        fs::create_directories(tree + "/empty");
        for (const char *file : {"/word/document.xml", "/word/media/a.png", "/tempMedia/b.png", "/top.txt"}) {
            std::ofstream(tree + file) << "x";
        }
        fs::create_directory_symlink(root_ + "/outside", tree + "/link");
        return tree;
    }

    TestTempDir dir_{"wz-exit-cleanup"};
    std::string root_;
};

TEST_F(WzExitCleanupTest, RemovesATreeWithoutFollowingItsLinks)
{
    fs::create_directory(root_ + "/outside");
    std::ofstream(root_ + "/outside/keep.txt") << "keep";
    // Many entries, so that the folder is read in several parts while it is
    // emptied.
    const std::string tree = makeTree("work");
    for (int i = 0; i < 300; ++i) {
        std::ofstream(tree + "/word/page-" + std::to_string(i) + "-with-a-long-name.xml") << i;
    }
    EXPECT_TRUE(WzExitCleanup::removeTree(tree.c_str()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_TRUE(fs::exists(root_ + "/outside/keep.txt"));

    // A link given as the path is removed itself; a file too; nothing there
    // is nothing left.
    fs::create_directory_symlink(root_ + "/outside", root_ + "/alias");
    EXPECT_TRUE(WzExitCleanup::removeTree((root_ + "/alias").c_str()));
    EXPECT_TRUE(fs::exists(root_ + "/outside/keep.txt"));
    EXPECT_TRUE(WzExitCleanup::removeTree((root_ + "/outside/keep.txt").c_str()));
    EXPECT_TRUE(WzExitCleanup::removeTree((root_ + "/nothing").c_str()));
    EXPECT_FALSE(WzExitCleanup::removeTree(""));
}

TEST_F(WzExitCleanupTest, SlotsAreRecordedWithdrawnAndLimited)
{
    const std::string kept = makeTree("kept");
    const std::string removed = makeTree("removed");
    const int keptSlot = WzExitCleanup::add(kept.c_str());
    const int removedSlot = WzExitCleanup::add(removed.c_str());
    ASSERT_GE(keptSlot, 0);
    ASSERT_GE(removedSlot, 0);
    WzExitCleanup::withdraw(keptSlot);
    WzExitCleanup::removeAllRecorded();
    EXPECT_TRUE(fs::exists(kept + "/word/document.xml"));
    EXPECT_FALSE(fs::exists(removed));

    EXPECT_EQ(WzExitCleanup::add(""), -1);
    EXPECT_EQ(WzExitCleanup::add(std::string(WzExitCleanup::kPathBytes, 'a').c_str()), -1);
    std::vector<int> slots;
    for (int slot; (slot = WzExitCleanup::add(kept.c_str())) >= 0;) {
        slots.push_back(slot);
    }
    EXPECT_EQ(slots.size(), static_cast<size_t>(WzExitCleanup::kSlots));
    for (int slot : slots) {
        WzExitCleanup::withdraw(slot);
    }
    WzExitCleanup::withdraw(-1);
    WzExitCleanup::removeAllRecorded();
    EXPECT_TRUE(fs::exists(kept));
}

// A process that records its work folder and then ends early (a signal, an
// abort as on running out of memory, exit in the middle) leaves nothing,
// and still ends the way it would have.
TEST_F(WzExitCleanupTest, AProcessEndingEarlyRemovesWhatItRecorded)
{
    struct Case {
        const char *name;
        int signal; // 0: exits with status 3
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP},
                          {"abort", SIGABRT}, {"SIGXFSZ", SIGXFSZ}, {"exit", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tree = makeTree(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WzExitCleanup::installHandlers();
            WzExitCleanup::installHandlers(); // a second call changes nothing
            if (WzExitCleanup::add(tree.c_str()) < 0) {
                _exit(100);
            }
            if (c.signal == SIGABRT) {
                abort();
            }
            if (c.signal != 0) {
                raise(c.signal);
                _exit(101); // not reached: the signal ends the process
            }
            exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.signal != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), c.signal);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 3);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    }
}

TEST_F(WzExitCleanupTest, ASignalIgnoredBeforeStaysIgnored)
{
    const std::string tree = makeTree("ignored");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        WzExitCleanup::installHandlers();
        WzExitCleanup::add(tree.c_str());
        raise(SIGXFSZ);
        _exit(7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // _exit runs no exit handler: the folder stays.
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_TRUE(fs::exists(tree + "/word/document.xml"));
}

} // namespace

// A process that has used every descriptor its limit allows (a conversion
// holding its fonts, its input and its output) still removes its tree,
// whether it tidies up itself, exits or is ended by a signal.
TEST_F(WzExitCleanupTest, ATreeIsRemovedAtTheOpenFilesLimit)
{
    const struct {
        const char *name;
        int signal; // 0: removes the tree itself; -1: exits
    } cases[] = {{"itself", 0}, {"exit", -1}, {"SIGTERM", SIGTERM}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tree = makeTree(std::string("limit-") + c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WzExitCleanup::installHandlers();
            WzExitCleanup::add(tree.c_str());
            const struct rlimit limit = {24, 24};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
                _exit(100);
            }
            while (open("/dev/null", O_RDONLY) >= 0) {
            }
            if (c.signal > 0) {
                raise(c.signal);
            }
            if (c.signal < 0) {
                exit(3);
            }
            _exit(WzExitCleanup::removeTree(tree.c_str()) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(c.signal > 0 ? WIFSIGNALED(status) : WIFEXITED(status)) << status;
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    }
}

// Once the process's work is done a signal still removes what is recorded,
// but the process ends with the status it was given, not by the signal.
TEST_F(WzExitCleanupTest, ASignalAfterTheWorkIsDoneEndsWithItsStatus)
{
    for (const int status : {0, -1}) {
        const std::string tree = makeTree("done" + std::to_string(status));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WzExitCleanup::installHandlers();
            WzExitCleanup::add(tree.c_str());
            WzExitCleanup::endWithStatus(status);
            raise(SIGTERM);
            _exit(101);
        }
        int ended = 0;
        ASSERT_EQ(waitpid(child, &ended, 0), child);
        if (status == 0) {
            ASSERT_TRUE(WIFEXITED(ended)) << ended;
            EXPECT_EQ(WEXITSTATUS(ended), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(ended)) << ended;
            EXPECT_EQ(WTERMSIG(ended), SIGTERM);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    }
}
