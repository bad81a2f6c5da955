// The registry functions on the two hive files: where the files are, loading them, the
// locked atomic rewrite, and the merged classes view.
#include "platform/registry/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "platform/fs/fs.h"
#include "platform/registry/hive.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kClassesPrefix = L"Software\\Classes";

enum class HiveId { kMachine, kUser };

std::wstring RootName(HiveId id) {
  return id == HiveId::kMachine ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

std::wstring HivePath(HiveId id) {
  const char* name = id == HiveId::kMachine ? "machine.reg" : "user.reg";
  if (const char* dir = std::getenv("QUILLET_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
    return BuildPath(FromUtf8(dir), FromUtf8(name));
  }
  if (id == HiveId::kMachine) return L"/etc/quillet/machine.reg";
  std::wstring config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = FromUtf8(xdg);
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
      const passwd* entry = ::getpwuid(::getuid());
      home = entry != nullptr ? entry->pw_dir : "/";
    }
    config = BuildPath(FromUtf8(home), L".config");
  }
  return BuildPath(BuildPath(config, L"quillet"), FromUtf8(name));
}

std::mutex& WarningMutex() {
  static std::mutex mutex;
  return mutex;
}

RegistryWarningHandler& WarningHandler() {
  static RegistryWarningHandler handler;
  return handler;
}

// Identity, size and times of a file: a new version of it changes at least one.
std::string Signature(const struct stat& st) {
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
         std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
         std::to_string(st.st_ctim.tv_nsec);
}

// Reports the warnings of a hive file once per version of it (identity, size and time), so
// a bad line is not reported again at every read.
void ReportWarnings(const std::wstring& path, const struct stat& st,
                    const std::vector<std::wstring>& warnings) {
  RegistryWarningHandler handler;
  {
    std::lock_guard<std::mutex> lock(WarningMutex());
    static std::map<std::wstring, std::string> reported;
    const std::string signature = Signature(st);
    std::string& last = reported[path];
    if (last == signature) return;
    last = signature;
    handler = WarningHandler();
  }
  if (!handler) return;
  for (const std::wstring& warning : warnings)
    handler(warning);
}

// The parsed hives, one per file, kept while the file is unchanged.
struct CachedHive {
  std::string signature;  // identity, size and times of the file parsed
  std::string bytes;
  std::shared_ptr<const Hive> hive;
};

// True when the file's times are old enough that a change since would have moved them: file
// system clocks tick in steps of some milliseconds, so two writes of the same size within
// one step look alike.
bool TimesAreSettled(const struct stat& st) {
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec - st.st_ctim.tv_sec >= 2;
}

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::wstring, CachedHive>& Cache() {
  static std::map<std::wstring, CachedHive> cache;
  return cache;
}

// Loads a hive; a missing file is an empty hive. 5 when the file exists but cannot be read.
int32_t LoadHive(HiveId id, std::shared_ptr<const Hive>* hive) {
  const std::wstring path = HivePath(id);
  const std::string native = ToUtf8(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) {
    *hive = std::make_shared<const Hive>(RootName(id));
    return errno == ENOENT || errno == ENOTDIR ? kRegistrySuccess : kRegistryAccessDenied;
  }
  const std::string signature = Signature(st);
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto found = Cache().find(path);
    if (found != Cache().end() && found->second.signature == signature && TimesAreSettled(st)) {
      *hive = found->second.hive;
      return kRegistrySuccess;
    }
  }
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return kRegistryAccessDenied;
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    auto found = Cache().find(path);
    if (found != Cache().end() && found->second.bytes == *bytes) {
      found->second.signature = signature;
      *hive = found->second.hive;
      return kRegistrySuccess;
    }
  }
  std::vector<std::wstring> warnings;
  auto parsed = std::make_shared<const Hive>(ParseHive(*bytes, RootName(id), path, &warnings));
  if (!warnings.empty()) ReportWarnings(path, st, warnings);
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache()[path] = CachedHive{signature, std::move(*bytes), parsed};
  }
  *hive = std::move(parsed);
  return kRegistrySuccess;
}

class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Replaces the hive file with `bytes`: a temporary file in the same folder, flushed to disk,
// then renamed over the old one, so readers see the old file or the new one, never a part.
bool ReplaceHiveFile(const std::string& path, int folder_fd, std::string_view bytes) {
  const size_t slash = path.rfind('/');
  std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat st;
  const mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  ::fsync(folder_fd);
  return true;
}

