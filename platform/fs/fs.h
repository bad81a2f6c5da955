// File access for the engine: whole and piecewise reading, writing, file and folder tests,
// copying, deleting, folders and path splitting, on engine text paths.
//
// Paths are engine text (std::wstring) with the host separator; they cross to the C library
// as UTF-8. Expected failures (a missing or unreadable file, a folder that cannot be made)
// give false or nothing; nothing here throws for them. "Read-only" is a file without any
// write permission bit, judged from the mode bits so that it means the same to every user
// (root included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

constexpr wchar_t kPathSeparator = L'/';

// --- Path text -------------------------------------------------------------------------

// A path that enters from outside (project files, include directives, settings, command
// line) with both "\" and "/" turned into the host separator.
std::wstring NormalizePath(std::wstring_view path);

// True for "/..." (POSIX) and for the Windows forms "X:..." (drive letter and colon) and
// "\\..." (network path), which stay recognisable when read from stored formats.
bool IsAbsolutePath(std::wstring_view path);

// `path` with "." parts and doubled separators dropped and each ".." taking away the part
// before it, by text alone (no links are followed). ".." parts at the start of a relative
// path are kept; at the root they are dropped.
std::wstring CollapseDots(std::wstring_view path);

// True when `path` is `folder` or lies below it, judged by text after CollapseDots (relative
// paths are taken from the current folder). Use it to keep written files inside the output
// folder.
bool IsPathInside(std::wstring_view path, std::wstring_view folder);

// `path` made absolute, by text: a relative path is taken from the current folder, then
// CollapseDots. Empty stays empty; Windows forms ("X:...", "\\...") are returned as they are.
// Folders that enter from outside are made absolute once, with this, before anything runs.
std::wstring AbsolutePath(std::wstring_view path);

// True for a name that can only name a file inside a folder: not empty, not "." or "..", and
// without a separator ("/" or "\") or a control character.
bool IsPlainFileName(std::wstring_view name);

// Path splitting. Both "/" and "\" count as separators here, so stored Windows-form text
// splits the same way; a trailing separator is ignored.
// The folder part: "/a/b.txt" -> "/a", "/a" -> "/", "b.txt" -> "".
std::wstring GetParentFolderName(std::wstring_view path);
// The last part: "/a/b.txt" -> "b.txt", "/a/b/" -> "b", "/" -> "".
std::wstring GetFileName(std::wstring_view path);
// The last part without its extension: "a.tar.gz" -> "a.tar".
std::wstring GetBaseName(std::wstring_view path);
// The text after the last "." of the last part, or empty: "a.tar.gz" -> "gz".
std::wstring GetExtensionName(std::wstring_view path);
// `folder` and `name` joined by one host separator (none added when either side already has
// one there, or when `folder` is empty).
std::wstring BuildPath(std::wstring_view folder, std::wstring_view name);

// --- Tests and resolution ----------------------------------------------------------------

bool FileExists(std::wstring_view path);
bool FolderExists(std::wstring_view path);
// True for a regular file (links followed): not a folder, FIFO, socket or device.
bool IsRegularFile(std::wstring_view path);
// The path as it is on disk: `path` itself when it exists as written; otherwise each part
// matched against its folder's entries without regard to letter case (ICU folding); nothing
// when some part matches no entry. Where several entries match a part, the one that sorts
// first by code point wins.
std::optional<std::wstring> ResolvePath(std::wstring_view path);
// The path with every link resolved (the real location), or nothing when it does not exist.
std::optional<std::wstring> RealPath(std::wstring_view path);

// --- Reading -----------------------------------------------------------------------------

// The whole file, or nothing when it cannot be read. Only regular files are read (see
// FileReader::Open).
std::optional<std::string> ReadFileBytes(std::wstring_view path);

// Reads a file in pieces.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // False when the file cannot be opened for reading, or is no regular file: a FIFO, socket
  // or device is refused without blocking and without a byte read from it.
  bool Open(std::wstring_view path);
  // Up to `count` bytes; fewer only at the end of the file (or on a read error, after which
  // AtEnd is true).
  std::string Read(size_t count);
  bool AtEnd() const { return at_end_; }
  void Close();

 private:
  int fd_ = -1;
  bool at_end_ = true;
};

