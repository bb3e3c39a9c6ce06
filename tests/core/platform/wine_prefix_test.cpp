// A Wine prefix built in a temporary folder: Windows paths mapped through dosdevices/, and the
// shared-DLL audit read end to end from its system.reg.
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "components/shared_dll_audit.h"
#include "platform/posix/wine_prefix.h"
#include "support/recording_scan.h"
#include "support/temp_tree.h"

namespace kelvo::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::TempTree;

constexpr uid_t kNobody = 65534;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A prefix as Wine lays it out: drive_c, and dosdevices/c: linking to it.
void MakePrefix(TempTree& tree, const std::string& prefix) {
  tree.Dir(prefix + "/drive_c/windows/system32");
  tree.Dir(prefix + "/dosdevices");
  tree.Symlink("../drive_c", prefix + "/dosdevices/c:");
}

void WriteSystemReg(TempTree& tree, const std::string& prefix, const std::string& valueLines) {
  tree.File(prefix + "/system.reg",
            "WINE REGISTRY Version 2\n"
            ";; All keys relative to REGISTRY\\\\Machine\n"
            "\n"
            "#arch=win64\n"
            "\n"
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1796680553\n"
            "#time=1dd8695bab517aa\n"
            "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
            "\n"
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\SharedDLLs] 1796680555\n"
            "#time=1dd8695bbf5fea4\n" +
                valueLines + "\n");
}

// The shared-DLL table of a prefix made in tree's folder "p", open through the prefix's registry.
struct OpenTable {
  OpenTable(TempTree& tree, const std::string& valueLines) {
    MakePrefix(tree, "p");
    WriteSystemReg(tree, "p", valueLines);
    auto opened = OpenWindowsSystemAt(tree.Path("p"));
    EXPECT_TRUE(opened) << opened.error();
    if (!opened) return;
    system = std::move(*opened);
    auto table =
        system.registry->OpenKey(RegRoot::kLocalMachine, std::string(components::kSharedDllsKey));
    EXPECT_TRUE(table) << RegistryStatusText(table.error());
    if (table) key = std::move(*table);
  }
  WindowsSystem system;
  std::unique_ptr<RegistryKey> key;
};

TEST(WinePaths, MapsDriveLettersAndComponentsIgnoringCase) {
  TempTree tree;
  MakePrefix(tree, "p");
  tree.File("p/drive_c/windows/system32/Orphan.DLL", "12345");
  tree.File("p/drive_c/Program Files/演示/Ünï.ocx", "1234567");
  tree.Dir("p/drive_c/windows/system32/folder.dll");
  const std::string prefix = tree.Path("p");

  EXPECT_EQ(WineFileSize(prefix, "C:\\windows\\system32\\Orphan.DLL"), 5u);
  EXPECT_EQ(WineFileSize(prefix, "c:\\WINDOWS\\System32\\orphan.dll"), 5u);
  EXPECT_EQ(WineFileSize(prefix, "C:/windows//system32/./x/../orphan.dll"), 5u);
  EXPECT_EQ(WineFileSize(prefix, "\\\\?\\C:\\windows\\system32\\orphan.dll"), 5u);
  EXPECT_EQ(WineFileSize(prefix, "C:\\PROGRAM FILES\\演示\\üNÏ.OCX"), 7u);
  EXPECT_EQ(MapWindowsPath(prefix, "c:\\windows\\SYSTEM32\\orphan.dll"),
            prefix + "/dosdevices/c:/windows/system32/Orphan.DLL");

  EXPECT_EQ(WineFileSize(prefix, "C:\\windows\\system32\\missing.dll"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "C:\\windows\\system32\\folder.dll"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "C:\\"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "D:\\orphan.dll"), std::nullopt);  // no such drive
  EXPECT_EQ(WineFileSize(prefix, "\\\\server\\share\\orphan.dll"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "windows\\system32\\orphan.dll"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "C:windows\\system32\\orphan.dll"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, "ORPHAN.DLL"), std::nullopt);
  EXPECT_EQ(WineFileSize(prefix, ""), std::nullopt);
  EXPECT_EQ(WineFileSize(tree.Path("nowhere"), "C:\\windows\\system32\\orphan.dll"), std::nullopt);
  // ".." never leaves the drive.
  EXPECT_EQ(WineFileSize(prefix, "C:\\..\\..\\windows\\system32\\orphan.dll"), 5u);
}

