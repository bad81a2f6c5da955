// One source file the documentation covers — a page, an include or a script library — with
// its texts at each stage (as read, with its includes written in, while preprocessed, final),
// what was found in it and the options it is processed with.
//
// A page is loaded by Load: its includes are filled in from the project's catalogue (Files)
// and the ASP preprocessing and procedure passes run over the result. A catalogued include is
// processed by Process from the texts that discovery gave it. Unexpected errors are logged
// with "File::" + the member's name + "::" in front of the description and raised again, so
// that the generator ends the page; an unreadable file is no error and gives empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/file_events.h"
#include "engine/analysis/file_type.h"
#include "engine/analysis/text_block.h"
#include "engine/model/page_variables.h"

namespace quillet {

class Attributes;
class Files;
class HTMLItems;
class LinkDetails;
class Methods;
class PageObjects;
class Procs;
class File;

// The anchor scan of the element parsers over `masked_text` (a text of `file` with its ASP
// delimiters masked), with the file's variable descriptions, link methods, path and folder;
// the anchors found are added to `items`. The generator hands it to every file, so that the
// loader needs nothing of the element parsers.
using AnchorScan =
    std::function<void(const File& file, std::wstring_view masked_text, HTMLItems& items)>;

class File {
 public:
  File();
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Where the three events go; null (the default) means nobody listens.
  void SetEvents(FileEvents* events) { events_ = events; }