// --- Writing -----------------------------------------------------------------------------

// Creates or overwrites `path` with `bytes`, writing into the existing file (a link is
// followed). False when the folder is missing, the file is read-only or the write fails.
bool WriteFileBytes(std::wstring_view path, std::string_view bytes);
// Puts a file of `bytes` at `path` without ever writing into what is there: a new file of a
// fresh name is written in the same folder and renamed over `path`, so a link named `path`
// is replaced, never followed, and a file linked elsewhere keeps its content. False, with
// the reason in `error` when given ("No space left on device"), when the folder is missing
// or takes no new file, `path` is a read-only file or a folder, or the write fails; the new
// file is then removed and `path` is left as it was. Use it for everything a run writes.
bool ReplaceFileBytes(std::wstring_view path, std::string_view bytes,
                      std::wstring* error = nullptr);
// Receives the bytes of a file being written, piece by piece and in order.
using BytesWriter = std::function<void(std::string_view)>;
// Puts a file at `path` as ReplaceFileBytes does, its bytes made by `produce`, which hands
// each piece to the writer it is given: the pieces reach the new file as they come (gathered
// into writes of 64 KB), so a large file is never held whole. After a failed write the rest
// of the pieces are let go. An exception from `produce` removes the new file, leaves `path`
// as it was and passes on.
bool ReplaceFileInPieces(std::wstring_view path,
                         const std::function<void(const BytesWriter&)>& produce,
                         std::wstring* error = nullptr);
// Creates a new, empty file of a fresh name starting with `prefix` in `folder` and deletes
// it again: true when the folder takes new files. Never opens an existing file. On failure
// `error` gets the reason.
bool ProbeFolder(std::wstring_view folder, std::wstring_view prefix, std::wstring* error = nullptr);
// Appends to `path`, creating it when missing; false as for WriteFileBytes.
bool AppendFileBytes(std::wstring_view path, std::string_view bytes);

// Writes a file in steps (create or overwrite, or append).
class FileWriter {
 public:
  FileWriter() = default;
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // False when the file cannot be opened (missing folder, read-only file).
  bool Create(std::wstring_view path) { return Open(path, false); }
  bool OpenForAppend(std::wstring_view path) { return Open(path, true); }
  // False when the bytes could not all be written.
  bool Write(std::string_view bytes);
  // False when a write failed since opening or closing fails.
  bool Close();

 private:
  bool Open(std::wstring_view path, bool append);
  int fd_ = -1;
  bool failed_ = false;
};

// --- Files and folders -------------------------------------------------------------------

bool IsReadOnly(std::wstring_view path);
// True when `path` itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(std::wstring_view path);
// Gives the owner write permission back; false when the file is missing, is a symbolic link
// (the file it points to is left alone) or it fails.
bool ClearReadOnly(std::wstring_view path);
// Takes every write permission away (tests and callers that protect a file).
bool SetReadOnly(std::wstring_view path);

// Copies a file. An existing target is replaced only with `overwrite`, and never when it is
// read-only; it is replaced as by ReplaceFileBytes (a link in its place is not followed).
// The target keeps the source's permission bits. On failure `error`, when given, gets the
// reason of a failed read or write ("No space left on device").
bool CopyFile(std::wstring_view from, std::wstring_view to, bool overwrite,
              std::wstring* error = nullptr);
// Deletes a file. A read-only file is deleted only with `force`, which clears the read-only
// state first. False when the file is missing or cannot be deleted.
bool DeleteFile(std::wstring_view path, bool force = false);

// Creates one folder; false when it exists already or its parent is missing.
bool CreateFolder(std::wstring_view path);
// Creates every missing folder along `path`; true when the folder exists afterwards.
bool CreateFolders(std::wstring_view path);

// Names (not paths) of the files, or of the subfolders, in `folder`, sorted without regard
// to case (code point order between names that differ only in case); empty when the folder
// cannot be read. Links count as what they point to.
std::vector<std::wstring> ListFiles(std::wstring_view folder);
std::vector<std::wstring> ListFolders(std::wstring_view folder);

// Size in bytes, or nothing when the file is missing.
std::optional<uint64_t> FileSize(std::wstring_view path);

}  // namespace quillet
