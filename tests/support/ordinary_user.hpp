#pragma once
// Checks that hold only for a user without privileges (a read-only file refused, a port opened by
// one program at a time) run as one also when the tests run as root, as they do in CI: the check
// runs in a child process that first gives up root for the user nobody. Its failures are printed
// as it meets them and fail the test through the child's exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

#ifndef _WIN32
#include <gtest/gtest-spi.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#endif

namespace varnolt::testing {

// Runs `check` (GoogleTest assertions allowed) as a user without privileges: this process when it
// is one, else a child that is user and group 65534 (nobody). `handed_over`: the files and folders
// that user gets, as one owns the files one saves.
inline void run_as_ordinary_user(const std::function<void()>& check,
                                 std::initializer_list<std::filesystem::path> handed_over = {}) {
#ifdef _WIN32
    (void)handed_over;
    check();
#else
    if (::geteuid() != 0) {
        check();
        return;
    }
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    for (const std::filesystem::path& path : handed_over) {
        ASSERT_EQ(::lchown(path.c_str(), kNobody, kNoGroup), 0) << path;
    }
    std::cout.flush();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int status = 2;
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0 && ::geteuid() != 0) {
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
                check();
            }
            status = 0;
            for (int i = 0; i < results.size(); ++i) {
                const ::testing::TestPartResult& result = results.GetTestPartResult(i);
                if (!result.failed()) continue;
                status = 1;
                std::printf("%s:%d: Failure as user %u\n%s\n", result.file_name() ? result.file_name() : "?",
                            result.line_number(), static_cast<unsigned>(kNobody), result.message());
            }
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the check as user " << kNobody << " ended by signal " << WTERMSIG(status);
    const int exit_code = WEXITSTATUS(status);
    ASSERT_NE(exit_code, 2) << "could not become user " << kNobody;
    EXPECT_EQ(exit_code, 0) << "the check as user " << kNobody << " failed: see above";
#endif
}

}  // namespace varnolt::testing
