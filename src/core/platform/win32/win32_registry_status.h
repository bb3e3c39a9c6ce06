// The registry functions' error codes in the registry service's words.
#pragma once

#include "platform/registry.h"

namespace kelvo::platform {

// A failed call's code (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...) as a status. A code the
// registry service has no word for is a store that cannot be read (kCorrupt).
RegistryStatus RegistryStatusOfCode(long code);

}  // namespace kelvo::platform
