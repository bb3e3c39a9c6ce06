// How many files this process may hold open at once. A scan keeps a descriptor open for every
// folder it has read ahead and not yet walked, so it wants more than the 1024 that most systems
// start a program with; the hard limit is usually far higher.
#pragma once

#include <cstddef>

namespace kelvo::platform {

// The most open files a scan asks for: more would buy it nothing.
inline constexpr std::size_t kOpenFilesWanted = 8192;

// Raises this process's limit on open files towards kOpenFilesWanted, as far as the system lets
// it (never lowers it), and returns the limit in force afterwards. Where the platform has no such
// limit, returns kOpenFilesWanted.
std::size_t RaiseOpenFileLimit();

// The limit in force now.
std::size_t OpenFileLimit();

}  // namespace kelvo::platform
