#include "platform/win32/win32_registry_status.h"

#include <windows.h>

namespace kelvo::platform {

RegistryStatus RegistryStatusOfCode(long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_KEY_DELETED:  // while it was being read
      return RegistryStatus::kNotFound;
    case ERROR_ACCESS_DENIED:
      return RegistryStatus::kAccessDenied;
    case ERROR_INVALID_DATA:
      return RegistryStatus::kUnreadableEntry;
    case ERROR_MORE_DATA:
      return RegistryStatus::kMoreData;
    case ERROR_NO_MORE_ITEMS:
      return RegistryStatus::kNoMoreValues;
    default:
      return RegistryStatus::kCorrupt;
  }
}

}  // namespace kelvo::platform