TEST(WinePaths, PrefersTheExactNameAndOtherwiseTheFirstInByteOrder) {
  TempTree tree;
  MakePrefix(tree, "p");
  tree.File("p/drive_c/a/X.dll", "1");
  tree.File("p/drive_c/a/x.DLL", "22");
  tree.File("p/drive_c/a/x.dll", "333");
  const std::string prefix = tree.Path("p");
  EXPECT_EQ(WineFileSize(prefix, "C:\\a\\x.DLL"), 2u);
  EXPECT_EQ(WineFileSize(prefix, "C:\\a\\X.DLL"), 1u);  // "X.dll" sorts first
}

TEST(WinePaths, DefaultPrefixIsWineprefixElseTheHomeFolder) {
  {
    ScopedEnv prefix("WINEPREFIX", "/somewhere/prefix");
    EXPECT_EQ(DefaultWinePrefix(), "/somewhere/prefix");
  }
  ScopedEnv empty("WINEPREFIX", "");
  ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(DefaultWinePrefix(), "/home/someone/.wine");
}

TEST(WineRegistryPrefix, AuditsThePrefixInWineprefixEndToEnd) {
  TempTree tree;
  MakePrefix(tree, "p");
  tree.File("p/drive_c/windows/system32/orphan.dll", std::string(1000, 'x'));
  tree.File("p/drive_c/Program Files/Demo/演示.dll", "abc");
  tree.File("p/drive_c/windows/system32/used.dll", "used");
  WriteSystemReg(tree, "p",
                 "\"C:\\\\Program Files\\\\Demo\\\\helper.ocx\"=\"0\"\n"
                 "\"C:\\\\Program Files\\\\Demo\\\\\\x6f14\\x793a.dll\"=dword:00000000\n"
                 "\"C:\\\\windows\\\\system32\\\\orphan.dll\"=dword:00000000\n"
                 "\"C:\\\\windows\\\\system32\\\\used.dll\"=dword:00000003");
  ScopedEnv env("WINEPREFIX", tree.Path("p"));

  testing::RecordingScan recorder;
  components::AuditSharedDlls(recorder);
  EXPECT_THAT(
      recorder.RowTexts(),
      ElementsAre("0|helper.ocx|C:\\Program Files\\Demo\\helper.ocx|冗余的DLL或组件文件|",
                  "0|演示.dll|C:\\Program Files\\Demo\\演示.dll|冗余的DLL或组件文件|3",
                  "0|orphan.dll|C:\\windows\\system32\\orphan.dll|冗余的DLL或组件文件|1000"));
  EXPECT_EQ(recorder.junkCount, 3u);

  // The file is read again once it changes.
  WriteSystemReg(tree, "p", "\"C:\\\\windows\\\\system32\\\\used.dll\"=dword:00000000");
  testing::RecordingScan again;
  components::AuditSharedDlls(again);
  EXPECT_THAT(again.RowTexts(),
              ElementsAre("0|used.dll|C:\\windows\\system32\\used.dll|冗余的DLL或组件文件|4"));
}

TEST(WineRegistryPrefix, AMissingPrefixOrFileOrKeyCannotBeOpened) {
  TempTree tree;
  testing::RecordingScan recorder;
  {
    ScopedEnv env("WINEPREFIX", tree.Path("no-prefix"));
    auto summary = components::AuditSharedDlls(recorder, NativeRegistry(), NativeWindowsFileSize);
    EXPECT_EQ(summary.notOpened, RegistryStatus::kNotFound);
  }
  MakePrefix(tree, "p");
  {
    ScopedEnv env("WINEPREFIX", tree.Path("p"));  // no system.reg
    EXPECT_EQ(components::AuditSharedDlls(recorder, NativeRegistry(), {}).notOpened,
              RegistryStatus::kNotFound);
  }
  tree.File("p/system.reg", "WINE REGISTRY Version 2\n\n[Software\\\\Wine] 1\n\"x\"=\"y\"\n");
  {
    ScopedEnv env("WINEPREFIX", tree.Path("p"));  // no SharedDLLs key
    EXPECT_EQ(components::AuditSharedDlls(recorder, NativeRegistry(), {}).notOpened,
              RegistryStatus::kNotFound);
  }
  tree.File("p/system.reg", "this is not a registry\n");
  {
    ScopedEnv env("WINEPREFIX", tree.Path("p"));
    EXPECT_EQ(components::AuditSharedDlls(recorder, NativeRegistry(), {}).notOpened,
              RegistryStatus::kCorrupt);
  }
  EXPECT_THAT(recorder.rows, IsEmpty());
  EXPECT_EQ(recorder.junkCount, 0u);
}

