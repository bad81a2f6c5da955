/*
 * Keeps the project's catalogue of include files and script libraries, keyed by path with
 * letter-case variants remembered, and resolves directive and src references to files on disk,
 * confined to the site root and accepted virtual directories. Discovery (LoadIncludes through
 * ExpandPieces) reads a page and catalogues each include by adding and loading it one level
 * deeper, with root, current file and depth saved and restored around the call, and catalogues
 * each script library. Filling (FillFileIncludes) later writes each catalogued include's processed
 * text into a page, processing it first on first use, and merges what it found once per page.
 * Resolutions are cached in found_paths_, which SetRootPath and AddVirtualRef empty; current_file_
 * names the file in log lines.
 */
#include "engine/analysis/files.h"

#include <algorithm>
#include <unordered_set>

#include "engine/analysis/file_passes.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/page_language.h"
#include "engine/analysis/source_file_text.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/model/html_items.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

// The match ends at the "=", so the reference starts right after it; GetIncludeDetails reads from
// there to the next "-->".
const wchar_t Files::kIncludePattern[] =
    L"<!--\\s*#include\\s+virtual\\s*=\\s*|<!--\\s*#include\\s+file\\s*=\\s*";
// Only the start of a script element is matched; GetScriptLibraryDetails reads its attributes up
// to the tag's closing ">".
const wchar_t Files::kScriptPattern[] = L"\\s*<script\\s+";

namespace {

constexpr std::wstring_view kVirtualInclude = L"Virtual include";
constexpr std::wstring_view kFileInclude = L"File include";
constexpr std::wstring_view kSeparator = L"/";

// White space that may surround a reference inside a directive (a directive may span lines).
bool IsQuote(wchar_t c) {
  // Double and single quotes both delimit references, in directives and in src values.
  return c == L'"' || c == L'\'';
}

// `folder` and `name` with one separator between; the name alone when there is no folder.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  if (folder.empty()) return std::wstring(name);
  std::wstring joined(folder);
  joined.push_back(kPathSeparator);
  joined.append(name);
  return joined;
}

// A path from outside with both separators made the host's, doubled separators and "."
// dropped and ".." applied.
std::wstring CleanPath(std::wstring_view path) {
  return CollapseDots(NormalizePath(path));
}

// The folder as it is on disk, or nothing when it does not exist.
std::optional<std::wstring> FolderOnDisk(std::wstring_view folder) {
  // Trailing separators are dropped but a lone root separator is kept (size > 1), so "/site/" and
  // "/site" resolve alike; an empty folder means the current directory.
  std::wstring_view f = folder;
  while (f.size() > 1 && f.back() == kPathSeparator)
    f.remove_suffix(1);
  if (f.empty()) f = L".";
  auto resolved = ResolvePath(f);
  if (!resolved || !FolderExists(*resolved)) return std::nullopt;
  return resolved;
}

// The existing file `path` names, as it is on disk, or empty text.
std::wstring FileOnDisk(std::wstring_view path) {
  auto resolved = ResolvePath(path);
  // A folder is refused even when FileExists accepts it, so a reference that names a directory
  // resolves to nothing.
  if (!resolved || !FileExists(*resolved) || FolderExists(*resolved)) return {};
  return *resolved;
}

// Splits a clean path into its folder (through the last separator) and its name.
void SplitFolderName(const std::wstring& path, std::wstring& folder, std::wstring& name) {
  // With "/" as separator, "/site/inc/a.inc" gives folder "/site/inc/" (separator kept) and name
  // "a.inc"; "a.inc" gives an empty folder.
  const size_t last = path.rfind(kPathSeparator);
  if (last == std::wstring::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, last + 1);
    name = path.substr(last + 1);
  }
}

// A virtual directory name as it is stored and looked up: separators made "/" and dropped at
// both ends, so "/shared", "shared\" and "shared" are one name.
std::wstring VirtualName(std::wstring_view name) {
  // Surrounding blanks are trimmed before the separators are stripped, so " /shared/ " also gives
  // "shared".
  std::wstring n = Trim(NormalizePath(name));
  size_t first = 0;
  size_t last = n.size();
  while (first < last && n[first] == kPathSeparator)
    ++first;
  while (last > first && n[last - 1] == kPathSeparator)
    --last;
  return n.substr(first, last - first);
}

// The key of GetFilePath's arguments: the candidate's length in front keeps two pairs that
// join to the same characters apart.
std::wstring FoundPathKey(std::wstring_view candidate, std::wstring_view reference) {
  // Candidate "ab" with reference "c" gives "2:abc", while "a" with "bc" gives "1:abc"; without
  // the length both would be "abc".
  std::wstring key = std::to_wstring(candidate.size());
  key.push_back(L':');
  key.append(candidate);
  key.append(reference);
  return key;
}

std::wstring WithTrailingSeparator(std::wstring path) {
  // An empty path stays empty rather than becoming a lone separator.
  if (!path.empty() && path.back() != kPathSeparator) path.push_back(kPathSeparator);
  return path;
}

}  // namespace

Files::Files() : virtual_directories_(std::make_unique<Attributes>()) {
  virtual_directories_->SetTrimString(false);
}

Files::~Files() = default;

std::shared_ptr<File> Files::Add(std::wstring_view key) {
  // A new file takes the catalogue's root, output options and anchor scan as they are at this
  // moment; later changes to the catalogue do not reach it.
  auto file = std::make_shared<File>();
  file->SetKey(key);
  file->SetRootPath(root_path_);
  file->SetOutputMethods(output_methods_);
  file->SetIncludeSource(include_source_);
  file->SetOutputObjects(output_objects_);
  file->SetAnchorScan(anchor_scan_);
  const std::shared_ptr<File>& stored = files_.Add(key, std::move(file));
  const std::wstring trimmed = Trim(key);
  // Every spelling of a trimmed key is remembered under its case-folded form, so a lookup can fall
  // back to another spelling; the first entry of each set counts as the main variant
  // (IsLaterVariant).
  variants_[FoldCase(trimmed)].insert(trimmed);
  return stored;
}