  // --- Identity ---
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key);
  const std::wstring& FilePath() const { return file_path_; }
  // Also sets FolderPath (the path through its last separator).
  void SetFilePath(std::wstring_view path);
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name);
  const std::wstring& FolderPath() const { return folder_path_; }
  // The site root that "virtual" references of this file resolve against.
  const std::wstring& RootPath() const { return root_path_; }
  void SetRootPath(std::wstring_view path) { root_path_ = path; }
  // The virtual directory through which the file was reached, or empty.
  const std::wstring& VirtualPrefix() const { return virtual_prefix_; }
  void SetVirtualPrefix(std::wstring_view prefix) { virtual_prefix_ = prefix; }
  int32_t GetFileType() const { return file_type_; }
  void SetFileType(int32_t type) { file_type_ = type; }
  // Script libraries: "Server" or "Client", and the script language as written.
  const std::wstring& RunAt() const { return run_at_; }
  void SetRunAt(std::wstring_view run_at) { run_at_ = run_at; }
  const std::wstring& ScriptLanguage() const { return script_language_; }
  void SetScriptLanguage(std::wstring_view language) { script_language_ = language; }
  // The language of the file's ASP blocks (eVBScript or eJScript): a page's is what its
  // directive declares (set by Load); an include takes the language of the page that has it
  // processed first, as IIS compiles an include as part of its page.
  // The code page the file was read in when it declares none of its own: its page's (0:
  // none). A second reading of the file (its listing) uses it too.
  int SourceCodePage() const { return source_code_page_; }
  void SetSourceCodePage(int code_page) { source_code_page_ = code_page; }
  int32_t ServerLanguage() const { return server_language_; }
  void SetServerLanguage(int32_t language) { server_language_ = language; }
  // Shown beside links to the file in the include cross-references; nothing fills it.
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view text) { description_ = text; }

  // The path shown in the include listing: FilePath below RootPath, without a leading
  // separator, behind "VirtualPrefix/" when the file was reached through a virtual
  // directory. A file outside its root shows its full path.
  std::wstring VirtualPath() const;

  // --- Texts ---
  const std::wstring& RawText() const { return raw_text_; }
  void SetRawText(std::wstring text) { raw_text_ = std::move(text); }
  const std::wstring& ExpandedText() const { return expanded_text_; }
  void SetExpandedText(std::wstring text) { expanded_text_ = std::move(text); }
  const std::wstring& WorkingText() const { return working_text_; }
  void SetWorkingText(std::wstring text) { working_text_ = std::move(text); }
  const std::wstring& ProcessedText() const { return processed_text_; }
  void SetProcessedText(std::wstring text) { processed_text_ = std::move(text); }
  const std::wstring& Comments() const { return comments_; }
  void SetComments(std::wstring text) { comments_ = std::move(text); }
  const std::wstring& ClientScript() const { return client_script_; }
  void SetClientScript(std::wstring text) { client_script_ = std::move(text); }

  // --- What was found ---
  // Include reference as written -> "Virtual include", "File include", or the library's
  // runat value + " script library". Never null. References that differ only in letter case
  // are kept apart: on the site's disk they may name two files.
  // Equal lists of the files a catalogue loads are one list (Files::ShareIncludeList): Load
  // copies a shared list before it adds to it.
  const std::shared_ptr<Attributes>& Includes() const { return includes_; }
  // A list of the file's own; `shared` tells that other files hold it too and it must not
  // change.
  void SetIncludes(std::shared_ptr<Attributes> includes, bool shared = false);
  // An empty include list, keyed as Includes() is.
  static std::shared_ptr<Attributes> NewIncludeList();
  // Procedures located in the text as read, and those extracted from the processed text
  // (with those of the includes added). Null until given.
  const std::shared_ptr<Procs>& LocatedProcs() const { return located_procs_; }
  void SetLocatedProcs(std::shared_ptr<Procs> procs) { located_procs_ = std::move(procs); }
  const std::shared_ptr<Procs>& ExtractedProcs() const { return extracted_procs_; }
  void SetExtractedProcs(std::shared_ptr<Procs> procs) { extracted_procs_ = std::move(procs); }
  // Anchors found in the file and its includes. Never null.
  const std::shared_ptr<HTMLItems>& GetHTMLItems() const { return html_items_; }
  void SetHTMLItems(std::shared_ptr<HTMLItems> items);
  // COM objects found in the file; null until the file is preprocessed with OutputObjects.
  // The request and state items the file's own code reads (an include's, for its topic);
  // null collections until the generator scans the file.
  const PageVariables& Variables() const { return variables_; }
  void SetVariables(PageVariables variables) { variables_ = std::move(variables); }
  const std::shared_ptr<PageObjects>& GetPageObjects() const { return page_objects_; }
  void SetPageObjects(std::shared_ptr<PageObjects> objects) { page_objects_ = std::move(objects); }
  // The pages and includes that include this file; created empty on first use.
  LinkDetails& IncludedInPages();
  LinkDetails& IncludedInIncludes();
  // Lets both lists go once the include's topic is written.
  void ReleaseUsers();

  // --- Given by the generator ---
  const std::shared_ptr<Methods>& GetMethods() const { return methods_; }
  void SetMethods(std::shared_ptr<Methods> methods) { methods_ = std::move(methods); }
  const std::shared_ptr<Attributes>& AttributeList() const { return attribute_list_; }
  void SetAttributeList(std::shared_ptr<Attributes> list) { attribute_list_ = std::move(list); }
  // Without one, no anchors are parsed.
  const AnchorScan& GetAnchorScan() const { return anchor_scan_; }
  void SetAnchorScan(AnchorScan scan) { anchor_scan_ = std::move(scan); }

  // --- State and options ---
  bool Loaded() const { return loaded_; }
  void SetLoaded(bool on) { loaded_ = on; }
  bool Processed() const { return processed_; }
  void SetProcessed(bool on) { processed_ = on; }
  bool ParseAnchors() const { return parse_anchors_; }
  void SetParseAnchors(bool on) { parse_anchors_ = on; }
  bool RecurseIncludes() const { return recurse_includes_; }
  void SetRecurseIncludes(bool on) { recurse_includes_ = on; }
  bool OutputMethods() const { return output_methods_; }
  void SetOutputMethods(bool on) { output_methods_ = on; }
  bool OutputObjects() const { return output_objects_; }
  void SetOutputObjects(bool on) { output_objects_ = on; }
  bool IncludeSource() const { return include_source_; }
  void SetIncludeSource(bool on) { include_source_ = on; }
  bool IncludeIncludes() const { return include_includes_; }
  void SetIncludeIncludes(bool on) { include_includes_ = on; }

  // The file's ASP preprocessor.
  ASPParser& Parser() { return parser_; }

  // --- Operations ---

  // Loads the page at `path`: reads it, fills in its includes from `project_files` (when
  // RecurseIncludes is set), adds the includes' anchors to `found_items` and preprocesses
  // the result into ProcessedText. An unreadable or empty file stops after reading, with
  // Loaded false.
  void Load(std::wstring_view path, Files& project_files, HTMLItems& found_items,
            bool expand_procs);

  // Preprocesses a catalogued include or library from the texts discovery gave it; then
  // expands its procedures (with `expand_procs`) and parses its anchors (with ParseAnchors).
  // A file without RawText only gets those last two steps.
  void Process(Files& project_files, bool expand_procs);

  // Writes the bodies of the extracted procedures that write HTML back at their calls in
  // ProcessedText; `remove` drops an expanded procedure from ExtractedProcs.
  void ExpandProcs(bool remove, bool parse_anchors);

  // Empties ProcessedText, ExpandedText and RawText and gives the file new, empty procedure
  // lists.
  void ClearContents();
  // Empties every text and the source texts of the file's procedures and gives their memory
  // back, once the listings are written; the same for the files of `own_files` when given.
  void Release(Files* own_files = nullptr);
  // Lets go of what only the page's own analysis and topic read: its found items, objects,
  // variable descriptions and procedures (those accessors give null afterwards). What places
  // the file and its include list stay.
  void ReleaseAnalysis();

 private:
  // The language of the file's body for the block model when it is a script library
  // (RunAt set): `library` tells whether it is one.
  int32_t LibraryLanguage(bool& library) const;
  // Steps 2 to 9 of the preprocessing over WorkingText; `announce_html_comments` adds the
  // status of the step that only the first-time loader announces.
  void Preprocess(Files& project_files, bool announce_html_comments);
  void Status(std::wstring_view text, int32_t step);

  FileEvents* events_ = nullptr;
  std::wstring key_;
  std::wstring file_path_;
  std::wstring file_name_;
  std::wstring folder_path_;
  std::wstring root_path_;
  std::wstring virtual_prefix_;
  int32_t file_type_ = ePageFile;
  std::wstring run_at_;
  std::wstring script_language_;
  int32_t server_language_ = eVBScript;
  int source_code_page_ = 0;
  std::wstring description_;
  std::wstring raw_text_;
  std::wstring expanded_text_;
  std::wstring working_text_;
  std::wstring processed_text_;
  std::wstring comments_;
  std::wstring client_script_;
  std::shared_ptr<Attributes> includes_;
  bool includes_shared_ = false;  // held by other files too: never added to
  std::shared_ptr<Procs> located_procs_;
  std::shared_ptr<Procs> extracted_procs_;
  std::shared_ptr<HTMLItems> html_items_;
  std::shared_ptr<PageObjects> page_objects_;
  PageVariables variables_;
  std::unique_ptr<LinkDetails> included_in_pages_;
  std::unique_ptr<LinkDetails> included_in_includes_;
  std::shared_ptr<Methods> methods_;
  std::shared_ptr<Attributes> attribute_list_;
  AnchorScan anchor_scan_;
  bool loaded_ = false;
  bool processed_ = false;
  bool parse_anchors_ = false;
  bool recurse_includes_ = false;
  bool output_methods_ = false;
  bool output_objects_ = false;
  bool include_source_ = false;
  bool include_includes_ = false;
  ASPParser parser_;
};

}  // namespace quillet
