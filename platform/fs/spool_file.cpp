/*
 * Keeps a scratch file that bytes are only appended to: Append writes at the end and returns the
 * offset, which a caller later hands to Read with a length. The descriptor is opened on the first
 * Append, in the given folder and failing that in $TMPDIR or /tmp, and the destructor closes it.
 * size_ is the end written so far, and Read refuses ranges beyond it. Failures leave their reason
 * in error_, which the const Read sets too.
 */
#include "platform/fs/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"

namespace quillet {
namespace {

// A file without a name in `folder`: one made nameless (O_TMPFILE) where the file system
// allows it, else one made under a fresh name and unlinked at once.
int OpenNameless(const std::string& folder) {
  // Opening a folder with O_TMPFILE fails where the file system or kernel lacks it, which leads to
  // the named fallback below.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) return fd;
  std::string name = folder + "/.quillet-spool.XXXXXX";
  // mkostemp fills in the XXXXXX in place, so the name must be writable; unlinking it at once
  // leaves only the descriptor.
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::unlink(name.c_str());
  return fd;
}

std::wstring Reason() {
  return FromUtf8(std::strerror(errno));
}

}  // namespace

SpoolFile::SpoolFile(std::wstring folder) : folder_(std::move(folder)) {}

SpoolFile::~SpoolFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool SpoolFile::Open() {
  // An open file is reused, so offsets keep counting from the same end.
  if (fd_ >= 0) return true;
  if (!folder_.empty()) fd_ = OpenNameless(ToUtf8(folder_));
  if (fd_ < 0) {
    const char* temp = std::getenv("TMPDIR");
    fd_ = OpenNameless(temp != nullptr && *temp != '\0' ? temp : "/tmp");
  }
  if (fd_ < 0) error_ = L"no file could be made to set texts aside: " + Reason();
  return fd_ >= 0;
}

std::optional<uint64_t> SpoolFile::Append(std::string_view bytes) {
  if (!Open()) return std::nullopt;
  // After "first" (5 bytes), the next Append returns 5.
  const uint64_t at = size_;
  while (!bytes.empty()) {
    // Writing at size_ does not depend on the file offset; a short write loops for the rest.
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = L"the texts set aside could not be written: " + Reason();
      return std::nullopt;
    }
    size_ += static_cast<uint64_t>(n);
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return at;
}

std::optional<std::string> SpoolFile::Read(uint64_t at, size_t size) const {
  // The check is size > size_ - at, not at + size > size_, so the sum cannot overflow; at <= size_
  // keeps the subtraction from wrapping. With size_ 200008, at 200005 and size 4, 4 > 3 is
  // refused.
  if (fd_ < 0 || at > size_ || size > size_ - at) {
    error_ = L"the texts set aside do not hold the part asked for";
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, bytes.data() + done, size - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 means the file ended short of what size_ records.
    if (n <= 0) {
      error_ = L"the texts set aside could not be read: " + (n < 0 ? Reason() : L"end of file");
      return std::nullopt;
    }
    done += static_cast<size_t>(n);
  }
  return bytes;
}

}  // namespace quillet
