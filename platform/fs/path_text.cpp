// Path text operations of the file layer: normalising, splitting, joining and the lexical
// containment test. Nothing here touches the disk except the current folder for relative
// paths in IsPathInside.
#include <filesystem>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Both kinds count here, so text stored in Windows form splits and normalises the same way as host
// paths.
bool IsSeparator(wchar_t c) {
  return c == L'/' || c == L'\\';
}

// `path` without trailing separators, keeping a lone root separator.
std::wstring_view StripTrailingSeparators(std::wstring_view path) {
  // The size check stops at one character, so "/" and "//" both end as "/".
  while (path.size() > 1 && IsSeparator(path.back()))
    path.remove_suffix(1);
  return path;
}

}  // namespace

std::wstring NormalizePath(std::wstring_view path) {
  std::wstring out(path);
  for (wchar_t& c : out) {
    if (IsSeparator(c)) c = kPathSeparator;
  }
  return out;
}

bool IsAbsolutePath(std::wstring_view path) {
  // A host root and the two Windows forms are tested on the raw text, so backslashes still count.
  if (!path.empty() && path[0] == L'/') return true;
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':') return true;
  return path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
}

std::wstring CollapseDots(std::wstring_view path) {
  const std::wstring normal = NormalizePath(path);
  // Whether the path starts at the root decides what a leading ".." does: it is dropped at the
  // root and kept in a relative path.
  const bool rooted = !normal.empty() && normal[0] == kPathSeparator;
  std::vector<std::wstring_view> parts;
  std::wstring_view rest(normal);
  while (!rest.empty()) {
    const size_t end = rest.find(kPathSeparator);
    const std::wstring_view part = rest.substr(0, end);
    rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
    if (part.empty() || part == L".") continue;
    if (part == L"..") {
      // A ".." only removes a real name. After another ".." it stacks: "../a/../../b" gives [..],
      // [.., a], [..], [.., ..], then adds b.
      if (!parts.empty() && parts.back() != L"..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::wstring out;
  if (rooted) out.push_back(kPathSeparator);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back(kPathSeparator);
    out.append(parts[i]);
  }
  // A relative path that collapses to nothing, such as "a/..", returns "." so the result never
  // reads as empty.
  if (out.empty()) out = L".";
  return out;
}

std::wstring AbsolutePath(std::wstring_view path) {
  const std::wstring normal = NormalizePath(path);
  if (normal.empty()) return normal;
  // Drive-letter paths are returned before normalising, because after it they would not start with
  // the host separator and would be joined to the current folder.
  if (IsAbsolutePath(path) && normal[0] != kPathSeparator) return std::wstring(path);
  // A network path becomes "//..." after normalising, so it is caught here on the raw text before
  // the rooted branch can collapse it.
  if (StartsWith(path, L"\\\\")) return std::wstring(path);
  if (normal[0] == kPathSeparator) return CollapseDots(normal);
  std::error_code ec;
  const std::wstring current = FromUtf8(std::filesystem::current_path(ec).string());
  return CollapseDots(current + kPathSeparator + normal);
}

bool IsPlainFileName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    if (IsSeparator(c) || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool IsPathInside(std::wstring_view path, std::wstring_view folder) {
  // Unlike AbsolutePath, this treats every path without a host root, Windows forms included, as
  // relative to the current folder.
  auto absolute = [](std::wstring_view p) {
    std::wstring normal = NormalizePath(p);
    if (normal.empty() || normal[0] != kPathSeparator) {
      std::error_code ec;
      const std::wstring current = FromUtf8(std::filesystem::current_path(ec).string());
      normal = current + kPathSeparator + normal;
    }
    return CollapseDots(normal);
  };
  const std::wstring inner = absolute(path);
  const std::wstring outer = absolute(folder);
  if (inner == outer) return true;
  // Every rooted path lies below "/"; the general test below would need a "/" after the prefix and
  // would miss them.
  if (outer == L"/") return true;
  // The separator check stops "/outside" from passing as inside "/out".
  return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
         inner[outer.size()] == kPathSeparator;
}

std::wstring GetParentFolderName(std::wstring_view path) {
  const std::wstring_view stripped = StripTrailingSeparators(path);
  size_t cut = stripped.size();
  while (cut > 0 && !IsSeparator(stripped[cut - 1]))
    --cut;
  // No separator means no folder part: "b.txt" gives "".
  if (cut == 0) return {};
  // Keep the root: the parent of "/a" is "/".
  std::wstring_view parent = stripped.substr(0, cut);
  parent = StripTrailingSeparators(parent);
  // If nothing was left to strip, the path was only the root.
  if (parent.size() == stripped.size()) return {};  // "/" has no parent
  return std::wstring(parent);
}

std::wstring GetFileName(std::wstring_view path) {
  const std::wstring_view stripped = StripTrailingSeparators(path);
  size_t cut = stripped.size();
  while (cut > 0 && !IsSeparator(stripped[cut - 1]))
    --cut;
  return std::wstring(stripped.substr(cut));
}

std::wstring GetBaseName(std::wstring_view path) {
  const std::wstring name = GetFileName(path);
  // The last dot is used, so "a.tar.gz" splits into "a.tar" and "gz". A leading dot counts too,
  // giving ".htaccess" an empty base.
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

std::wstring GetExtensionName(std::wstring_view path) {
  const std::wstring name = GetFileName(path);
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

std::wstring BuildPath(std::wstring_view folder, std::wstring_view name) {
  // With no folder the name is returned unchanged, even if it starts with a separator.
  if (folder.empty()) return std::wstring(name);
  std::wstring out(folder);
  if (name.empty()) return out;
  const bool folder_ends = IsSeparator(out.back());
  const bool name_starts = IsSeparator(name.front());
  // Only one leading separator of `name` is dropped, enough for the usual "/out/" plus "/a" case.
  if (folder_ends && name_starts) {
    name.remove_prefix(1);
  } else if (!folder_ends && !name_starts) {
    out.push_back(kPathSeparator);
  }
  out.append(name);
  return out;
}

}  // namespace quillet
