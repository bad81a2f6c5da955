/*
 * Resolves a link target against its page's folder into a root-relative path. Folder parts and
 * then path parts go onto one stack, where ".." pops and "." and empty parts vanish; the stack is
 * then joined with "/" and the query or fragment added back.
 */
#include "engine/common/site_path.h"

#include <algorithm>
#include <vector>

namespace quillet {

std::wstring SitePathFrom(std::wstring_view folder, std::wstring_view target) {
  const size_t path_end = target.find_first_of(L"?#");
  const std::wstring_view path = target.substr(0, path_end);
  // An empty target, or one that is only a query or fragment ("?id=1", "#top"), is returned as
  // written, without the folder.
  if (path.empty()) return std::wstring(target);
  std::vector<std::wstring_view> parts;
  const auto walk = [&](std::wstring_view text) {
    size_t from = 0;
    // The <= also handles the text after the last separator; after a trailing separator that part
    // is empty and is skipped.
    while (from <= text.size()) {
      const size_t end = std::min(text.find_first_of(L"/\\", from), text.size());
      const std::wstring_view part = text.substr(from, end - from);
      if (part == L"..") {
        if (!parts.empty()) parts.pop_back();  // above the root stays at the root
      } else if (!part.empty() && part != L".") {
        parts.push_back(part);
      }
      from = end + 1;
    }
  };
  walk(folder);
  walk(path);
  std::wstring resolved;
  for (const std::wstring_view part : parts) {
    if (!resolved.empty()) resolved += L'/';
    resolved += part;
  }
  // A target that names a folder ("../", "sub/") keeps its closing separator.
  if (!resolved.empty() && (path.back() == L'/' || path.back() == L'\\')) resolved += L'/';
  // Example: for folder "shop/" and target "../old/x.asp?id=1", ".." pops shop, leaving
  // "old/x.asp", to which "?id=1" is added.
  if (path_end != std::wstring_view::npos) resolved += target.substr(path_end);
  return resolved;
}

}  // namespace quillet