const std::wstring* Files::StoredKey(std::wstring_view key) const {
  const std::wstring trimmed = Trim(key);
  const auto variants = variants_.find(FoldCase(trimmed));
  if (variants == variants_.end()) return nullptr;
  // An exact spelling wins; otherwise the first stored variant is used, so "Inc/A.inc" finds the
  // file added as "inc/a.inc".
  if (const auto exact = variants->second.find(trimmed); exact != variants->second.end())
    return &*exact;
  return &*variants->second.begin();
}

std::shared_ptr<File> Files::Item(std::wstring_view key) const {
  const std::wstring* stored = StoredKey(key);
  // With no known variant the key is passed on as given, leaving files_ to decide what a missing
  // key yields.
  return files_.Item(stored != nullptr ? *stored : key);
}

File* Files::Find(std::wstring_view key) const {
  const std::wstring* stored = StoredKey(key);
  // Unlike Item, an unknown key gives null without asking files_.
  return stored != nullptr ? files_.Find(*stored) : nullptr;
}

void Files::Remove(std::wstring_view key) {
  const std::wstring* stored = StoredKey(key);
  if (stored == nullptr) return;
  // Copied first, because `stored` points into the variant set that is changed below.
  const std::wstring removed = *stored;
  files_.Remove(removed);
  const auto variants = variants_.find(FoldCase(removed));
  // The entry exists since `stored` came from it; an emptied set is dropped so the folded key
  // stops matching.
  variants->second.erase(removed);
  if (variants->second.empty()) variants_.erase(variants);
}

void Files::RemoveAll() {
  files_.RemoveAll();
  variants_.clear();
}

std::wstring Files::TopicStem(std::wstring_view path) const {
  const std::wstring* stored = StoredKey(path);
  // An unknown path gets a plain link stem; a stored one also tells IncludeLink whether it is a
  // later case variant of an earlier spelling.
  if (stored == nullptr) return IncludeLink(path, root_path_);
  return IncludeLink(*stored, root_path_, IsLaterVariant(*stored));
}

bool Files::IsLaterCaseVariant(std::wstring_view path) const {
  const std::wstring* stored = StoredKey(path);
  return stored != nullptr && IsLaterVariant(*stored);
}

bool Files::IsLaterVariant(const std::wstring& stored) const {
  // at() throws when the folded key is absent; callers pass only keys that StoredKey returned,
  // which are present.
  return stored != *variants_.at(FoldCase(stored)).begin();
}

// One trimmed key per line, each ended by CRLF, in the catalogue's iteration order.
std::wstring Files::IncludesStringList() const {
  std::wstring list;
  for (const auto& entry : files_) {
    list += Trim(entry.item->Key());
    list += L"\r\n";
  }
  return list;
}

void Files::SetRootPath(std::wstring_view path) {
  // An empty root clears the root, the real root and the cache; ReadRefusal then refuses every
  // file.
  if (path.empty()) {
    root_path_.clear();
    real_root_.clear();
    found_paths_.clear();
    return;
  }
  std::wstring root = CleanPath(path);
  // The cleaned root is replaced by its on-disk form when the folder exists; cached resolutions
  // depend on the root and are dropped.
  if (auto on_disk = FolderOnDisk(root)) root = *on_disk;
  root_path_ = WithTrailingSeparator(std::move(root));
  found_paths_.clear();
  // A root that does not exist yet still confines reading to itself.
  real_root_ = RealPath(root_path_).value_or(CollapseDots(root_path_));
}

void Files::AddVirtualRef(std::wstring_view name, std::wstring_view path, std::wstring_view base) {
  // A name that reduces to nothing (only blanks or separators) is ignored.
  const std::wstring key = VirtualName(name);
  if (key.empty()) return;
  std::wstring folder = CleanPath(Trim(path));
  auto entry = std::make_shared<VirtualFolder>();
  // A relative target is joined to `base` only when that is absolute: name "shared", path "../lib"
  // and base "/site" give "/site/../lib", cleaned to "/lib". Otherwise the entry is refused.
  if (!folder.empty() && !IsAbsolutePath(folder)) {
    if (IsAbsolutePath(base)) {
      folder = CleanPath(JoinPath(base, folder));
    } else {
      entry->refusal = L"the virtual directory [" + key + L"] maps to the relative path [" +
                       folder + L"], and its definition has no folder to take it from";
    }
  }
  // The mapping is stored even when refused, so FindFilePath still recognises the directory and
  // logs why it is not followed.
  virtual_directories_->Add(key, folder);
  found_paths_.clear();
  if (entry->refusal.empty()) {
    const std::optional<std::wstring> real = RealPath(folder);
    if (!real || !FolderExists(*real)) {
      entry->refusal =
          L"the virtual directory [" + key + L"] maps to [" + folder + L"], which is no folder";
    } else if (*real == L"/") {
      // A folder at "/" would let every file pass ReadRefusal's virtual-folder check, so it is
      // refused.
      entry->refusal = L"the virtual directory [" + key + L"] maps to the root of the file system";
    } else {
      entry->real = *real;
    }
  }
  if (!entry->refusal.empty()) {
    std::wstring message = entry->refusal;
    // Refusals start lower case to fit inside other sentences; the log line capitalises the first
    // letter.
    message[0] = L'T';
    WriteLog(L"AddVirtualRef: " + message + L": nothing is read through it.");
  }
  virtual_folders_.Add(key, std::move(entry));
}

std::wstring Files::ReadRefusal(std::wstring_view path) const {
  // Checked in order: no root set, not a regular file, then a real path outside both the site root
  // and every accepted virtual folder. A folder or a missing path gives "no file", while an
  // existing path that is neither gives "no regular file".
  if (real_root_.empty()) return L"no source folder is set";
  if (!IsRegularFile(path)) {
    return FolderExists(path) || !FileExists(path) ? L"it is no file" : L"it is no regular file";
  }
  const std::optional<std::wstring> real = RealPath(path);
  if (!real) return L"it is no file";
  if (IsPathInside(*real, real_root_)) return {};
  for (const auto& entry : virtual_folders_) {
    const std::wstring& folder = entry.item->real;
    // A refused virtual folder has an empty `real` and lets nothing through.
    if (!folder.empty() && IsPathInside(*real, folder)) return {};
  }
  return L"it lies outside the site folder and its virtual directories (as " + *real + L")";
}