TEST(WineRegistryPrefix, NoPrefixFolderMeansNoRegistry) {
  WineRegistry registry([] { return std::string(); });  // neither $WINEPREFIX nor a home folder
  EXPECT_EQ(registry.OpenKey(RegRoot::kLocalMachine, "").error(), RegistryStatus::kNotFound);
}

TEST(WineRegistryPrefix, AnotherPrefixOpensByFolder) {
  TempTree tree;
  MakePrefix(tree, "other");
  tree.File("other/drive_c/x.dll", "xy");
  WriteSystemReg(tree, "other", "\"C:\\\\X.DLL\"=dword:00000000");
  auto system = OpenWindowsSystemAt(tree.Path("other"));
  ASSERT_TRUE(system) << system.error();
  testing::RecordingScan recorder;
  components::AuditSharedDlls(recorder, *system->registry, system->fileSize);
  EXPECT_THAT(recorder.RowTexts(), ElementsAre("0|X.DLL|C:\\X.DLL|冗余的DLL或组件文件|2"));
  const auto absent = OpenWindowsSystemAt(tree.Path("absent"));
  ASSERT_FALSE(absent);
  EXPECT_THAT(absent.error(), ::testing::HasSubstr("not a folder"));
}

TEST(WineRegistryPrefix, KeysAndValuesAreFoundIgnoringCase) {
  TempTree tree;
  MakePrefix(tree, "p");
  WriteSystemReg(tree, "p", "@=\"default\"\n\"Name\"=dword:00000007");
  auto system = OpenWindowsSystemAt(tree.Path("p"));
  ASSERT_TRUE(system) << system.error();
  Registry& r = *system->registry;
  auto opened =
      r.OpenKey(RegRoot::kLocalMachine, "SOFTWARE\\microsoft\\windows\\currentversion\\shareddlls");
  ASSERT_TRUE(opened) << RegistryStatusText(opened.error());
  RegistryKey& key = **opened;
  auto value = key.Value("NAME");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->name, "NAME");
  EXPECT_EQ(value->type, kRegDword);
  EXPECT_THAT(value->data, ElementsAre(7, 0, 0, 0));
  value = key.Value("");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, kRegSz);
  EXPECT_EQ(key.Value("absent").error(), RegistryStatus::kNotFound);

  value = key.ValueAt(0);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->name, "");
  value = key.ValueAt(1);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->name, "Name");
  EXPECT_EQ(value->data.size(), 4u);
  EXPECT_EQ(key.ValueAt(2).error(), RegistryStatus::kNoMoreValues);
  EXPECT_EQ(key.ValueAt(3).error(), RegistryStatus::kNoMoreValues);

  EXPECT_EQ(r.OpenKey(RegRoot::kCurrentUser, "Software").error(), RegistryStatus::kNotFound);
  EXPECT_EQ(r.OpenKey(RegRoot::kLocalMachine, "Software\\").error(), RegistryStatus::kNotFound);
  EXPECT_EQ(r.OpenKey(RegRoot::kLocalMachine, "Software\\Absent").error(),
            RegistryStatus::kNotFound);
}

