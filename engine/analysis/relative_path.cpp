#include "engine/analysis/relative_path.h"

#include <vector>

#include "engine/common/error_context.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// A path split for relative-path computation: its root ("c:", "\\server\share", "/" or empty
// for a relative path) and its folder and file names.
struct SplitPath {
  std::wstring root;
  std::vector<std::wstring> parts;
};

bool IsDriveForm(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':' && IsAsciiLetter(path[0]);
}

bool IsWindowsForm(std::wstring_view path) {
  return IsDriveForm(path) || path.find(L'\\') != std::wstring_view::npos;
}

SplitPath SplitForRelative(std::wstring_view path, bool windows) {
  SplitPath out;
  auto is_sep = [windows](wchar_t c) { return c == L'/' || (windows && c == L'\\'); };
  size_t i = 0;
  if (windows && IsDriveForm(path)) {
    out.root = FoldCase(path.substr(0, 2));
    i = 2;
    // "C:x" (relative to the drive's current folder) has no root folder: keep it apart
    // from "C:\x".
    if (i < path.size() && is_sep(path[i])) out.root += L'\\';
  } else if (windows && path.size() >= 2 && is_sep(path[0]) && is_sep(path[1])) {
    // "\\server\share" is the root of a network path.
    size_t end = 2;
    for (int names = 0; names < 2 && end < path.size(); ++names) {
      while (end < path.size() && !is_sep(path[end]))
        ++end;
      if (names == 0 && end < path.size()) ++end;
    }
    out.root = L"\\\\" + FoldCase(path.substr(2, end - 2));
    for (wchar_t& c : out.root) {
      if (c == L'/') c = L'\\';
    }
    i = end;
  } else if (!path.empty() && is_sep(path[0])) {
    out.root = L"/";
  }
  while (i < path.size()) {
    while (i < path.size() && is_sep(path[i]))
      ++i;
    size_t end = i;
    while (end < path.size() && !is_sep(path[end]))
      ++end;
    if (end > i) {
      std::wstring part(path.substr(i, end - i));
      if (part != L".") out.parts.push_back(std::move(part));
    }
    i = end;
  }
  return out;
}

}  // namespace

std::wstring GetRelativePath(std::wstring_view from_folder, std::wstring_view to_path) {
  return WithErrorContext(L"modGlobals::GetRelativePath::", L"$", [&]() -> std::wstring {
    if (SameText(from_folder, to_path)) return {};
    if (from_folder.empty() || to_path.empty()) return {};
    const bool windows = IsWindowsForm(from_folder) || IsWindowsForm(to_path);
    const SplitPath from = SplitForRelative(from_folder, windows);
    const SplitPath to = SplitForRelative(to_path, windows);
    // Paths without a common root (other drives, a relative and an absolute path) have no
    // relative path, nor has a target without a name.
    if (from.root != to.root || to.parts.empty()) return {};
    size_t common = 0;
    while (common < from.parts.size() && common < to.parts.size() &&
           SameText(from.parts[common], to.parts[common])) {
      ++common;
    }
    // Relative paths without any common name are unrelated.
    if (from.root.empty() && common == 0) return {};
    const wchar_t sep = windows ? L'\\' : L'/';
    std::wstring out;
    if (common == from.parts.size()) {
      out = L".";
    } else {
      for (size_t i = common; i < from.parts.size(); ++i) {
        if (!out.empty()) out += sep;
        out += L"..";
      }
    }
    for (size_t i = common; i < to.parts.size(); ++i) {
      out += sep;
      out += to.parts[i];
    }
    return out;
  });
}

}  // namespace quillet