std::wstring Files::Confined(std::wstring path, std::wstring_view reference,
                             const VirtualFolder* virtual_folder) const {
  // An empty path (nothing found) passes through without a log line.
  if (path.empty()) return path;
  std::wstring refusal = ReadRefusal(path);
  if (refusal.empty() && virtual_folder != nullptr) {
    // What a virtual directory leads to stays in its folder, whatever else may be read.
    const std::optional<std::wstring> real = RealPath(path);
    if (!real || !IsPathInside(*real, virtual_folder->real)) {
      refusal =
          L"it lies outside the folder of its virtual directory (as " + real.value_or(path) + L")";
    }
  }
  if (refusal.empty()) return path;
  // A refusal is logged with the reference and the current file and becomes an empty path, the
  // same result as a missing file.
  WriteLog(L"GetFilePath: Reference [" + std::wstring(reference) + L"] in file [" + current_file_ +
           L"] leads to [" + path + L"], which is not read: " + refusal + L".");
  return {};
}

void Files::RaiseCurrentInclude(const std::wstring& prefix, const std::wstring& name) {
  if (events_ != nullptr) events_->CurrentInclude(prefix, name);
}

bool Files::FitsExpansionLimit(size_t size, size_t addition, std::wstring_view context,
                               std::wstring_view reference, const std::wstring& file) {
  // Written with a subtraction so that size + addition cannot overflow. With a limit of 100, size
  // 60 and addition 50: 50 ≤ 100 holds but 60 ≤ 50 fails, so the include is left out.
  if (addition <= expansion_limit_ && size <= expansion_limit_ - addition) return true;
  // The shift by 20 shows the limit in whole MB, rounded down.
  WriteLog(std::wstring(context) + L": Include [" + std::wstring(reference) + L"] in file [" +
           file + L"] is left out: the file's text would grow past the limit of " +
           ToText(static_cast<long long>(expansion_limit_ >> 20)) + L" MB.");
  // A file is listed in over_limit_ once, however many includes it drops.
  if (std::find(over_limit_.begin(), over_limit_.end(), file) == over_limit_.end()) {
    over_limit_.push_back(file);
  }
  return false;
}

std::wstring Files::GetFilePath(std::wstring_view candidate, std::wstring_view reference,
                                std::wstring& root, std::wstring& prefix) {
  std::wstring key = FoundPathKey(candidate, reference);
  // On a cache hit the caller's root and prefix are overwritten only by non-empty cached values,
  // so the caller's defaults stay for a plain physical file.
  if (const auto found = found_paths_.find(key); found != found_paths_.end()) {
    if (!found->second.root.empty()) root = found->second.root;
    if (!found->second.prefix.empty()) prefix = found->second.prefix;
    return found->second.path;
  }
  std::wstring found_root;
  std::wstring found_prefix;
  std::wstring path = FindFilePath(candidate, reference, found_root, found_prefix);
  // A refused or missing file is looked for again: its finding logs the reference's file.
  if (path.empty()) return path;
  if (!found_root.empty()) root = found_root;
  if (!found_prefix.empty()) prefix = found_prefix;
  // Only found paths are cached; SetRootPath and AddVirtualRef empty the cache because both change
  // what a reference resolves to.
  found_paths_.emplace(std::move(key), FoundPath{path, found_root, found_prefix});
  return path;
}

std::wstring Files::FindFilePath(std::wstring_view candidate, std::wstring_view reference,
                                 std::wstring& root, std::wstring& prefix) {
  return WithErrorContext(L"Files::GetFilePath::", [&]() -> std::wstring {
    std::wstring folder;
    std::wstring name;
    SplitFolderName(CleanPath(candidate), folder, name);
    if (name.empty()) return {};
    // When the candidate's folder exists on disk the file is taken from there under site-level
    // confinement only; virtual directories are not tried.
    if (auto on_disk = FolderOnDisk(folder)) {
      return Confined(FileOnDisk(JoinPath(*on_disk, name)), reference);
    }

    // Not a physical folder: the first segment may name a virtual directory.
    const std::wstring ref = NormalizePath(Trim(reference));
    // The virtual segment is the first one of the reference as written, after an optional leading
    // separator: "/shared/menu.inc" gives "shared". "menu.inc" has no later separator, so it has
    // no segment and resolves to nothing.
    size_t segment_start = 0;
    if (!ref.empty() && ref.front() == kPathSeparator) segment_start = 1;
    const size_t segment_end = ref.find(kPathSeparator, segment_start);
    if (segment_end == std::wstring::npos) return {};
    const std::wstring segment = ref.substr(segment_start, segment_end - segment_start);
    const std::wstring key = VirtualName(segment);
    const VirtualFolder* virtual_folder = key.empty() ? nullptr : virtual_folders_.Find(key);
    if (virtual_folder == nullptr) return {};
    if (!virtual_folder->refusal.empty()) {
      WriteLog(L"GetFilePath: Reference [" + std::wstring(reference) + L"] in file [" +
               current_file_ + L"] is not followed: " + virtual_folder->refusal + L".");
      return {};
    }

    // The mapped folder is joined with the rest of the reference from its separator on: "shared"
    // mapped to "/srv/lib" and "/shared/inc/menu.inc" give "/srv/lib//inc/menu.inc", which
    // cleaning turns into "/srv/lib/inc/menu.inc".
    const std::wstring mapped = virtual_directories_->Item(key)->Value();
    const std::wstring mapped_candidate = CleanPath(JoinPath(mapped, ref.substr(segment_end)));
    SplitFolderName(mapped_candidate, folder, name);
    auto on_disk = FolderOnDisk(folder);
    if (!on_disk || name.empty()) {
      WriteLog(L"GetFilePath: Invalid folder  [" + mapped_candidate + L"] in file " +
               current_file_);
      return {};
    }
    // The virtual folder is passed, so the file must also lie inside that directory's own real
    // folder.
    const std::wstring path =
        Confined(FileOnDisk(JoinPath(*on_disk, name)), reference, virtual_folder);
    if (path.empty()) return {};
    auto mapped_on_disk = FolderOnDisk(mapped);
    // The include then resolves its "virtual" references against the mapped folder, and the
    // segment becomes its prefix for VirtualPath.
    root = WithTrailingSeparator(mapped_on_disk ? *mapped_on_disk : mapped);
    prefix = segment;
    return path;
  });
}

