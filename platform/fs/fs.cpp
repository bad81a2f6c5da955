// File and folder operations of the file layer on POSIX calls.
#include "platform/fs/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>

#include "platform/text/text.h"

namespace quillet {
namespace {

// A mode is read-only only when no write bit is set for owner, group or others: 0444 is read-only,
// 0644 is not.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

std::string Native(std::wstring_view path) {
  return ToUtf8(path);
}

// stat follows symbolic links, so callers see the type and mode of a link's target.
bool StatPath(const std::string& path, struct stat* st) {
  return ::stat(path.c_str(), st) == 0;
}

bool IsReadOnlyMode(mode_t mode) {
  return (mode & kWriteBits) == 0;
}

// write may accept fewer bytes than given, so the loop advances past each accepted chunk; EINTR
// retries, and any other error returns false with errno left for the caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Opens for writing unless the file exists and is read-only: root may write to any file, but
// the engine must treat read-only files the same for every user.
int OpenForWriting(const std::string& path, bool append) {
  struct stat st;
  // A failed stat means there is nothing to check and the file will be created; folders are
  // refused as well as read-only files.
  if (StatPath(path, &st)) {
    if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return -1;
  }
  // New files get 0666 less the umask; append keeps existing bytes, otherwise they are truncated.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  return ::open(path.c_str(), flags, 0666);
}

std::wstring ErrorText(int number) {
  return FromUtf8(std::strerror(number));
}

// Creates a file that did not exist, named `prefix` and a random suffix, in `folder` ("" for
// the current one). Returns its descriptor (and name), or -1 with errno set.
int CreateFreshFile(const std::string& folder, const std::string& prefix, mode_t mode,
                    std::string* name) {
  // One generator per thread, seeded from the random device mixed with the process id.
  thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<uint64_t>(::getpid()));
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  // Only name collisions (EEXIST) are retried; any other open error ends the search at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder.empty() ? std::string() : folder + "/";
    candidate += prefix;
    uint64_t bits = random();
    // Ten base-36 digits come from one 64-bit draw, taking the remainder and dividing by 36 each
    // step.
    for (int i = 0; i < 10; ++i, bits /= 36)
      candidate.push_back(kDigits[bits % 36]);
    // O_EXCL guarantees the file is new, and O_NOFOLLOW refuses a link already sitting at that
    // name.
    const int fd =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      *name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  // After 100 collisions the caller sees EEXIST.
  errno = EEXIST;
  return -1;
}

// Puts a new file at `target` made by `fill` (which writes to the descriptor and returns 0
// or an errno value): written under a fresh name in the same folder, then renamed over
// `target`. An existing folder or read-only file at `target` is refused; the mode of an
// existing file is kept, a new one gets `mode` (less the process's umask).
template <typename Fill>
bool ReplaceWith(const std::string& target, mode_t mode, Fill&& fill, std::wstring* error) {
  auto fail = [&](int number) {
    if (error != nullptr) *error = ErrorText(number);
    return false;
  };
  struct stat st;
  bool keep_mode = false;
  // lstat does not follow links: only a regular file keeps its mode, and a link at `target` is
  // itself replaced by the rename.
  if (::lstat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (S_ISREG(st.st_mode)) {
      if (IsReadOnlyMode(st.st_mode)) return fail(EACCES);
      keep_mode = true;
    }
  }
  // For "a/b.txt" the folder is "a" and the name "b.txt"; for a bare "b.txt" the folder is "" and
  // the temporary is made in the current folder.
  const size_t slash = target.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : target.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp;
  const int fd =
      CreateFreshFile(folder == "/" ? std::string() : folder, "." + name + ".", mode, &temp);
  if (fd < 0) return fail(errno);
  // The steps run in order and a failure skips the rest: fill, restore the old mode, close,
  // rename; close errors count because close can report a failed write.
  int number = fill(fd);
  if (number == 0 && keep_mode && ::fchmod(fd, st.st_mode & 07777) != 0) number = errno;
  if (::close(fd) != 0 && number == 0) number = errno;
  if (number == 0 && ::rename(temp.c_str(), target.c_str()) != 0) number = errno;
  // On any failure the temporary is removed and the target is left untouched.
  if (number != 0) {
    ::unlink(temp.c_str());
    return fail(number);
  }
  return true;
}

// CompareText decides first; names it calls equal are ordered by code units, so the sort order is
// total.
bool LessName(const std::wstring& a, const std::wstring& b) {
  const int c = CompareText(a, b);
  return c != 0 ? c < 0 : a < b;
}

std::vector<std::wstring> ListEntries(std::wstring_view folder, bool folders) {
  std::vector<std::wstring> names;
  const std::string native = Native(folder);
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    // stat follows links, so a link to a folder lists as a folder, and an entry that cannot be
    // stat'ed, such as a dangling link, is left out.
    if (!StatPath(native + "/" + entry->d_name, &st)) continue;
    if (S_ISDIR(st.st_mode) == folders) names.push_back(FromUtf8(name));
  }
  ::closedir(dir);
  // readdir's order is arbitrary; sorting gives callers a stable order, and an unreadable folder
  // simply yields an empty list.
  std::sort(names.begin(), names.end(), LessName);
  return names;
}

