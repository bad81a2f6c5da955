// The project's catalogue of source files: every include and script library its pages reach,
// keyed by the full path as it is on disk, so that two spellings of one include ("\Inc\A.inc"
// and "/inc/a.inc") are one file. It also resolves include references the way IIS does —
// "\" or "/" separators, any letter case, "..", virtual directories and the site root.
//
// Discovery (LoadIncludes) reads a page and catalogues what it includes, once per file;
// loading (FillFileIncludes) writes the processed texts of catalogued includes into a page.
// Each include is followed once: a cycle (a includes b includes a) ends where it meets a file
// already catalogued, and nesting deeper than kMaxIncludeDepth is not followed. The text one
// file expands to is bounded (ExpansionLimit): an include that would take it past the bound is
// not written in, which is logged and remembered for the end of the run. Missing or
// unreadable includes are logged and contribute no text. The collection members never raise;
// the other members log an unexpected error with "Files::" + the member's name + "::" in
// front of its description and raise it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/analysis/file.h"
#include "engine/analysis/file_events.h"
#include "engine/analysis/include_reference.h"
#include "engine/common/attributes_pool.h"
#include "engine/common/keyed_collection.h"
#include "platform/regexp/regexp.h"

namespace quillet {

class Attributes;
class HTMLItems;
class Methods;
class Procs;

// What an include directive says: the reference as written and the file it resolves to.
struct IncludeDetails {
  std::wstring path;       // the file on disk, or empty when it could not be resolved
  size_t end = 0;          // 1-based position of the directive's "-->"; 0 when it has none
  std::wstring reference;  // as written, separators made "/", quotes and any "?..." removed
  std::wstring root;       // the mapped folder when reached through a virtual directory
  std::wstring prefix;     // the virtual directory's name then
  bool is_virtual = false;
};

// Where an include or script library reference leads.
struct ResolvedInclude {
  std::wstring path;    // the file on disk, or empty when the reference does not resolve
  std::wstring root;    // the mapped folder when reached through a virtual directory
  std::wstring prefix;  // the virtual directory's name then
};

// What a script element with a src attribute says.
struct ScriptLibraryDetails {
  bool found = false;      // false: no library (no src, or the start tag has no end)
  std::wstring path;       // the file on disk, or empty
  size_t value_start = 0;  // 1-based position of the src value in the text
  size_t value_end = 0;    // 1-based position just after it
  size_t tag_end = 0;      // 1-based position of the start tag's ">"
  std::wstring run_at;     // "Server" or "Client"
  std::wstring reference;  // the src value as written (without "?..."), separators "/"
  std::wstring root;
  std::wstring language;  // lower-case
  std::wstring prefix;
};

class Files {
 public:
  using Collection = KeyedCollection<File>;

  // Nesting deeper than this is not followed (logged); real sites stay far below it.
  static constexpr int kMaxIncludeDepth = 1000;
  // The default bound of the text one file expands to with its includes, in MB of text
  // (1,048,576 characters each): far above real pages, far below what a few levels of
  // repeated includes reach.
  static constexpr size_t kDefaultExpansionLimitMB = 4;

  Files();
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void SetEvents(FilesEvents* events) { events_ = events; }
  // The events given to each file this collection processes.
  void SetFileEvents(FileEvents* events) { file_events_ = events; }