ResolvedInclude Files::ResolveReference(IncludeKind kind, std::wstring_view reference,
                                        std::wstring_view folder, std::wstring_view root) {
  ResolvedInclude resolved;
  // An empty reference resolves to nothing, with root and prefix left empty.
  if (reference.empty()) return resolved;
  resolved.path = GetFilePath(IncludeCandidate(kind, reference, folder, root),
                              NormalizePath(reference), resolved.root, resolved.prefix);
  return resolved;
}

ResolvedInclude Files::ResolveListedReference(const File& file, std::wstring_view reference,
                                              std::wstring_view type) {
  // A file with no root of its own falls back to the catalogue's.
  return ResolveReference(IncludeKindOfType(type), reference, file.FolderPath(),
                          file.RootPath().empty() ? root_path_ : file.RootPath());
}

IncludeDetails Files::GetIncludeDetails(std::wstring_view text, std::wstring_view folder,
                                        const RegExpMatch& match, int mode) {
  return WithErrorContext(L"Files::GetIncludeDetails::", [&] {
    IncludeDetails details;
    // FirstIndex is 0-based while InStr and Mid count from 1, so the +1 gives the 1-based position
    // just past the "=".
    const size_t start = match.FirstIndex + match.Length + 1;
    details.end = InStr(text, L"-->", start);
    // InStr gives 0 when no "-->" follows; details then carries an empty reference and path with
    // end 0, which callers take as the end of all directives.
    if (details.end == 0) {
      WriteLog(L"GetIncludeDetails: Missing close brace in include. file: " + current_file_);
      return details;
    }
    // For `file="inc/menu.inc?v=2" -->` the text between "=" and "-->" trims to the quoted value,
    // the quotes give "inc/menu.inc?v=2", and the query cut below leaves "inc/menu.inc".
    std::wstring ref = TrimWhitespace(NormalizePath(Mid(text, start, details.end - start)));
    if (!ref.empty() && IsQuote(ref.front())) {
      // The name is what its quotes hold; anything after them ("//" before "-->") is not.
      const size_t close = ref.find(ref.front(), 1);
      ref = TrimWhitespace(close == std::wstring::npos ? ref.substr(1) : ref.substr(1, close - 1));
    } else if (!ref.empty() && IsQuote(ref.back())) {
      // Only a closing quote is dropped when the opening one is missing.
      ref = TrimWhitespace(ref.substr(0, ref.size() - 1));
    }
    if (const size_t query = ref.find(L'?'); query != std::wstring::npos) {
      ref = TrimWhitespace(ref.substr(0, query));
    }
    details.reference = ref;
    const IncludeKind kind = IncludeKindOfDirective(match.Value);
    details.is_virtual = kind == IncludeKind::kVirtual;

    // Mode 1 is discovery and mode 2 filling; any other mode raises no status.
    if (mode == 1) RaiseCurrentInclude(L"Processing include file: ", ref);
    if (mode == 2) RaiseCurrentInclude(L"Recursing include file: ", ref);

    // Resolved against the current root_path_, which ExpandPieces points at a virtual include's
    // root while that include is being loaded.
    ResolvedInclude resolved = ResolveReference(kind, ref, folder, root_path_);
    details.path = std::move(resolved.path);
    details.root = std::move(resolved.root);
    details.prefix = std::move(resolved.prefix);
    return details;
  });
}