TEST(WineRegistryPrefix, AnOpenKeyKeepsTheFileItWasOpenedIn) {
  TempTree tree;
  OpenTable before(tree, "\"old\"=dword:00000001");
  ASSERT_TRUE(before.key);
  WriteSystemReg(tree, "p", "\"new\"=dword:00000002\n\"newer\"=dword:00000003");
  auto after = before.system.registry->OpenKey(RegRoot::kLocalMachine,
                                               std::string(components::kSharedDllsKey));
  ASSERT_TRUE(after);
  EXPECT_EQ((*after)->ValueAt(1)->name, "newer");
  EXPECT_EQ(before.key->ValueAt(0)->name, "old");
  EXPECT_EQ(before.key->ValueAt(1).error(), RegistryStatus::kNoMoreValues);
  EXPECT_EQ(before.key->Value("old")->data.front(), 1);
}

// A line of the key's section that cannot be read may have been a value: it is one entry that
// cannot be read, after the values that can, and the enumeration goes on past it to its end.
TEST(WineRegistryPrefix, AMalformedLineIsAnUnreadableEntryAfterTheValues) {
  TempTree tree;
  OpenTable table(tree,
                  "\"C:\\\\a.dll\"=dword:00000000\n"
                  "\"C:\\\\cut.dll\"=dword:0000\n"
                  "\"C:\\\\b.dll\"=dword:00000000");
  ASSERT_TRUE(table.key);
  EXPECT_EQ(table.key->ValueAt(0)->name, "C:\\a.dll");
  EXPECT_EQ(table.key->ValueAt(1)->name, "C:\\b.dll");
  EXPECT_EQ(table.key->ValueAt(2).error(), RegistryStatus::kUnreadableEntry);
  EXPECT_EQ(table.key->ValueAt(3).error(), RegistryStatus::kNoMoreValues);

  testing::RecordingScan recorder;
  const auto summary = components::AuditSharedDlls(recorder, *table.system.registry, {});
  EXPECT_THAT(recorder.RowTexts(), ElementsAre("0|a.dll|C:\\a.dll|冗余的DLL或组件文件|",
                                               "0|b.dll|C:\\b.dll|冗余的DLL或组件文件|"));
  EXPECT_EQ(summary.examined, 3u);
  EXPECT_EQ(summary.unreadable, 1u);
  EXPECT_EQ(summary.endStatus, RegistryStatus::kNoMoreValues);
}

// As a user: a registry file the user may not read is refused as such, not taken for a prefix
// without a registry, nor for a corrupt one.
TEST(WineRegistryPrefix, AnUnreadableFileIsAccessDeniedAndAMissingOneNotFound) {
  ASSERT_EQ(::geteuid(), 0u) << "the tests run as root";
  TempTree tree;
  tree.Chmod("", 0755);
  MakePrefix(tree, "locked");
  WriteSystemReg(tree, "locked", "\"C:\\\\a.dll\"=dword:00000000");
  tree.Chmod("locked/system.reg", 0600);
  MakePrefix(tree, "empty");
  const std::string locked = tree.Path("locked"), empty = tree.Path("empty");
  const auto statusAt = [](const std::string& prefix) {
    WineRegistry registry([prefix] { return prefix; });
    auto key = registry.OpenKey(RegRoot::kLocalMachine, std::string(components::kSharedDllsKey));
    return key ? -1 : static_cast<int>(key.error());
  };
  ASSERT_EQ(statusAt(locked), -1);  // root reads it
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
      ::_exit(100);
    const bool denied = statusAt(locked) == static_cast<int>(RegistryStatus::kAccessDenied);
    const bool missing = statusAt(empty) == static_cast<int>(RegistryStatus::kNotFound);
    ::_exit((denied ? 0 : 1) | (missing ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "could not become nobody";
  EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the unreadable file was not refused as access denied";
  EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the missing file was not reported as not found";
}

TEST(WineRegistryPrefix, ValuesLargerThanAnyRegistryAllowsAreSkippedNotTheRest) {
  TempTree tree;
  const std::string longest(kLargestValueName - 1, 'n');
  OpenTable table(tree, "\"" + longest + "\"=dword:00000000\n\"" + longest +
                            "x\"=dword:00000000\n"
                            "\"last\"=dword:00000001");
  ASSERT_TRUE(table.key);
  EXPECT_EQ(table.key->ValueAt(0)->name, longest);
  EXPECT_EQ(table.key->ValueAt(1).error(), RegistryStatus::kMoreData);
  EXPECT_EQ(table.key->ValueAt(2)->name, "last");
}

}  // namespace
}  // namespace kelvo::platform
