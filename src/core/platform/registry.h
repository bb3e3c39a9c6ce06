// The registry service: open a key and read its values, by position or by name. Value types are the
// registry's (1 REG_SZ, 2 REG_EXPAND_SZ, 3 REG_BINARY, 4 REG_DWORD, ...). Names are native text. On
// Windows this is the system registry; on POSIX the registry of the Wine prefix in $WINEPREFIX,
// else ~/.wine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_string.h"
#include "text/result.h"

namespace kelvo::platform {

// Why a key or a value was not read.
enum class RegistryStatus : std::uint8_t {
  kNotFound,         // no such key or value
  kAccessDenied,     // the key or the registry's file may not be read
  kUnreadableEntry,  // this entry cannot be read; the ones after it can be
  kNotAFile,         // the registry's file is not a plain file
  kFileTooLarge,     // the registry's file is larger than any real one
  kMoreData,         // a name or data beyond the limits below; the ones after it can be read
  kNoMoreValues,     // the position is past the last value
  kCorrupt,          // the registry's store cannot be read
};

// For messages: "not found", "access denied", ...
std::string RegistryStatusText(RegistryStatus status);

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

enum class RegRoot : std::uint8_t { kLocalMachine, kCurrentUser };

// One value of a key, whole.
struct RegEntry {
  NativeString name;
  std::uint32_t type = kRegNone;
  std::vector<std::uint8_t> data;
};

// No registry holds larger values: a name of more UTF-16 units (with its terminating NUL) or more
// bytes of data is not read (kMoreData).
inline constexpr std::uint32_t kLargestValueName = 32768;
inline constexpr std::uint32_t kLargestValueData = 64u << 20;

// A key open for reading its values; closed when the object goes.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  // The value at position index: its name, type and data, however large, up to the limits above
  // (beyond them kMoreData, and the next position goes on). An entry that cannot be read at all:
  // kUnreadableEntry, and the next position goes on. Past the last value: kNoMoreValues.
  virtual Result<RegEntry, RegistryStatus> ValueAt(std::uint32_t index) = 0;

  // A named value ("" is the default value), whole, with the same limits.
  virtual Result<RegEntry, RegistryStatus> Value(NativeStringView name) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;

  // Opens subkey (components separated by "\", "" for the root itself) under root for reading.
  virtual Result<std::unique_ptr<RegistryKey>, RegistryStatus> OpenKey(RegRoot root,
                                                                       NativeStringView subkey) = 0;
};

// The length of the file that a Windows path (such as C:\windows\system32\x.dll) names, or nothing
// when the path cannot be mapped, the file does not exist or is not a plain file.
using FileSizeLookup = std::function<std::optional<std::uint64_t>(NativeStringView windowsPath)>;

// The registry of this system, and the lengths of the files its paths name.
Registry& NativeRegistry();
std::optional<std::uint64_t> NativeWindowsFileSize(NativeStringView windowsPath);
// Where the file that a Windows path of the registry names can be deleted from: the folder of its
// drive, to be walked down from without following links, and the file's path below it. Nothing when
// the path cannot be mapped onto this system.
struct LocatedWindowsFile {
  NativeString root;  // ends with the separator
  NativeString path;
};
std::optional<LocatedWindowsFile> LocateWindowsFile(NativeStringView windowsPath);
// Where NativeRegistry() reads, for messages: "the Wine prefix /home/u/.wine", "the Windows
// registry".
std::string NativeRegistryDescription();

// Another Windows system whose registry can be read: on POSIX the Wine prefix in a folder. Where
// the platform cannot read one at that place, the reason why.
struct WindowsSystem {
  std::unique_ptr<Registry> registry;
  FileSizeLookup fileSize;
};
Result<WindowsSystem, std::string> OpenWindowsSystemAt(const NativeString& folder);

}  // namespace kelvo::platform