ScriptLibraryDetails Files::GetScriptLibraryDetails(std::wstring_view text,
                                                    std::wstring_view folder,
                                                    const RegExpMatch& match, int mode) {
  return WithErrorContext(L"Files::GetScriptLibraryDetails::", [&] {
    ScriptLibraryDetails lib;
    const size_t tag_start = match.FirstIndex + match.Length + 1;  // 1-based
    // The 1-based position of ">", or 0 when none follows; in `<script src="<%=x%>">` the first
    // ">" follows a "%" and is skipped by the loop.
    size_t tag_end = InStr(text, L">", tag_start);
    // A ">" that closes an ASP block inside the tag does not end it.
    while (tag_end > 1 && text[tag_end - 2] == L'%')
      tag_end = InStr(text, L">", tag_end + 1);
    if (tag_end == 0) {
      WriteLog(L"GetScriptLibraryDetails: Can't find the end of the start of script block file :" +
               current_file_);
      return lib;
    }
    const std::wstring original = Mid(text, tag_start, tag_end - tag_start);
    // Attributes are matched in the lower-cased copy and their positions are used in `original`,
    // so the src value keeps its letter case.
    const std::wstring tag = LCase(original);

    const RegExp src_pattern(L"\\s+src\\s*=\\s*|^src\\s*=\\s*", false, true);
    const RegExpMatches src = src_pattern.Execute(tag);
    // An element without src is inline script, not a library: `found` stays false.
    if (src.empty()) return lib;

    const RegExp runat_pattern(L"\\s+runat\\s*=\\s*['\"]?|^runat\\s*=\\s*['\"]?", false, true);
    const RegExpMatches runat = runat_pattern.Execute(tag);
    lib.run_at = L"Client";
    if (!runat.empty()) {
      const size_t after = runat[0].FirstIndex + runat[0].Length;
      // Only a value starting with "s" counts as server; a missing or any other runat value leaves
      // Client.
      if (after < tag.size() && tag[after] == L's') lib.run_at = L"Server";
    }

    const RegExp language_pattern(L"\\s+language\\s*=\\s*['\"]?|^language\\s*=\\s*['\"]?", false,
                                  true);
    const RegExpMatches language = language_pattern.Execute(tag);
    if (language.empty()) {
      // Without a language attribute: VBScript on the server, JScript in the browser.
      lib.language = lib.run_at == L"Server" ? L"VBScript" : L"JScript";
    } else {
      const size_t from = language[0].FirstIndex + language[0].Length;
      // The value ends at a double quote, a space or the end of the tag: `language='jscript'`
      // reads "jscript'" up to the end, and the closing apostrophe is dropped below.
      size_t to = tag.find_first_of(L"\" ", from);
      if (to == std::wstring::npos) to = tag.size();
      lib.language = tag.substr(from, to - from);
      // An apostrophe-quoted value keeps no closing apostrophe.
      if (!lib.language.empty() && lib.language.back() == L'\'') lib.language.pop_back();
    }

    // The src value, read from the tag as written so that its letter case stays.
    size_t from = src[0].FirstIndex + src[0].Length;
    size_t to;
    // For `src="Lib/Util.js?x=1"` the quote is skipped and the value runs to the closing quote,
    // "Lib/Util.js?x=1"; the query cut below leaves "Lib/Util.js".
    if (from < original.size() && IsQuote(original[from])) {
      const wchar_t quote = original[from];
      ++from;
      to = original.find(quote, from);
      if (to == std::wstring::npos) to = original.size();
    } else {
      to = original.find(L' ', from);
      if (to == std::wstring::npos) {
        to = original.size();
        // "<script src=a.js/>": the slash closes the element, it is no part of the value.
        if (to > from && original[to - 1] == L'/') --to;
      }
    }
    std::wstring value = original.substr(from, to - from);
    // A value that had no opening quote may still end with one.
    if (!value.empty() && IsQuote(value.back())) value.pop_back();
    size_t value_length = value.size();
    if (const size_t query = value.find(L'?'); query != std::wstring::npos) {
      value.resize(query);
      value_length = query;
    }
    lib.found = true;
    // value_start is 1-based like tag_start; value_end stops before any query, where the path ends
    // in the text.
    lib.value_start = tag_start + from;
    lib.value_end = lib.value_start + value_length;
    lib.tag_end = tag_end;
    lib.reference = Trim(NormalizePath(value));

    if (mode == 1) RaiseCurrentInclude(L"Loading script library: ", lib.reference);
    if (mode == 2) RaiseCurrentInclude(L"Recursing script library: ", lib.reference);

    ResolvedInclude resolved =
        ResolveReference(IncludeKind::kScriptLibrary, lib.reference, folder, root_path_);
    lib.path = std::move(resolved.path);
    lib.root = std::move(resolved.root);
    lib.prefix = std::move(resolved.prefix);
    return lib;
  });
}

void Files::LoadIncludes(std::wstring_view path, File* file, std::wstring_view prefix) {
  WithErrorContext(L"Files::LoadIncludes::", [&] {
    // The path as it is on disk when the file exists; it becomes current_file_ for every log line
    // about this file.
    std::wstring full = CleanPath(path);
    if (std::wstring on_disk = FileOnDisk(full); !on_disk.empty()) full = on_disk;
    current_file_ = full;
    // An existing file that is refused is logged and skipped; a missing one goes on to reading,
    // whose empty text ends the load below.
    if (const std::wstring refusal = ReadRefusal(full); !refusal.empty() && FileExists(full)) {
      WriteLog(L"LoadIncludes: File [" + full + L"] is not read: " + refusal + L".");
      return;
    }
    // IIS compiles a page and its includes as one text: an include that declares no code
    // page is read in its page's.
    if (depth_ == 0) page_code_page_ = 0;
    // Depth 0 is the page, whose code page was just reset so that an earlier page's cannot carry
    // over; includes at any depth are read in their page's code page.
    std::wstring text =
        GetFileText(full, file != nullptr, SourceReading{.code_page = page_code_page_});
    if (text.empty()) return;
    if (depth_ == 0) {
      // Only the page's first 4096 characters are searched for a declared code page, which its
      // includes then use; 0 when none is declared.
      page_code_page_ =
          DeclaredCodePage(EncodeUtf8(std::wstring_view(text).substr(0, 4096))).value_or(0);
    }

    auto includes = File::NewIncludeList();
    std::wstring folder;
    std::wstring name;
    SplitFolderName(full, folder, name);
    // For a page being discovered the pieces are discarded, but expanding them catalogues each
    // include and library through Add.
    if (file == nullptr) {
      // A page being discovered: only what its includes bring to the catalogue is kept.
      ExpandPieces(text, folder, *includes, prefix);
      return;
    }
    std::wstring expanded = ExpandIncludes(text, folder, *includes, prefix);
    // Only includes record the page's code page, so that a second reading of the file uses it too.
    if (depth_ > 0) file->SetSourceCodePage(page_code_page_);
    if (file->RootPath().empty()) file->SetRootPath(root_path_);
    file->SetRawText(std::move(text));
    file->SetExpandedText(std::move(expanded));
    file->SetFilePath(full);
    file->SetFileName(name);
    // Equal lists are shared between files, so the flag is set and Load copies the list before
    // adding to it.
    file->SetIncludes(ShareIncludeList(std::move(includes)), true);
  });
}

std::wstring Files::ExpandIncludes(std::wstring_view text, std::wstring_view folder,
                                   Attributes& includes, std::wstring_view prefix) {
  const std::vector<ExpandedPiece> pieces = ExpandPieces(text, folder, includes, prefix);
  // The piece sizes are summed first, so the result is allocated once.
  size_t size = 0;
  for (const ExpandedPiece& piece : pieces)
    size += piece.text.size();
  std::wstring result;
  result.reserve(size);
  for (const ExpandedPiece& piece : pieces)
    result.append(piece.text);
  return result;
}