  // --- The collection ---
  // Keys are paths as they are on disk, compared exactly: files whose paths differ only in
  // letter case (on a disk that tells them apart) are each catalogued. A lookup finds the
  // file of exactly that path, else the first (by code point) of those whose paths differ
  // from it only in letter case, as a reference resolves (ResolvePath).
  //
  // A new file under the trimmed `key` with Key, RootPath and the three options set; an
  // existing entry of exactly that key is replaced and moves to the end.
  std::shared_ptr<File> Add(std::wstring_view key);
  // The stored file, or a new empty one (not stored).
  std::shared_ptr<File> Item(std::wstring_view key) const;
  File* Find(std::wstring_view key) const;
  bool Exists(std::wstring_view key) const { return Find(key) != nullptr; }
  void Remove(std::wstring_view key);
  void RemoveAll();
  // The stem of the topic and listing of the include at `path` (IncludeLink from the site
  // root) as the include stored for `path` is named: of the catalogued files whose paths
  // differ only in letter case, the first by code point keeps its stem and every other gets
  // its distinct stem (every part in its "%" form), so that each has a topic of its own in
  // help that ignores letter case. IncludeLink of `path` when no file is stored for it.
  std::wstring TopicStem(std::wstring_view path) const;
  // True when the file stored for `path` is such a twin that another sorts before, which
  // gets the distinct stem and is listed under the "%" form of its name.
  bool IsLaterCaseVariant(std::wstring_view path) const;
  size_t Count() const { return files_.Count(); }
  Collection::const_iterator begin() const { return files_.begin(); }
  Collection::const_iterator end() const { return files_.end(); }
  // Every file's key, each followed by "\r\n".
  std::wstring IncludesStringList() const;
  // The include list equal to `list` that a file of the catalogue already holds, or `list`,
  // held from now on: nearly every page of a site names the same few includes. The list
  // given back must not change (File::Load copies it first).
  std::shared_ptr<Attributes> ShareIncludeList(std::shared_ptr<Attributes> list) {
    return include_lists_.Share(std::move(list));
  }

  // --- Settings ---
  // The site root, kept as it is on disk when it exists, always with a trailing separator.
  const std::wstring& RootPath() const { return root_path_; }
  void SetRootPath(std::wstring_view path);
  // The path of the file being expanded (messages, self-inclusion).
  const std::wstring& CurrentFile() const { return current_file_; }
  void SetCurrentFile(std::wstring_view path) { current_file_ = path; }
  // Virtual directory name -> physical folder (a relative one as taken from its base).
  const Attributes& VirtualDirectories() const { return *virtual_directories_; }
  // Maps a virtual directory ("/shared", "shared\" or "shared" alike) to a folder. An empty
  // name is ignored. A relative `path` is taken from `base`, the folder of the definition
  // that declares the directory (never from the process's working folder); without an
  // absolute `base` it is refused. Only a mapping to an existing folder other than the file
  // system's root opens that folder for reading (see ReadRefusal); any other is logged, and
  // no reference is followed through it.
  void AddVirtualRef(std::wstring_view name, std::wstring_view path, std::wstring_view base = {});

  // --- What may be read ---
  // Why `path` must not be read, or empty text when it may be: only regular files that lie,
  // after every link is resolved, inside the site root or a folder of a virtual directory are
  // read, and nothing while no root is set ("no source folder is set"). A reference that leaves
  // them (by "..", by a link, by a page of the project file) is refused, and so is a FIFO or a
  // device. A reference through a virtual directory must besides stay inside that directory's
  // folder (GetFilePath).
  std::wstring ReadRefusal(std::wstring_view path) const;

  bool OutputMethods() const { return output_methods_; }
  void SetOutputMethods(bool on) { output_methods_ = on; }
  bool IncludeSource() const { return include_source_; }
  void SetIncludeSource(bool on) { include_source_ = on; }
  bool OutputObjects() const { return output_objects_; }
  void SetOutputObjects(bool on) { output_objects_ = on; }
  // The most text one file may expand to with its includes (see the class comment), in MB
  // of text: 1,048,576 characters each.
  size_t ExpansionLimitMB() const { return expansion_limit_ >> 20; }
  void SetExpansionLimitMB(size_t mb) { expansion_limit_ = mb << 20; }
  // The files whose expansion reached the limit, each once, in the order it happened.
  const std::vector<std::wstring>& FilesOverExpansionLimit() const { return over_limit_; }

  // Given to includes before they are processed.
  void SetAttributeList(std::shared_ptr<Attributes> list) { attribute_list_ = std::move(list); }
  void SetMethods(std::shared_ptr<Methods> methods) { methods_ = std::move(methods); }
  // Given to every file this collection adds.
  void SetAnchorScan(AnchorScan scan) { anchor_scan_ = std::move(scan); }

  // --- Discovery ---

  // Reads the file at `path` and catalogues what it includes, recursively. With `file` the
  // file object receives RootPath (when it has none), RawText, ExpandedText, FilePath,
  // FileName and its include list, and tabs are expanded. An unreadable file stops there.
  void LoadIncludes(std::wstring_view path, File* file, std::wstring_view prefix);

