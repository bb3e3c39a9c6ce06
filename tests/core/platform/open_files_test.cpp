// The limit on open files: raised as far as the hard limit lets it, never lowered. Each case runs
// in a child process, so that the limits it sets do not outlive it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "platform/open_files.h"

namespace kelvo::platform {
namespace {

// Runs check in a child started with these limits; its exit status comes back (0 passed, 1 the
// limits could not be set, 2 the check failed).
int WithLimits(rlim_t soft, rlim_t hard, const std::function<bool()>& check) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const struct rlimit limit { soft, hard };
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(1);
    ::_exit(check() ? 0 : 2);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

// Tests may lower the hard limit, never raise it: that takes a capability root may lack.
rlim_t HardLimit() {
  struct rlimit limit {};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_max == RLIM_INFINITY ? 1u << 20 : limit.rlim_max;
}

TEST(OpenFileLimit, RaisedToWhatTheScanWantsWhenTheHardLimitAllows) {
  const rlim_t hard = HardLimit();
  const std::size_t expected = std::min<std::size_t>(kOpenFilesWanted, hard);
  EXPECT_EQ(
      WithLimits(std::min<rlim_t>(512, hard), hard,
                 [&] { return RaiseOpenFileLimit() == expected && OpenFileLimit() == expected; }),
      0);
}

TEST(OpenFileLimit, RaisedOnlyAsFarAsTheHardLimit) {
  ASSERT_GE(HardLimit(), 700u);
  EXPECT_EQ(
      WithLimits(300, 700, [] { return RaiseOpenFileLimit() == 700 && OpenFileLimit() == 700; }),
      0);
  EXPECT_EQ(WithLimits(700, 700, [] { return RaiseOpenFileLimit() == 700; }), 0);
}

TEST(OpenFileLimit, AHigherLimitIsKept) {
  const rlim_t hard = HardLimit();
  EXPECT_EQ(WithLimits(hard, hard, [&] { return RaiseOpenFileLimit() == hard; }), 0);
  EXPECT_EQ(WithLimits(kOpenFilesWanted + 1, hard,
                       [] { return RaiseOpenFileLimit() == kOpenFilesWanted + 1; }),
            hard > kOpenFilesWanted ? 0 : 1);
}

}  // namespace
}  // namespace kelvo::platform
