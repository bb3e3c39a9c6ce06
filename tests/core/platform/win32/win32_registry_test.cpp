// The registry service on Windows: the registry functions' codes in the service's words, and a key
// of the test's own under HKEY_CURRENT_USER read back through it.
#include "platform/win32/win32_registry_status.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kelvo::platform {
namespace {

using ::testing::ElementsAre;

TEST(Win32RegistryStatus, TellsAMissingKeyFromADeniedOneAndAnEntryFromTheEnd) {
  EXPECT_EQ(RegistryStatusOfCode(ERROR_FILE_NOT_FOUND), RegistryStatus::kNotFound);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_PATH_NOT_FOUND), RegistryStatus::kNotFound);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_KEY_DELETED), RegistryStatus::kNotFound);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_ACCESS_DENIED), RegistryStatus::kAccessDenied);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_INVALID_DATA), RegistryStatus::kUnreadableEntry);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_MORE_DATA), RegistryStatus::kMoreData);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_NO_MORE_ITEMS), RegistryStatus::kNoMoreValues);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_BADDB), RegistryStatus::kCorrupt);
  EXPECT_EQ(RegistryStatusOfCode(ERROR_REGISTRY_IO_FAILED), RegistryStatus::kCorrupt);
}

// A key written for the test, deleted again at the end.
class TestKey {
 public:
  TestKey() : path_(L"Software\\KelvoRegistryTest-" + std::to_wstring(::GetCurrentProcessId())) {
    status_ = ::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key_, nullptr);
  }
  ~TestKey() {
    if (status_ != ERROR_SUCCESS) return;
    ::RegCloseKey(key_);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
  }
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;

  LONG status() const { return status_; }
  const std::wstring& path() const { return path_; }
  void Set(const std::wstring& name, DWORD type, const std::vector<BYTE>& data) {
    ASSERT_EQ(
        ::RegSetValueExW(key_, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size())),
        ERROR_SUCCESS);
  }

 private:
  std::wstring path_;
  HKEY key_ = nullptr;
  LONG status_ = ERROR_SUCCESS;
};

TEST(Win32Registry, ReadsEveryValueWholeAndEndsAfterTheLast) {
  TestKey written;
  ASSERT_EQ(written.status(), ERROR_SUCCESS);
  const std::wstring longName(300, L'n');  // longer than the first name buffer
  written.Set(L"count", REG_DWORD, {7, 0, 0, 0});
  written.Set(longName, REG_SZ, {'x', 0, 0, 0});
  written.Set(L"big", REG_BINARY, std::vector<BYTE>(3000, 0xab));  // more than the first buffer

  auto key = NativeRegistry().OpenKey(RegRoot::kCurrentUser, written.path());
  ASSERT_TRUE(key) << RegistryStatusText(key.error());
  std::vector<std::wstring> names;
  std::uint32_t index = 0;
  Result<RegEntry, RegistryStatus> entry = (*key)->ValueAt(index);
  for (; entry; entry = (*key)->ValueAt(++index)) {
    names.push_back(entry->name);
    if (entry->name == L"big") {
      EXPECT_EQ(entry->data, std::vector<std::uint8_t>(3000, 0xab));
    } else if (entry->name == longName) {
      EXPECT_EQ(entry->type, kRegSz);
    }
  }
  EXPECT_EQ(entry.error(), RegistryStatus::kNoMoreValues);
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ElementsAre(L"big", L"count", longName));

  const auto count = (*key)->Value(L"COUNT");
  ASSERT_TRUE(count);
  EXPECT_EQ(count->type, kRegDword);
  EXPECT_THAT(count->data, ElementsAre(7, 0, 0, 0));
  EXPECT_EQ((*key)->Value(L"absent").error(), RegistryStatus::kNotFound);
}

TEST(Win32Registry, AMissingKeyIsNotFound) {
  TestKey written;
  ASSERT_EQ(written.status(), ERROR_SUCCESS);
  EXPECT_EQ(NativeRegistry().OpenKey(RegRoot::kCurrentUser, written.path() + L"\\absent").error(),
            RegistryStatus::kNotFound);
  const std::wstring withNul = written.path() + std::wstring(1, L'\0') + L"x";
  EXPECT_EQ(NativeRegistry().OpenKey(RegRoot::kCurrentUser, withNul).error(),
            RegistryStatus::kNotFound);
}

}  // namespace
}  // namespace kelvo::platform