// Loads a hive under the folder lock, lets `change` work on it, and writes it back when the
// change succeeded and altered it.
template <typename Change>
int32_t ModifyHive(HiveId id, Change&& change) {
  const std::wstring path = HivePath(id);
  const std::wstring folder = GetParentFolderName(path);
  if (!CreateFolders(folder)) return kRegistryAccessDenied;
  FolderLock lock(ToUtf8(folder));
  if (!lock.ok()) return kRegistryAccessDenied;
  std::shared_ptr<const Hive> loaded;
  if (const int32_t result = LoadHive(id, &loaded); result != kRegistrySuccess) return result;
  Hive hive = *loaded;
  const std::string before = hive.Text();
  if (const int32_t result = change(hive); result != kRegistrySuccess) return result;
  const std::string after = hive.Text();
  if (after == before && FileExists(path)) return kRegistrySuccess;
  return ReplaceHiveFile(ToUtf8(path), lock.fd(), after) ? kRegistrySuccess : kRegistryAccessDenied;
}

std::wstring ClassesPath(std::wstring_view key_path) {
  std::wstring path(kClassesPrefix);
  if (!key_path.empty()) path.append(L"\\").append(key_path);
  return path;
}

// Where a call on `root` lands: the hive and the path inside it. For the classes root this
// is the hive that writes go to (the user's when it has the key, else the machine's).
int32_t Target(RegistryRoot root, std::wstring_view key_path, HiveId* id, std::wstring* path) {
  if (!SplitKeyPath(key_path)) return kRegistryInvalidParameter;
  switch (root) {
    case RegistryRoot::kLocalMachine:
      *id = HiveId::kMachine;
      *path = key_path;
      return kRegistrySuccess;
    case RegistryRoot::kCurrentUser:
      *id = HiveId::kUser;
      *path = key_path;
      return kRegistrySuccess;
    case RegistryRoot::kClassesRoot: {
      *path = ClassesPath(key_path);
      std::shared_ptr<const Hive> user;
      const bool in_user = LoadHive(HiveId::kUser, &user) == kRegistrySuccess && user->Find(*path);
      *id = in_user ? HiveId::kUser : HiveId::kMachine;
      return kRegistrySuccess;
    }
  }
  return kRegistryInvalidParameter;
}

// The hives a read on `root` looks at, the winning one first, with the path in each.
struct ReadView {
  std::shared_ptr<const Hive> hives[2];
  size_t count = 0;
  std::wstring path;
};

int32_t LoadView(RegistryRoot root, std::wstring_view key_path, ReadView* view) {
  if (!SplitKeyPath(key_path)) return kRegistryInvalidParameter;
  std::vector<HiveId> ids;
  if (root == RegistryRoot::kLocalMachine) {
    ids = {HiveId::kMachine};
    view->path = key_path;
  } else if (root == RegistryRoot::kCurrentUser) {
    ids = {HiveId::kUser};
    view->path = key_path;
  } else {
    ids = {HiveId::kUser, HiveId::kMachine};
    view->path = ClassesPath(key_path);
  }
  for (HiveId id : ids) {
    if (const int32_t result = LoadHive(id, &view->hives[view->count]); result != 0) {
      return result;
    }
    ++view->count;
  }
  return kRegistrySuccess;
}

// Adds the names that are not there yet (case-insensitive), keeping order.
void AppendNew(std::vector<std::wstring>* names, const std::vector<std::wstring>& more) {
  for (const std::wstring& name : more) {
    bool present = false;
    for (const std::wstring& existing : *names)
      present = present || SameText(existing, name);
    if (!present) names->push_back(name);
  }
}

template <typename Names>
int32_t Enumerate(RegistryRoot root, std::wstring_view key_path, std::vector<std::wstring>* names,
                  Names&& names_of) {
  names->clear();
  ReadView view;
  if (const int32_t result = LoadView(root, key_path, &view); result != 0) return result;
  bool found = false;
  for (size_t i = 0; i < view.count; ++i) {
    if (std::optional<size_t> index = view.hives[i]->Find(view.path)) {
      found = true;
      AppendNew(names, names_of(*view.hives[i], *index));
    }
  }
  return found ? kRegistrySuccess : kRegistryNotFound;
}

}  // namespace

int32_t RegistryOpenKey(RegistryRoot root, std::wstring_view key_path) {
  ReadView view;
  if (const int32_t result = LoadView(root, key_path, &view); result != 0) return result;
  for (size_t i = 0; i < view.count; ++i) {
    if (view.hives[i]->Find(view.path)) return kRegistrySuccess;
  }
  return kRegistryNotFound;
}

