// The words of the registry's statuses: messages quote them, so each is kept as it is.
#include <gtest/gtest.h>

#include "platform/registry.h"

namespace kelvo::platform {
namespace {

TEST(RegistryStatusText, NamesEveryStatusInItsOwnWords) {
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kNotFound), "not found");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kAccessDenied), "access denied");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kUnreadableEntry), "the entry cannot be read");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kNotAFile),
            "the registry file is not a regular file");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kFileTooLarge),
            "the registry file is larger than 256 MB");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kMoreData), "more data than the buffer holds");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kNoMoreValues), "no more values");
  EXPECT_EQ(RegistryStatusText(RegistryStatus::kCorrupt), "the registry cannot be read");
}

}  // namespace
}  // namespace kelvo::platform
