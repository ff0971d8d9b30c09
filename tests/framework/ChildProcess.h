// Runs part of a test in a child process: what the part changes in its process (its user, its
// mounts, its standard error) ends with it, and a part that hangs is killed after a time limit.
// The child's failed expectations are printed as usual and make the outcome Failed.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

enum class ChildOutcome { Passed, Failed, TimedOut, NotRun };

// The failed expectations of the running test so far.
inline int failuresSoFar() {
    const ::testing::TestResult *result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failures = 0;
    for (int i = 0; i < result->total_part_count(); i++) failures += result->GetTestPartResult(i).failed();
    return failures;
}

// The part returns false, after saying why on standard output, when it could not set itself up.
inline ChildOutcome runInChild(const std::function<bool()> &part, int seconds) {
    const int notRun = 77;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return ChildOutcome::NotRun;
    if (child == 0) {
        const int failuresBefore = failuresSoFar();
        bool ran = part();
        std::fflush(nullptr);
        _exit(!ran ? notRun : failuresSoFar() > failuresBefore ? 1 : 0);
    }
    int status = 0;
    for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= seconds * 1000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return ChildOutcome::TimedOut;
        }
        usleep(10000);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == notRun) return ChildOutcome::NotRun;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

// In a child: root does not heed permissions, so it becomes the user "nobody", who then owns the
// folder. Other users stay who they are.
inline bool becomeUnprivileged(const std::string &folder) {
    if (geteuid() != 0) return true;
    const uid_t nobody = 65534;
    if (chown(folder.c_str(), nobody, nobody) != 0 || setgroups(0, nullptr) != 0 || setgid(nobody) != 0 ||
        setuid(nobody) != 0) {
        std::printf("can't become the user nobody: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}

// In a child: a file system of `kilobytes` over the folder, in a mount namespace of the child's own,
// so nobody else sees it. Root mounts it as it is; another user needs a user namespace of its own.
inline bool mountTinyFileSystem(const std::string &folder, unsigned kilobytes) {
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
        auto writeFile = [](const char *path, const std::string &text) {
            int fd = open(path, O_WRONLY);
            bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0) close(fd);
            return written;
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", uid + " " + uid + " 1") ||
            !writeFile("/proc/self/gid_map", gid + " " + gid + " 1")) {
            std::printf("no mount namespace to be had (not root, no user namespaces): %s\n", std::strerror(errno));
            return false;
        }
    }
    const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0700";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        std::printf("can't mount a small file system: %s\n", std::strerror(errno));
        return false;
    }
    return true;
}