bool Exists(const std::wstring& path) {
  struct stat st;
  return StatPath(Native(path), &st);
}

}  // namespace

bool FileExists(std::wstring_view path) {
  struct stat st;
  // Anything that is not a folder counts, including FIFOs and devices; IsRegularFile is the
  // stricter test.
  return StatPath(Native(path), &st) && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::wstring_view path) {
  struct stat st;
  return StatPath(Native(path), &st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::wstring_view path) {
  struct stat st;
  return StatPath(Native(path), &st) && S_ISREG(st.st_mode);
}

// Finds an existing path whose parts match `path` under SameText, so a path written in the wrong
// case can still be found.
std::optional<std::wstring> ResolvePath(std::wstring_view path) {
  if (path.empty()) return std::nullopt;
  std::wstring written(path);
  if (Exists(written)) return written;

  // Rebuild part by part; a part that exists as written is taken as it is, so only the
  // parts that differ in case cost a folder listing.
  std::wstring resolved;
  std::wstring_view rest = path;
  // A leading separator is kept once; runs of separators are collapsed everywhere.
  if (rest.front() == kPathSeparator) {
    resolved.push_back(kPathSeparator);
    while (!rest.empty() && rest.front() == kPathSeparator)
      rest.remove_prefix(1);
  }
  while (!rest.empty()) {
    const size_t end = rest.find(kPathSeparator);
    const std::wstring_view part = rest.substr(0, end);
    rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
    while (!rest.empty() && rest.front() == kPathSeparator)
      rest.remove_prefix(1);
    if (part.empty()) continue;

    // A relative path lists the current folder for its first part.
    const std::wstring folder = resolved.empty() ? L"." : resolved;
    std::wstring candidate = resolved;
    if (!candidate.empty() && candidate.back() != kPathSeparator) {
      candidate.push_back(kPathSeparator);
    }
    const size_t base_length = candidate.size();
    candidate.append(part);
    // "." and ".." are kept without checking; the final Exists check decides.
    if (part == L"." || part == L".." || Exists(candidate)) {
      resolved = std::move(candidate);
      continue;
    }
    std::optional<std::wstring> match;
    const std::string native = Native(folder);
    DIR* dir = ::opendir(native.c_str());
    // An unreadable folder, or no matching entry, makes the whole resolution fail.
    if (dir == nullptr) return std::nullopt;
    while (const dirent* entry = ::readdir(dir)) {
      std::wstring name = FromUtf8(entry->d_name);
      // When several names match under SameText, the smallest by code units wins, so the choice
      // does not depend on listing order; e.g. "/Home/Docs" with "/home/docs" on disk resolves
      // "Home" from a listing of "/" and "Docs" from one of "/home".
      if (SameText(name, part) && (!match || name < *match)) match = std::move(name);
    }
    ::closedir(dir);
    if (!match) return std::nullopt;
    candidate.resize(base_length);
    candidate.append(*match);
    resolved = std::move(candidate);
  }
  if (!Exists(resolved)) return std::nullopt;
  return resolved;
}

std::optional<std::string> ReadFileBytes(std::wstring_view path) {
  FileReader reader;
  if (!reader.Open(path)) return std::nullopt;
  std::string bytes;
  struct stat st;
  // The size only reserves memory; reading goes on in 64 KiB pieces until AtEnd, so a file that
  // grows meanwhile is still read to its end.
  if (StatPath(Native(path), &st) && st.st_size > 0) {
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  while (!reader.AtEnd())
    bytes.append(reader.Read(1 << 16));
  return bytes;
}

FileReader::~FileReader() {
  Close();
}

bool FileReader::Open(std::wstring_view path) {
  // Closing first lets one reader be reused for another path.
  Close();
  // Opening a FIFO for reading would wait for a writer: O_NONBLOCK returns at once, and the
  // type of what was opened decides before anything is read.
  fd_ = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  at_end_ = false;
  return true;
}

std::string FileReader::Read(size_t count) {
  std::string out;
  // A closed or finished reader returns "".
  if (fd_ < 0 || at_end_) return out;
  out.resize(count);
  size_t filled = 0;
  while (filled < count) {
    const ssize_t n = ::read(fd_, out.data() + filled, count - filled);
    if (n < 0 && errno == EINTR) continue;
    // An error and the end of file are treated alike: both end the reader, and the bytes read so
    // far are returned.
    if (n <= 0) {
      at_end_ = true;
      break;
    }
    filled += static_cast<size_t>(n);
  }
  out.resize(filled);
  if (!at_end_) {
    // Look ahead so that AtEnd is true right after the last piece.
    char probe;
    ssize_t n;
    do {
      n = ::read(fd_, &probe, 1);
    } while (n < 0 && errno == EINTR);
    if (n == 1) {
      ::lseek(fd_, -1, SEEK_CUR);
    } else {
      at_end_ = true;
    }
  }
  return out;
}

void FileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // at_end_ is set so Read after Close returns "".
  at_end_ = true;
}

// Writes in place through OpenForWriting, truncating an existing file; Write's result is not
// checked because Close reports any failed write.
bool WriteFileBytes(std::wstring_view path, std::string_view bytes) {
  FileWriter writer;
  if (!writer.Create(path)) return false;
  writer.Write(bytes);
  return writer.Close();
}

bool ReplaceFileBytes(std::wstring_view path, std::string_view bytes, std::wstring* error) {
  return ReplaceWith(
      Native(path), 0666,
      [&](int fd) {
        // errno is cleared so a failure that leaves it unset is reported as EIO rather than as a
        // stale value.
        errno = 0;
        return WriteAll(fd, bytes) ? 0 : (errno != 0 ? errno : EIO);
      },
      error);
}

bool ReplaceFileInPieces(std::wstring_view path,
                         const std::function<void(const BytesWriter&)>& produce,
                         std::wstring* error) {
  // Small pieces are gathered into larger writes: with 40 KiB gathered, a 30 KiB piece first
  // flushes the 40 KiB and is then gathered, and a piece of 64 KiB or more is written directly
  // after the flush.
  constexpr size_t kGathered = 1 << 16;
  std::exception_ptr thrown;
  const bool ok = ReplaceWith(
      Native(path), 0666,
      [&](int fd) {
        int number = 0;
        std::string gathered;
        auto write = [&](std::string_view bytes) {
          errno = 0;
          if (number == 0 && !WriteAll(fd, bytes)) number = errno != 0 ? errno : EIO;
        };
        try {
          produce([&](std::string_view piece) {
            // After the first write error, further pieces are dropped, and that error is what fill
            // returns.
            if (number != 0) return;
            if (gathered.size() + piece.size() > kGathered) {
              write(gathered);
              gathered.clear();
            }
            if (piece.size() >= kGathered) {
              write(piece);
            } else {
              gathered += piece;
            }
          });
        } catch (...) {
          // The exception is held rather than let through ReplaceWith, whose ECANCELED result
          // makes it delete the temporary; it is rethrown once cleanup is done, so the caller sees
          // it instead of false.
          thrown = std::current_exception();
          return ECANCELED;
        }
        write(gathered);
        return number;
      },
      error);
  if (thrown) std::rethrow_exception(thrown);
  return ok;
}

// Tests that a file can be created in `folder` by creating a fresh one and removing it again.
bool ProbeFolder(std::wstring_view folder, std::wstring_view prefix, std::wstring* error) {
  std::string name;
  const int fd = CreateFreshFile(Native(folder), Native(prefix), 0666, &name);
  if (fd < 0) {
    if (error != nullptr) *error = ErrorText(errno);
    return false;
  }
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

bool AppendFileBytes(std::wstring_view path, std::string_view bytes) {
  FileWriter writer;
  if (!writer.OpenForAppend(path)) return false;
  writer.Write(bytes);
  return writer.Close();
}

FileWriter::~FileWriter() {
  Close();
}

bool FileWriter::Open(std::wstring_view path, bool append) {
  Close();
  // The failure flag starts fresh with each open.
  failed_ = false;
  fd_ = OpenForWriting(Native(path), append);
  return fd_ >= 0;
}

bool FileWriter::Write(std::string_view bytes) {
  // A failed write sets a flag that stays until the next Open, so Close reports it even when later
  // writes succeed.
  if (fd_ < 0 || !WriteAll(fd_, bytes)) failed_ = true;
  return !failed_;
}

bool FileWriter::Close() {
  // Closing an unopened writer gives false; success needs both a clean close and no failed write.
  if (fd_ < 0) return false;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return closed && !failed_;
}

bool IsReadOnly(std::wstring_view path) {
  struct stat st;
  return StatPath(Native(path), &st) && IsReadOnlyMode(st.st_mode);
}

bool ClearReadOnly(std::wstring_view path) {
  const std::string native = Native(path);
  struct stat st;
  // Never through a link: the file it points to is not ours to change.
  if (::lstat(native.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  if (!IsReadOnlyMode(st.st_mode)) return true;
  // Only the owner write bit is added; all other bits are kept.
  return ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool SetReadOnly(std::wstring_view path) {
  const std::string native = Native(path);
  struct stat st;
  if (!StatPath(native, &st)) return false;
  // stat and chmod follow links, so a link's target becomes read-only; every write bit is cleared
  // and the rest kept.
  return ::chmod(native.c_str(), (st.st_mode & 07777) & ~kWriteBits) == 0;
}

bool CopyFile(std::wstring_view from, std::wstring_view to, bool overwrite, std::wstring* error) {
  const std::string source = Native(from);
  const std::string target = Native(to);
  auto fail = [&](int number) {
    if (error != nullptr) *error = ErrorText(number);
    return false;
  };
  struct stat source_st;
  // The source is stat'ed through links and must not be a folder; the target is checked with
  // lstat.
  if (!StatPath(source, &source_st)) return fail(errno);
  if (S_ISDIR(source_st.st_mode)) return fail(EISDIR);
  struct stat target_st;
  if (::lstat(target.c_str(), &target_st) == 0) {
    if (!overwrite) return fail(EEXIST);
    // Same device and inode means both names are one file, which is refused even with `overwrite`.
    if (target_st.st_dev == source_st.st_dev && target_st.st_ino == source_st.st_ino) {
      return fail(EEXIST);  // the source itself; copying it onto itself gains nothing
    }
  }
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(errno);
  // ReplaceWith refuses a read-only target even when overwriting. The fill sets the source's mode
  // because creation applied the umask, and for an existing target ReplaceWith then puts back that
  // target's own mode.
  const bool ok = ReplaceWith(
      target, source_st.st_mode & 07777,
      [&](int out) {
        char buffer[1 << 16];
        for (;;) {
          const ssize_t n = ::read(in, buffer, sizeof buffer);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) return errno;
          if (n == 0) break;
          errno = 0;
          if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)))) {
            return errno != 0 ? errno : EIO;
          }
        }
        return ::fchmod(out, source_st.st_mode & 07777) == 0 ? 0 : errno;
      },
      error);
  ::close(in);
  return ok;
}

