#include "platform/registry.h"

namespace kelvo::platform {

std::string RegistryStatusText(RegistryStatus status) {
  switch (status) {
    case RegistryStatus::kNotFound:
      return "not found";
    case RegistryStatus::kAccessDenied:
      return "access denied";
    case RegistryStatus::kUnreadableEntry:
      return "the entry cannot be read";
    case RegistryStatus::kNotAFile:
      return "the registry file is not a regular file";
    case RegistryStatus::kFileTooLarge:
      return "the registry file is larger than 256 MB";
    case RegistryStatus::kMoreData:
      return "more data than the buffer holds";
    case RegistryStatus::kNoMoreValues:
      return "no more values";
    case RegistryStatus::kCorrupt:
      return "the registry cannot be read";
  }
  return "the registry cannot be read";  // not reached: every status is named above
}

}  // namespace kelvo::platform