std::vector<Files::ExpandedPiece> Files::ExpandPieces(std::wstring_view text,
                                                      std::wstring_view folder,
                                                      Attributes& includes,
                                                      std::wstring_view prefix) {
  return WithErrorContext(L"Files::ExpandIncludes::", [&] {
    const RegExp include_pattern(kIncludePattern, true, true);
    const RegExpMatches directives = include_pattern.Execute(text);
    std::vector<ExpandedPiece> pieces;
    size_t expanded = 0;  // the characters of every piece so far
    auto add_own = [&](std::wstring_view own) {
      if (own.empty()) return;
      pieces.push_back({own, nullptr});
      expanded += own.size();
    };
    // An include that would push the text past the limit gets no piece; its directive still
    // disappears from the text.
    auto add_include = [&](const std::shared_ptr<const File>& include,
                           std::wstring_view reference) {
      const std::wstring& included = include->ExpandedText();
      if (FitsExpansionLimit(expanded, included.size(), L"ExpandIncludes", reference,
                             current_file_)) {
        // The piece views the include's ExpandedText and holds the include, so the view stays
        // valid as long as the pieces exist.
        pieces.push_back({included, include});
        expanded += included.size();
      }
    };
    size_t consumed = 0;  // 0-based: the first character not yet taken
    const int32_t total = static_cast<int32_t>(directives.size());
    int32_t ordinal = 0;
    for (const RegExpMatch& match : directives) {
      ++ordinal;
      YieldToHost();
      // A match that starts before `consumed` lies inside the previous directive and is skipped.
      if (match.FirstIndex < consumed) continue;  // inside the previous directive
      const IncludeDetails details = GetIncludeDetails(text, folder, match, 1);
      add_own(text.substr(consumed, match.FirstIndex - consumed));
      if (details.end == 0) {
        // No "-->" follows, so no later directive can end either: the rest stays as text.
        consumed = match.FirstIndex;
        if (events_ != nullptr) events_->FilePercentage(ordinal, total);
        break;
      }
      // details.end is the 1-based position of "-->": at position 50 it covers 0-based 49 to 51,
      // so 52 = 50 + 2 is the first character after it.
      consumed = details.end + 2;  // just past "-->"

      // A file that includes itself is logged and left out, though its reference is still listed
      // below.
      if (!details.path.empty() && SameText(details.path, current_file_)) {
        WriteLog(L"ExpandIncludes: Apparent recursive include of self in file " + current_file_ +
                 L" full path " + details.path);
      } else if (!details.path.empty()) {
        // An include already in the catalogue is reused with the expanded text it got when first
        // loaded. Otherwise, below the depth limit, it is added and loaded one level deeper.
        if (files_.Exists(details.path)) {
          add_include(files_.Item(details.path), details.reference);
        } else if (depth_ >= kMaxIncludeDepth) {
          WriteLog(L"ExpandIncludes: Includes nested deeper than " + ToText(kMaxIncludeDepth) +
                   L" levels; include [" + details.reference + L"] in file [" + current_file_ +
                   L"] is not followed.");
        } else {
          const std::shared_ptr<File> include = Add(details.path);
          include->SetFileType(details.is_virtual ? eVirtualInclude : eFileInclude);
          include->SetRootPath(details.root.empty() ? root_path_ : details.root);
          include->SetVirtualPrefix(details.prefix.empty() ? prefix : details.prefix);
          // The nested load changes current_file_, and a virtual include resolves against its own
          // root, so both are saved; they are restored and the depth lowered whether the load
          // returns or throws.
          const std::wstring saved_root = root_path_;
          const std::wstring saved_file = current_file_;
          if (!details.root.empty()) root_path_ = details.root;
          ++depth_;
          try {
            LoadIncludes(details.path, include.get(), include->VirtualPrefix());
          } catch (...) {
            --depth_;
            root_path_ = saved_root;
            current_file_ = saved_file;
            throw;
          }
          --depth_;
          root_path_ = saved_root;
          current_file_ = saved_file;
          // Added only after its own includes are expanded, so its ExpandedText is complete.
          add_include(include, details.reference);
        }
      }
      // The reference is listed whether the include was found, missing, left out or the file
      // itself.
      if (!details.reference.empty()) {
        WriteLog(L"Adding include [" + details.reference + L"] in file [" + current_file_ + L"].",
                 kLogFoundItems);
        includes.Add(details.reference, details.is_virtual ? kVirtualInclude : kFileInclude);
      }
      if (events_ != nullptr) events_->FilePercentage(ordinal, total);
    }
    // The text after the last directive, or everything from an unterminated one on, stays as it
    // is.
    if (consumed < text.size()) add_own(text.substr(consumed));

    // Script libraries: the elements stay in the text; their files are catalogued. An
    // include's elements are looked for once, however many pages take it in; their sources
    // are read against the folder of the file being expanded, as a browser reads them.
    for (const ExpandedPiece& piece : pieces) {
      std::vector<TextSpan> own;
      // An include's elements come from a cache, while the page's own pieces are scanned each time
      // into `own`, which lives through the loop body.
      const std::vector<TextSpan>& elements =
          piece.include ? ScriptElementsOf(piece.include) : (own = ScriptElementsIn(piece.text));
      for (const TextSpan& element : elements) {
        YieldToHost();
        RegExpMatch match;
        match.FirstIndex = element.first;
        match.Length = element.length;
        // Positions are within the piece's text, and relative sources resolve against the folder
        // of the file being expanded, not of the include that holds the element.
        const ScriptLibraryDetails lib = GetScriptLibraryDetails(piece.text, folder, match, 1);
        if (!lib.found || lib.path.empty()) continue;
        if (SameText(lib.path, current_file_)) {
          WriteLog(
              L"ExpandIncludes: Apparent recursive include of self as script library in file " +
              current_file_ + L" full path " + lib.path);
        } else if (files_.Exists(lib.path)) {
          // An already catalogued library is only listed, not read again.
          includes.Add(lib.reference, lib.run_at + L" script library");
        } else {
          CatalogueScriptLibrary(lib, includes, prefix);
        }
      }
    }
    return pieces;
  });
}