  // `text` with each include directive replaced by the expanded text of its file (nothing
  // for one that does not resolve or includes the file itself); catalogues new includes and
  // script libraries and records every reference in `includes`.
  std::wstring ExpandIncludes(std::wstring_view text, std::wstring_view folder,
                              Attributes& includes, std::wstring_view prefix);

  // --- Loading ---

  // `text` of the page at `path` with each include directive replaced by the processed text
  // of its (catalogued) include, processing it first when needed; the includes' procedures,
  // found items, comments and client script are added to the page's. A missing include
  // gives one space.
  std::wstring FillFileIncludes(std::wstring_view text, std::wstring_view path,
                                Attributes& includes, std::wstring& comments, Procs* procs,
                                HTMLItems& found_items, bool parse_anchors, bool expand_procs,
                                bool output_methods, bool output_objects,
                                std::wstring& client_script);

  // --- Resolution ---

  // Reads the directive that `match` found in `text`. `mode` 1 raises CurrentInclude with
  // "Processing include file: ", 2 with "Recursing include file: ", 3 raises nothing.
  IncludeDetails GetIncludeDetails(std::wstring_view text, std::wstring_view folder,
                                   const RegExpMatch& match, int mode);

  // Reads the script element that `match` found in `text`. `mode` 1 raises CurrentInclude
  // with "Loading script library: ", 2 with "Recursing script library: ", 3 nothing.
  ScriptLibraryDetails GetScriptLibraryDetails(std::wstring_view text, std::wstring_view folder,
                                               const RegExpMatch& match, int mode);

  // Where `reference` (an include directive's or a script element's value, either
  // separator) of a file in `folder` leads, in a site rooted at `root`: the path that
  // IncludeCandidate builds for `kind`, found on disk by GetFilePath. Every reader of include
  // references resolves them here, so this is the one place that decides which files a
  // reference reaches. An empty reference leads nowhere.
  ResolvedInclude ResolveReference(IncludeKind kind, std::wstring_view reference,
                                   std::wstring_view folder, std::wstring_view root);
  // ResolveReference of an entry of `file`'s include list (`type` is its type text), from
  // the file's folder and its root (this catalogue's when the file has none).
  ResolvedInclude ResolveListedReference(const File& file, std::wstring_view reference,
                                         std::wstring_view type);

  // The file system step of ResolveReference: the file `candidate` names as it is on disk
  // (letter case resolved, ".." applied), or empty. When its folder does not exist, the
  // first segment of `reference` is looked up as a virtual directory; then `root` and
  // `prefix` receive the mapped folder and the name. A file that may not be read, or that
  // a reference through a virtual directory reaches outside the directory's folder once
  // every link is resolved, is logged with the reason and gives empty text. A file found is
  // remembered for the run (until the root or a virtual directory changes): every page names
  // the same includes, and finding them again on disk would cost each page the same calls.
  std::wstring GetFilePath(std::wstring_view candidate, std::wstring_view reference,
                           std::wstring& root, std::wstring& prefix);

  // The patterns that find include directives and script elements.
  static const wchar_t kIncludePattern[];
  static const wchar_t kScriptPattern[];

