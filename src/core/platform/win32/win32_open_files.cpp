#include "platform/open_files.h"

namespace kelvo::platform {

// Folders are read through handles, which Windows does not count against a per-process limit of
// this kind.
std::size_t RaiseOpenFileLimit() {
  return kOpenFilesWanted;
}

std::size_t OpenFileLimit() {
  return kOpenFilesWanted;
}

}  // namespace kelvo::platform