std::vector<Files::TextSpan> Files::ScriptElementsIn(std::wstring_view text) {
  const RegExp script_pattern(kScriptPattern, true, true);
  std::vector<TextSpan> elements;
  for (const RegExpMatch& match : script_pattern.Execute(text))
    elements.push_back({match.FirstIndex, match.Length});
  return elements;
}

const std::vector<Files::TextSpan>& Files::ScriptElementsOf(
    const std::shared_ptr<const File>& include) {
  const std::wstring& text = include->ExpandedText();
  ScriptElements& known = script_elements_[include.get()];
  // The entry is reused only while it belongs to the same live include and its text has the same
  // buffer and size; otherwise the elements are scanned again.
  if (known.file.lock() != include || known.text != text.data() || known.size != text.size()) {
    known = {include, text.data(), text.size(), ScriptElementsIn(text)};
  }
  return known.elements;
}

void Files::CatalogueScriptLibrary(const ScriptLibraryDetails& lib, Attributes& includes,
                                   std::wstring_view prefix) {
  const std::wstring root = lib.root.empty() ? root_path_ : lib.root;
  std::wstring text;
  std::wstring failure;
  try {
    // A library is read in its page's code page, as includes are.
    text = GetFileText(lib.path, true, SourceReading{.code_page = page_code_page_});
    if (text.empty()) failure = L"The file is empty or cannot be read.";
  } catch (...) {
    failure = CurrentError().Description();
  }
  if (!failure.empty()) {
    WriteLog(L"ExpandIncludes: Error extracting script library (" + lib.path + L") in file:" +
             current_file_ + L".  Root path is: " + root + L" Error is:" + failure);
    return;
  }
  const std::shared_ptr<File> library = Add(lib.path);
  library->SetSourceCodePage(page_code_page_);
  library->SetScriptLanguage(lib.language);
  library->SetRootPath(root);
  library->SetVirtualPrefix(lib.prefix.empty() ? prefix : lib.prefix);
  // Any value but "client", in any letter case, is server code.
  const bool server = !SameText(lib.run_at, L"client");
  // Server code is wrapped in ASP delimiters so that the page's preprocessing sees a code block,
  // while client code gets only padding: "x = 1" becomes "  <% x = 1 %> ".
  library->SetExpandedText(server ? L"  <% " + text + L" %> " : L"   " + text + L" ");
  // The raw text is moved only after the expanded text has been built from it.
  library->SetRawText(std::move(text));
  library->SetFileType(server ? eServerScriptLibrary : eClientScriptLibrary);
  library->SetFilePath(lib.path);
  library->SetFileName(GetFileName(lib.path));
  library->SetRunAt(lib.run_at);
  WriteLog(L"Adding " + lib.run_at + L" script library [" + lib.reference + L"] in file [" +
               current_file_ + L"].",
           kLogFoundItems);
  includes.Add(lib.reference, lib.run_at + L" script library");
}

// The page that FillFileIncludes loads: where the findings of its includes go, and the
// settings its includes are processed with.
struct Files::PageFill {
  std::wstring_view path;
  Attributes& includes;
  std::wstring& comments;
  Procs* procs;
  HTMLItems& found_items;
  std::wstring& client_script;
  bool parse_anchors;
  bool expand_procs;
  bool output_methods;
  bool output_objects;
  // The page's path, named when an include is left out for the expansion limit.
  std::wstring file;
  // What an include brings besides its text (found items, procedures, comments, client
  // script) is taken once per page, however often the page includes it.
  std::unordered_set<const File*> merged;
  // The language the page's directive declares, which its includes are read in.
  int32_t server_language = eVBScript;
};

std::wstring Files::FillFileIncludes(std::wstring_view text, std::wstring_view path,
                                     Attributes& includes, std::wstring& comments, Procs* procs,
                                     HTMLItems& found_items, bool parse_anchors, bool expand_procs,
                                     bool output_methods, bool output_objects,
                                     std::wstring& client_script) {
  return WithErrorContext(L"Files::FillFileIncludes::", [&] {
    current_file_ = path;
    std::wstring folder;
    std::wstring name;
    SplitFolderName(std::wstring(path), folder, name);
    PageFill page{path,           includes,       comments,           procs,
                  found_items,    client_script,  parse_anchors,      expand_procs,
                  output_methods, output_objects, std::wstring(path), {}};
    // The page's declared language is found once and handed to every include that this page
    // processes first.
    page.server_language = DeclaredServerLanguage(text);
    // Libraries are looked for in the text with the includes already written in.
    return FillScriptLibraries(FillIncludeDirectives(text, folder, page), folder, page);
  });
}

void Files::PrepareInclude(File& include, const std::wstring& root, const std::wstring& prefix,
                           const PageFill& page) {
  // Root and prefix are set again on every use, so the include keeps those of the page that used
  // it last.
  include.SetRootPath(root.empty() ? root_path_ : root);
  include.SetVirtualPrefix(prefix);
  include.SetParseAnchors(page.parse_anchors);
  include.SetOutputMethods(page.output_methods);
  include.SetOutputObjects(page.output_objects);
  // Only the first page to use an include processes it, with that page's language, methods and a
  // copy of its attribute list; later pages reuse the result.
  if (!include.Processed()) {
    include.SetServerLanguage(page.server_language);
    include.SetMethods(methods_);
    // What the include's own assignments resolve stays with the include.
    include.SetAttributeList(attribute_list_ ? attribute_list_->Copy() : nullptr);
    include.Process(*this, page.expand_procs);
    // Processing changes current_file_, so it is pointed back at the page.
    current_file_ = page.path;
  }
}