int32_t RegistryCreateKey(RegistryRoot root, std::wstring_view key_path) {
  HiveId id;
  std::wstring path;
  if (const int32_t result = Target(root, key_path, &id, &path); result != 0) return result;
  return ModifyHive(id, [&](Hive& hive) {
    hive.Ensure(path);
    return kRegistrySuccess;
  });
}

int32_t RegistryQueryValue(RegistryRoot root, std::wstring_view key_path,
                           std::wstring_view value_name, RegistryValue* value) {
  ReadView view;
  if (const int32_t result = LoadView(root, key_path, &view); result != 0) return result;
  for (size_t i = 0; i < view.count; ++i) {
    if (std::optional<size_t> index = view.hives[i]->Find(view.path)) {
      if (const RegistryValue* found = Hive::FindValue(view.hives[i]->key(*index), value_name)) {
        *value = *found;
        return kRegistrySuccess;
      }
    }
  }
  return kRegistryNotFound;
}

int32_t RegistrySetValue(RegistryRoot root, std::wstring_view key_path,
                         std::wstring_view value_name, const RegistryValue& value) {
  if (value.type != RegistryType::kString && value.type != RegistryType::kDword) {
    return kRegistryInvalidParameter;
  }
  const std::wstring_view bad(L"\r\n\0", 3);
  if (value_name.find_first_of(bad) != std::wstring_view::npos ||
      (value.type == RegistryType::kString &&
       value.text.find_first_of(bad) != std::wstring::npos)) {
    return kRegistryInvalidParameter;
  }
  HiveId id;
  std::wstring path;
  if (const int32_t result = Target(root, key_path, &id, &path); result != 0) return result;
  return ModifyHive(id, [&](Hive& hive) {
    return hive.SetValue(hive.Ensure(path), value_name, value) ? kRegistrySuccess
                                                               : kRegistryInvalidParameter;
  });
}

int32_t RegistryDeleteKey(RegistryRoot root, std::wstring_view key_path) {
  if (key_path.empty()) return kRegistryAccessDenied;  // a hive's root stays
  HiveId id;
  std::wstring path;
  if (const int32_t result = Target(root, key_path, &id, &path); result != 0) return result;
  return ModifyHive(id, [&](Hive& hive) {
    std::optional<size_t> index = hive.Find(path);
    if (!index) return kRegistryNotFound;
    return hive.Remove(*index) ? kRegistrySuccess : kRegistryAccessDenied;
  });
}

int32_t RegistryDeleteValue(RegistryRoot root, std::wstring_view key_path,
                            std::wstring_view value_name) {
  HiveId id;
  std::wstring path;
  if (const int32_t result = Target(root, key_path, &id, &path); result != 0) return result;
  return ModifyHive(id, [&](Hive& hive) {
    std::optional<size_t> index = hive.Find(path);
    if (!index) return kRegistryNotFound;
    return hive.DeleteValue(*index, value_name) ? kRegistrySuccess : kRegistryNotFound;
  });
}

int32_t RegistryEnumKeys(RegistryRoot root, std::wstring_view key_path,
                         std::vector<std::wstring>* names) {
  return Enumerate(root, key_path, names,
                   [](const Hive& hive, size_t index) { return hive.SubKeyNames(index); });
}

int32_t RegistryEnumValues(RegistryRoot root, std::wstring_view key_path,
                           std::vector<std::wstring>* names) {
  return Enumerate(root, key_path, names, [](const Hive& hive, size_t index) {
    std::vector<std::wstring> out;
    for (const auto& entry : hive.key(index).values)
      out.push_back(entry.first);
    return out;
  });
}

std::wstring MachineHivePath() {
  return HivePath(HiveId::kMachine);
}
std::wstring UserHivePath() {
  return HivePath(HiveId::kUser);
}

std::wstring SystemErrorText(int32_t code) {
  switch (code) {
    case 0:
      return L"The operation completed successfully.";
    case 2:
      return L"The system cannot find the file specified.";
    case 3:
      return L"The system cannot find the path specified.";
    case 5:
      return L"Access is denied.";
    case 87:
      return L"The parameter is incorrect.";
    case 234:
      return L"More data is available.";
    case 259:
      return L"No more data is available.";
    case 1010:
      return L"The configuration registry key is invalid.";
    default:
      return L"Unknown error (" + ToText(code) + L").";
  }
}

void SetRegistryWarningHandler(RegistryWarningHandler handler) {
  std::lock_guard<std::mutex> lock(WarningMutex());
  WarningHandler() = std::move(handler);
}

}  // namespace quillet
