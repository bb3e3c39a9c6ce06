#include <sys/resource.h>

#include <algorithm>

#include "platform/open_files.h"

namespace kelvo::platform {

namespace {
std::size_t AsCount(rlim_t limit) {
  return limit == RLIM_INFINITY ? kOpenFilesWanted : static_cast<std::size_t>(limit);
}
}  // namespace

std::size_t RaiseOpenFileLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const rlim_t wanted = static_cast<rlim_t>(kOpenFilesWanted);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    struct rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    // Refused, the limit stays as it was: the scan then reads less far ahead.
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return AsCount(limit.rlim_cur);
}

std::size_t OpenFileLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  return AsCount(limit.rlim_cur);
}

}  // namespace kelvo::platform