bool IsSymbolicLink(std::wstring_view path) {
  struct stat st;
  return ::lstat(Native(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<std::wstring> RealPath(std::wstring_view path) {
  // realpath needs the path to exist and resolves every link; its malloc'ed result is freed after
  // conversion.
  char* real = ::realpath(Native(path).c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::wstring result = FromUtf8(real);
  std::free(real);
  return result;
}

bool DeleteFile(std::wstring_view path, bool force) {
  const std::string native = Native(path);
  struct stat st;
  // lstat, so a link is removed itself and never its target; folders are refused.
  if (::lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // A link's own mode is not checked; a read-only file is deleted only with `force`, which first
  // adds the owner write bit.
  if (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode)) {
    if (!force || !ClearReadOnly(path)) return false;
  }
  return ::unlink(native.c_str()) == 0;
}

bool CreateFolder(std::wstring_view path) {
  // The new folder gets 0777 less the umask.
  return ::mkdir(Native(path).c_str(), 0777) == 0;
}

bool CreateFolders(std::wstring_view path) {
  if (path.empty()) return false;
  if (FolderExists(path)) return true;
  // Parents are created first by recursing on the normalized path's parent; an empty parent ends
  // the recursion.
  const std::wstring parent = GetParentFolderName(NormalizePath(path));
  if (!parent.empty() && !CreateFolders(parent)) return false;
  // Checking again after a failed mkdir makes a folder that was created meanwhile count as
  // success.
  return CreateFolder(path) || FolderExists(path);
}

std::vector<std::wstring> ListFiles(std::wstring_view folder) {
  return ListEntries(folder, false);
}

std::vector<std::wstring> ListFolders(std::wstring_view folder) {
  return ListEntries(folder, true);
}

std::optional<uint64_t> FileSize(std::wstring_view path) {
  struct stat st;
  // Links are followed; folders give nullopt, while other non-folders report st_size as it is.
  if (!StatPath(Native(path), &st) || S_ISDIR(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

}  // namespace quillet
