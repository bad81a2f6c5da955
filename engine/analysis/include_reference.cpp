/*
 * Reads an include's kind from directive or list-type text, ignoring letter case, and builds the
 * path a reference names before the file system is consulted.
 */
#include "engine/analysis/include_reference.h"

#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {

IncludeKind IncludeKindOfDirective(std::wstring_view directive) {
  return InStr(directive, L"virtual", 1, Case::kInsensitive) > 0 ? IncludeKind::kVirtual
                                                                 : IncludeKind::kFile;
}

IncludeKind IncludeKindOfType(std::wstring_view type) {
  // This test comes first, so a type ending in "script library" is one even when it starts with
  // "V".
  if (EndsWith(type, L"script library", Case::kInsensitive)) return IncludeKind::kScriptLibrary;
  if (StartsWith(type, L"V", Case::kInsensitive)) return IncludeKind::kVirtual;
  return IncludeKind::kFile;
}

std::wstring IncludeCandidate(IncludeKind kind, std::wstring_view reference,
                              std::wstring_view folder, std::wstring_view root) {
  const std::wstring ref = NormalizePath(reference);
  bool from_root = kind == IncludeKind::kVirtual;
  if (kind == IncludeKind::kScriptLibrary)
    from_root = !ref.empty() && ref.front() == kPathSeparator;
  std::wstring candidate(from_root ? root : folder);
  if (!candidate.empty()) candidate.push_back(kPathSeparator);
  candidate += ref;
  return CollapseDots(NormalizePath(candidate));
}

}  // namespace quillet
