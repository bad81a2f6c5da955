// The one rule for where an include directive or a script library element leads, shared by
// every reader of include references: the catalogue while it discovers and loads includes,
// the conversion of server script elements, the links of a source listing and the writers'
// include cross-references. The rule only builds the path; the catalogue's ResolveReference
// asks the file system (letter case, "..", virtual directories).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

enum class IncludeKind {
  kVirtual,        // <!--#include virtual="..." -->: from the site root
  kFile,           // <!--#include file="..." -->: from the including file's folder
  kScriptLibrary,  // <script src="...">: from the site root when the value starts with "/"
                   // or "\", else from the including file's folder
};

// The kind of a matched include directive: virtual when it says "virtual" in any letter
// case, a file include otherwise.
IncludeKind IncludeKindOfDirective(std::wstring_view directive);

// The kind that an include list's type text stands for: "... script library" (any letter
// case) a script library, a type starting with "V" or "v" ("Virtual include") a virtual
// include, any other ("File include") a file include.
IncludeKind IncludeKindOfType(std::wstring_view type);

// The path that `reference` (either separator) names for a file in `folder` of the site
// rooted at `root`, before the file system is asked: the base that `kind` gives, one host
// separator and the reference, with doubled separators and "." dropped and ".." applied.
std::wstring IncludeCandidate(IncludeKind kind, std::wstring_view reference,
                              std::wstring_view folder, std::wstring_view root);

}  // namespace quillet
