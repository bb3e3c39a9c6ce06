#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/unique_fd.h"
#include "platform/posix/whole_file.h"
#include "platform/posix/wine_prefix.h"
#include "text/utf16_text.h"

namespace kelvo::platform {
namespace {

RegistryStatus StatusFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return RegistryStatus::kAccessDenied;
    case ENOENT:
    case ENOTDIR:
      return RegistryStatus::kNotFound;
    default:
      return RegistryStatus::kCorrupt;
  }
}

bool TooLarge(const wine::RegistryValue& value) {
  return value.name.size() + 1 > kLargestValueName || value.data.size() > kLargestValueData;
}

// A key of a parsed file; the file stays as long as the key, whatever the cache does meanwhile.
class WineRegistryKey final : public RegistryKey {
 public:
  WineRegistryKey(WineRegistry::ParsedFile file, const wine::RegistryKeyRecord& record)
      : file_(std::move(file)), record_(record) {}

  Result<RegEntry, RegistryStatus> ValueAt(std::uint32_t index) override {
    const auto& values = record_.values();
    // Lines of the key that could not be read come after its values, one entry each.
    if (index >= values.size())
      return Unexpected{index - values.size() < record_.unreadableValues()
                            ? RegistryStatus::kUnreadableEntry
                            : RegistryStatus::kNoMoreValues};
    const wine::RegistryValue& value = values[index];
    if (TooLarge(value)) return Unexpected{RegistryStatus::kMoreData};
    return RegEntry{Utf8ToNative(text::Utf16ToUtf8(value.name)), value.type, value.data};
  }

  Result<RegEntry, RegistryStatus> Value(NativeStringView name) override {
    const auto* value = record_.FindValue(text::Utf8ToUtf16(NativeToUtf8(name)));
    if (!value) return Unexpected{RegistryStatus::kNotFound};
    if (value->data.size() > kLargestValueData) return Unexpected{RegistryStatus::kMoreData};
    return RegEntry{NativeString(name), value->type, value->data};
  }

 private:
  WineRegistry::ParsedFile file_;
  const wine::RegistryKeyRecord& record_;  // in *file_
};

}  // namespace

WineRegistry::WineRegistry(Loader load) : load_(std::move(load)) {}

WineRegistry::WineRegistry(std::function<std::string()> prefix) {
  load_ = [this, prefix = std::move(prefix)](RegRoot root) { return LoadFromPrefix(prefix, root); };
}

std::unique_ptr<WineRegistry> WineRegistry::WithLoader(Loader load) {
  return std::unique_ptr<WineRegistry>(new WineRegistry(std::move(load)));
}

Result<WineRegistry::ParsedFile, RegistryStatus> WineRegistry::LoadFromPrefix(
    const std::function<std::string()>& prefix, RegRoot root) {
  const std::string folder = prefix();
  // No $WINEPREFIX and no home folder: there is no prefix.
  if (folder.empty()) return Unexpected{RegistryStatus::kNotFound};
  const std::string path = folder + (root == RegRoot::kLocalMachine ? "/system.reg" : "/user.reg");
  // Non-blocking: a FIFO or device put there must not hold the open; only a plain file is read.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat st;
  if (!fd || ::fstat(fd.get(), &st) != 0) return Unexpected{StatusFromErrno(errno)};
  if (!S_ISREG(st.st_mode)) return Unexpected{RegistryStatus::kNotAFile};
  if (static_cast<std::uint64_t>(st.st_size) > kLargestRegistryFile)
    return Unexpected{RegistryStatus::kFileTooLarge};
  const std::int64_t modifiedNs =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  CachedFile& cached = cache_[root == RegRoot::kLocalMachine ? 0 : 1];
  {
    std::lock_guard lock(mutex_);
    if (cached.file && cached.path == path && cached.device == st.st_dev &&
        cached.inode == st.st_ino && cached.size == static_cast<std::uint64_t>(st.st_size) &&
        cached.modifiedNs == modifiedNs)
      return cached.file;
  }
  auto text = ReadWholeFile(fd.get(), kLargestRegistryFile);
  if (!text)
    return Unexpected{text.error() == std::errc::file_too_large ? RegistryStatus::kFileTooLarge
                                                                : RegistryStatus::kCorrupt};
  auto parsed = wine::WineRegistryFile::Parse(*text);
  if (!parsed) return Unexpected{RegistryStatus::kCorrupt};
  auto file = std::make_shared<const wine::WineRegistryFile>(std::move(*parsed));
  std::lock_guard lock(mutex_);
  cached = {path,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            modifiedNs,
            file};
  return file;
}

Result<std::unique_ptr<RegistryKey>, RegistryStatus> WineRegistry::OpenKey(
    RegRoot root, NativeStringView subkey) {
  auto file = load_(root);
  if (!file) return Unexpected{file.error()};
  if (!*file) return Unexpected{RegistryStatus::kNotFound};  // a loader with no file for root
  const auto* record = (*file)->FindKey(text::Utf8ToUtf16(NativeToUtf8(subkey)));
  if (!record) return Unexpected{RegistryStatus::kNotFound};
  return std::unique_ptr<RegistryKey>(std::make_unique<WineRegistryKey>(*file, *record));
}

}  // namespace kelvo::platform