void Files::AddFindings(const File& include, PageFill& page, bool skip_empty) {
  // A second inclusion into the same page adds nothing.
  if (!page.merged.insert(&include).second) return;
  // With skip_empty (script libraries) an empty part adds nothing; for includes an empty comment
  // or client script still adds a line break.
  if (page.parse_anchors && !(skip_empty && include.GetHTMLItems()->Count() == 0)) {
    page.found_items.AddCopiesOf(*include.GetHTMLItems());
  }
  // The include's procedures are added shared, not copied.
  AddProcsPass(page.procs, include.ExtractedProcs().get());
  if (!(skip_empty && include.Comments().empty())) {
    page.comments += L"\r\n";
    page.comments += include.Comments();
  }
  if (!(skip_empty && include.ClientScript().empty())) {
    page.client_script += L"\r\n";
    page.client_script += include.ClientScript();
  }
}

std::wstring Files::FillIncludeDirectives(std::wstring_view text, const std::wstring& folder,
                                          PageFill& page) {
  const RegExp include_pattern(kIncludePattern, true, true);
  const RegExpMatches directives = include_pattern.Execute(text);
  std::wstring result;
  result.reserve(text.size());
  size_t consumed = 0;
  for (const RegExpMatch& match : directives) {
    YieldToHost();
    if (match.FirstIndex < consumed) continue;
    const IncludeDetails details = GetIncludeDetails(text, folder, match, 2);
    result.append(text.substr(consumed, match.FirstIndex - consumed));
    if (details.end == 0) {
      consumed = match.FirstIndex;
      break;
    }
    consumed = details.end + 2;

    // A self-include is never looked up and becomes a single space.
    const bool itself = SameText(details.path, page.path);
    File* include = details.path.empty() || itself ? nullptr : files_.Find(details.path);
    if (include != nullptr) {
      PrepareInclude(*include, details.root, details.prefix, page);
      AddFindings(*include, page, false);
      // Past the limit the directive becomes a single space, as a missing include does.
      if (FitsExpansionLimit(result.size(), include->ProcessedText().size(), L"FillFileIncludes",
                             details.reference, page.file)) {
        result.append(include->ProcessedText());
      } else {
        result.push_back(L' ');
      }
    } else if (!details.path.empty() && !itself) {
      // A path that resolves but is not in the catalogue was not loaded at discovery.
      WriteLog(L"FillFileIncludes: found missing path " + details.path + L" in file " +
               current_file_ + L" for include " + details.reference);
      result.push_back(L' ');
    } else {
      WriteLog(L"FillFileIncludes: Include file [" + details.reference +
               L"] was not found.  Currently processing file " + current_file_);
      result.push_back(L' ');
    }
    // Every reference is listed, found or not.
    if (!details.reference.empty()) {
      page.includes.Add(details.reference, details.is_virtual ? kVirtualInclude : kFileInclude);
    }
  }
  if (consumed < text.size()) result.append(text.substr(consumed));
  return result;
}

std::wstring Files::FillScriptLibraries(const std::wstring& text, const std::wstring& folder,
                                        PageFill& page) {
  const RegExp script_pattern(kScriptPattern, true, true);
  const RegExpMatches elements = script_pattern.Execute(text);
  if (elements.empty()) return text;
  std::wstring filled;
  filled.reserve(text.size());
  size_t copied = 0;    // 0-based
  size_t inserted = 0;  // the library texts written in so far
  for (const RegExpMatch& match : elements) {
    YieldToHost();
    const ScriptLibraryDetails lib = GetScriptLibraryDetails(text, folder, match, 1);
    // tag_end is 1-based, so tag_end − 1 is the index of ">"; an element whose tag ends before
    // `copied` overlaps text already written and is skipped.
    if (!lib.found || lib.path.empty() || lib.tag_end - 1 < copied) continue;
    if (SameText(lib.path, page.path)) {
      WriteLog(L"FillFileIncludes: Apparent recursive include of self as script library in file " +
               current_file_ + L" full path " + lib.path);
      continue;
    }
    File* library = files_.Find(lib.path);
    // Only libraries catalogued at discovery are filled in; any other element stays as plain text.
    if (library == nullptr) continue;
    // The language comes from this page's element on every use, before the library is prepared.
    library->SetScriptLanguage(lib.language);
    PrepareInclude(*library, lib.root, lib.prefix, page);
    AddFindings(*library, page, true);
    page.includes.Add(lib.reference, lib.run_at + L" script library");
    // A client library's code runs in the browser: the page's own passes would only carry it
    // along until the element is cut out with its body, so it is not written in. What it
    // brings (procedures, comments, client script) came with its findings above.
    if (library->ProcessedText().empty() || SameText(lib.run_at, L"client")) continue;
    // The limit counts the page text plus every library inserted so far, so several libraries
    // together cannot pass it.
    if (!FitsExpansionLimit(text.size() + inserted, library->ProcessedText().size(),
                            L"FillFileIncludes", lib.reference, page.file)) {
      continue;
    }
    inserted += library->ProcessedText().size();

    // Insert right after the start tag; a self-closing tag is opened and closed around it.
    const size_t gt = lib.tag_end - 1;  // 0-based index of ">"
    size_t tag_body_end = gt;
    bool self_closing = false;
    // `<script src="a.vbs" runat="server" />` loses " /" and becomes `<script src="a.vbs"
    // runat="server">`, followed by the library's text and "</script>".
    if (gt > 0 && text[gt - 1] == L'/') {
      self_closing = true;
      tag_body_end = gt - 1;
      while (tag_body_end > copied && text[tag_body_end - 1] == L' ')
        --tag_body_end;
    }
    filled.append(text, copied, tag_body_end - copied);
    filled.push_back(L'>');
    filled.append(library->ProcessedText());
    if (self_closing) filled.append(L"</script>");
    // `copied` moves past the original ">", so whatever followed the start tag (body, end tag)
    // comes after the inserted text.
    copied = gt + 1;
  }
  filled.append(text, copied, std::wstring::npos);
  return filled;
}

}  // namespace quillet