 private:
  // The steps of FillFileIncludes over the page `PageFill` describes.
  struct PageFill;
  // Gives a catalogued include the page's settings and processes it once.
  void PrepareInclude(File& include, const std::wstring& root, const std::wstring& prefix,
                      const PageFill& page);
  // Adds the include's found items, procedures, comments and client script to the page's;
  // with `skip_empty` (script libraries) only those it has. Once per include and page.
  void AddFindings(const File& include, PageFill& page, bool skip_empty);
  // `text` with each include directive replaced by its include's processed text.
  std::wstring FillIncludeDirectives(std::wstring_view text, const std::wstring& folder,
                                     PageFill& page);
  // `text` with the processed text of each catalogued script library in its element.
  std::wstring FillScriptLibraries(const std::wstring& text, const std::wstring& folder,
                                   PageFill& page);
  // A run of the text a file expands to: a run of the file's own text, or the expanded text
  // of one of its includes (held alive through the include while the pieces are read).
  struct ExpandedPiece {
    std::wstring_view text;
    std::shared_ptr<const File> include;
  };
  // ExpandIncludes' pieces of the expanded text, without joining them.
  std::vector<ExpandedPiece> ExpandPieces(std::wstring_view text, std::wstring_view folder,
                                          Attributes& includes, std::wstring_view prefix);
  // Where a script element starts in a text (a match of kScriptPattern).
  struct TextSpan {
    size_t first;
    size_t length;
  };
  static std::vector<TextSpan> ScriptElementsIn(std::wstring_view text);
  // The script elements of an include's expanded text, found once while the text stays.
  const std::vector<TextSpan>& ScriptElementsOf(const std::shared_ptr<const File>& include);
  // Catalogues one script library found while expanding.
  void CatalogueScriptLibrary(const ScriptLibraryDetails& lib, Attributes& includes,
                              std::wstring_view prefix);
  void RaiseCurrentInclude(const std::wstring& prefix, const std::wstring& name);
  // GetFilePath's search on disk, without what it remembers.
  std::wstring FindFilePath(std::wstring_view candidate, std::wstring_view reference,
                            std::wstring& root, std::wstring& prefix);
  // A declared virtual directory as reads see it.
  struct VirtualFolder {
    std::wstring real;     // the folder with every link resolved; empty when refused
    std::wstring refusal;  // why nothing is read through it; empty when it may be
  };
  // `path` when it may be read and, with `virtual_folder`, lies inside that folder once every
  // link is resolved; otherwise logs why the reference that led there is refused and gives
  // empty text.
  std::wstring Confined(std::wstring path, std::wstring_view reference,
                        const VirtualFolder* virtual_folder = nullptr) const;
  // True when `addition` characters more still fit into a text of `size` characters. When
  // not, logs that `reference` is left out of `file` (with `context` in front) and remembers
  // the file.
  bool FitsExpansionLimit(size_t size, size_t addition, std::wstring_view context,
                          std::wstring_view reference, const std::wstring& file);

  // The stored key for `key`: exactly that key, else the first of its letter-case variants;
  // nullptr when neither is stored.
  const std::wstring* StoredKey(std::wstring_view key) const;
  // Whether the stored key `stored` has a letter-case variant that sorts before it.
  bool IsLaterVariant(const std::wstring& stored) const;

  Collection files_{KeyComparison::kExact};
  // Folded key -> the stored keys that fold to it, in code point order.
  std::unordered_map<std::wstring, std::set<std::wstring>> variants_;
  FilesEvents* events_ = nullptr;
  FileEvents* file_events_ = nullptr;
  std::wstring root_path_;
  std::wstring current_file_;
  std::unique_ptr<Attributes> virtual_directories_;
  bool output_methods_ = false;
  bool include_source_ = false;
  bool output_objects_ = false;
  std::shared_ptr<Attributes> attribute_list_;
  std::shared_ptr<Methods> methods_;
  AnchorScan anchor_scan_;
  int depth_ = 0;
  // The folders files may be read from, with every link resolved: the site root's (empty
  // before a root is set) and the virtual directories' (by name).
  std::wstring real_root_;
  KeyedCollection<VirtualFolder> virtual_folders_;
  // What GetFilePath found, by its arguments (see FoundPathKey); only files found, whose
  // finding logged nothing.
  struct FoundPath {
    std::wstring path;
    std::wstring root;
    std::wstring prefix;
  };
  std::unordered_map<std::wstring, FoundPath> found_paths_;
  AttributesPool include_lists_;
  size_t expansion_limit_ = kDefaultExpansionLimitMB << 20;
  // What ScriptElementsOf found, by include, with the text it was found in.
  struct ScriptElements {
    std::weak_ptr<const File> file;
    const wchar_t* text = nullptr;
    size_t size = 0;
    std::vector<TextSpan> elements;
  };
  std::unordered_map<const File*, ScriptElements> script_elements_;
  std::vector<std::wstring> over_limit_;
  // The code page the page being discovered declares (0: none), for its includes.
  int page_code_page_ = 0;
};

}  // namespace quillet
