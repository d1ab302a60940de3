// A committed transaction must survive the process being killed: a child process commits values one at a
// time and reports each committed count over a pipe; the parent kills it with SIGKILL at some point and
// checks that every reported value is in the store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "PrefsTestSupport.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using engine::PrefsStore;

std::string Key(int i) { return "key" + std::to_string(i); }

// The child: from `first` on, writes key<i> = i, key<i>.s = "v<i>" and commits, then reports i + 1.
[[noreturn]] void CommitUntilKilled(const std::filesystem::path& folder, int first, int reportFd) {
    PrefsStore store(folder);
    if (store.IsMemoryOnly()) _exit(2);
    for (int i = first;; ++i) {
        store.SetInt(Key(i), i);
        store.SetString(Key(i) + ".s", "v" + std::to_string(i));
        if (!store.Commit()) _exit(3);
        int committed = i + 1;
        if (write(reportFd, &committed, sizeof committed) != sizeof committed) _exit(4);
    }
}

TEST(PrefsCrash, EveryCommitReportedBeforeSigkillIsKept) {
    prefs_test::TempFolder folder;
    int committed = 0;
    // Kill at different points of the child's work, reopening the same file each round.
    for (int killAfter : {1, 37, 250}) {
        SCOPED_TRACE("kill after " + std::to_string(killAfter) + " more commits");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            CommitUntilKilled(folder.Path(), committed, fds[1]);
        }
        close(fds[1]);
        int reported = committed;
        for (int n = 0; n < killAfter; ++n) {
            int value = 0;
            ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value))
                << "the child stopped early";
            reported = value;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Reports written between the last read and the kill are commits too.
        int value = 0;
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) reported = value;
        close(fds[0]);

        PrefsStore store(folder.Path());
        ASSERT_FALSE(store.IsMemoryOnly());
        for (int i = 0; i < reported; ++i) {
            ASSERT_EQ(store.GetInt(Key(i), -1), i) << Key(i);
            ASSERT_EQ(store.GetString(Key(i) + ".s"), "v" + std::to_string(i)) << Key(i);
        }
        committed = reported;
    }
}

}  // namespace
