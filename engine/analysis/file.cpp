/*
 * Holds one source file's text in stages: as read, with includes filled in, while preprocessed,
 * and with server procedures extracted. It also holds the file's comments, client script,
 * procedure lists, HTML items and page objects. Load resolves the path, reads the file, optionally
 * fills includes through the project's Files, then preprocesses. Process preprocesses text already
 * read, then expands procedures and parses anchors. Status reports progress in tenths and yields
 * to the host.
 */
#include "engine/analysis/file.h"

#include "engine/analysis/file_passes.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/page_language.h"
#include "engine/analysis/source_file_text.h"
#include "engine/analysis/text_blocks.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/model/html_items.h"
#include "engine/model/link_details.h"
#include "engine/model/page_objects.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace quillet {

// The include list, both procedure lists and the item set start non-null; ReleaseAnalysis is the
// only member here that nulls them.
File::File()
    : includes_(NewIncludeList()),
      located_procs_(NewProcs()),
      extracted_procs_(NewProcs()),
      html_items_(std::make_shared<HTMLItems>()) {}

File::~File() = default;

void File::SetKey(std::wstring_view key) {
  key_ = Trim(key);
}

void File::SetFilePath(std::wstring_view path) {
  file_path_ = path;
  // The folder keeps its trailing separator, so "C:\site\a.asp" gives "C:\site\", and a bare name
  // gives an empty folder.
  const size_t last = file_path_.find_last_of(L"/\\");
  folder_path_ = last == std::wstring::npos ? std::wstring() : file_path_.substr(0, last + 1);
}

void File::SetFileName(std::wstring_view name) {
  file_name_ = Trim(name);
}

void File::SetIncludes(std::shared_ptr<Attributes> includes, bool shared) {
  // A list counts as shared only when one is given. A null list becomes a fresh private one.
  includes_shared_ = shared && includes;
  includes_ = includes ? std::move(includes) : NewIncludeList();
}

std::shared_ptr<Attributes> File::NewIncludeList() {
  auto list = std::make_shared<Attributes>();
  list->SetCaseSensitive(true);
  return list;
}

void File::SetHTMLItems(std::shared_ptr<HTMLItems> items) {
  html_items_ = items ? std::move(items) : std::make_shared<HTMLItems>();
}

LinkDetails& File::IncludedInPages() {
  if (!included_in_pages_) included_in_pages_ = std::make_unique<LinkDetails>();
  return *included_in_pages_;
}

LinkDetails& File::IncludedInIncludes() {
  if (!included_in_includes_) included_in_includes_ = std::make_unique<LinkDetails>();
  return *included_in_includes_;
}

void File::ReleaseUsers() {
  included_in_pages_.reset();
  included_in_includes_.reset();
}

std::wstring File::VirtualPath() const {
  // A file reached outside its root (through "..") shows its full path: nothing shorter
  // names it truly.
  std::wstring path = file_path_;
  // The root comparison ignores case. With root "C:\site", the file "C:\site\sub\a.asp" becomes
  // "sub\a.asp" once leading separators are dropped, then takes any prefix in front.
  if (!root_path_.empty() && StartsWith(file_path_, root_path_, Case::kInsensitive)) {
    path = file_path_.substr(root_path_.size());
  }
  while (!path.empty() && (path.front() == L'\\' || path.front() == L'/'))
    path.erase(0, 1);
  if (virtual_prefix_.empty()) return path;
  return virtual_prefix_ + std::wstring(1, kPathSeparator) + NormalizePath(path);
}

void File::Status(std::wstring_view text, int32_t step) {
  if (events_ != nullptr) {
    events_->CurrentStatus(std::wstring(text));
    // Progress is reported in tenths, and the host gets its turn even with no events sink.
    events_->FilePercentage(step, 10);
  }
  YieldToHost();
}

int32_t File::LibraryLanguage(bool& library) const {
  // Only a file with a run-at value counts as a library. The language is compared in lowercase, so
  // "JavaScript1.2" gives eJScript; an unknown language is logged.
  library = !run_at_.empty();
  if (!library) return eNoLanguage;
  const std::wstring language = LCase(script_language_);
  if (language == L"vbscript") return eVBScript;
  if (language == L"jscript" || StartsWith(language, L"javascript")) return eJScript;
  const bool server = SameText(run_at_, L"server");
  WriteLog(L"Unknown script language [" + script_language_ + L"] for " +
           (server ? L"server library [" : L"client library [") + file_path_ + L"].");
  return eNoLanguage;
}

void File::Preprocess(Files& project_files, bool announce_html_comments) {
  bool library = false;
  const int32_t language = LibraryLanguage(library);

  bool converted = false;
  // Preprocessing starts from expanded_text_, not raw_text_. Each later step replaces
  // working_text_ with its result.
  working_text_ = ConvertRunAtServer(parser_, expanded_text_, project_files, converted);

  Status(L"Extracting comments ...", 2);
  // The text with its includes gives the comments and the working text; the blocks hold the
  // text while they are separated.
  {
    TextBlocks blocks;
    std::wstring code;
    blocks.SetServerScriptLanguage(server_language_);
    blocks.SectionByType(working_text_, library, language, true);
    // Swapping with an empty string frees the buffer, which clear() need not do, so only the
    // blocks hold the text meanwhile.
    std::wstring().swap(working_text_);
    blocks.TakeComments(comments_, code);
    working_text_ = std::move(code);
  }

  Status(L"Preparing ASP With blocks ...", 3);
  working_text_ = parser_.PrepareWithBlocks(working_text_);
  Status(L"Expanding Response.Write ...", 4);
  working_text_ = parser_.ExpandResponseWrites(working_text_);
  Status(L"Preparing client side With blocks ...", 5);
  working_text_ = parser_.PrepareWithBlocks(working_text_);

  Status(L"Locating method signatures...", 6);
  // Signatures are looked for in the text as read, before includes or preprocessing changed it.
  if (output_methods_) LocateProcsPass(parser_, raw_text_, run_at_, located_procs_.get());
  if (output_objects_) {
    if (!page_objects_) page_objects_ = std::make_shared<PageObjects>();
    // The text as read gives the code that COM objects are looked for in.
    std::wstring raw_comments;
    std::wstring raw_code;
    {
      TextBlocks blocks;
      blocks.SetServerScriptLanguage(server_language_);
      blocks.SectionByType(raw_text_, library, language, true);
      blocks.TakeComments(raw_comments, raw_code);
    }
    raw_code = RemoveASPTokenGroupOut(raw_code);
    FindObjectsPass(file_path_, run_at_, raw_code, RemoveASPTokenGroupOut(raw_text_),
                    *page_objects_);
  }

  Status(L"Extracting client side script ...", 7);
  std::wstring client;
  working_text_ = parser_.ExtractClientScript(working_text_, client);
  client_script_ += client;

  // Only Load announces this step; Process passes false.
  if (announce_html_comments) Status(L"Extracting HTML comments ...", 8);

  Status(L"Extracting server procedures ...", 9);
  processed_text_ = ExtractProcsPass(parser_, working_text_, extracted_procs_.get());
  processed_ = true;
}

void File::Load(std::wstring_view path, Files& project_files, HTMLItems& found_items,
                bool expand_procs) {
  WithErrorContext(L"File::Load::", [&] {
    std::wstring full = CollapseDots(NormalizePath(path));
    if (auto on_disk = ResolvePath(full)) full = *on_disk;
    SetFilePath(full);
    // The derived texts of an earlier load are cleared; raw_text_ is only replaced by the read
    // below.
    comments_.clear();
    working_text_.clear();
    processed_text_.clear();
    expanded_text_.clear();
    client_script_.clear();
    parser_.SetSourceFile(file_path_);
    parser_.SetRootPath(root_path_);
    YieldToHost();

    if (const std::wstring refusal = project_files.ReadRefusal(file_path_);
        !refusal.empty() && FileExists(file_path_)) {
      WriteLog(L"Load: File [" + file_path_ + L"] is not read: " + refusal + L".");
      return;
    }
    raw_text_ = GetFileText(file_path_, true);
    // An empty read ends the load before loaded_ is set and before any preprocessing.
    if (raw_text_.empty()) return;
    loaded_ = true;
    server_language_ = DeclaredServerLanguage(raw_text_);

    if (recurse_includes_) {
      if (events_ != nullptr) events_->CurrentStatus(L"Recursing includes ...");
      // The list the file had goes on, in a copy when other files hold it too.
      std::shared_ptr<Attributes> includes = includes_shared_ ? includes_->Copy() : includes_;
      expanded_text_ = project_files.FillFileIncludes(
          CleanSpaceSequence(raw_text_), file_path_, *includes, comments_, extracted_procs_.get(),
          found_items, parse_anchors_, expand_procs, output_methods_, output_objects_,
          client_script_);
      // The filled list is registered with the project and kept as shared, so the next Load copies
      // it before changing it.
      SetIncludes(project_files.ShareIncludeList(std::move(includes)), true);
    } else {
      expanded_text_ = CleanSpaceSequence(raw_text_);
    }
    if (events_ != nullptr) events_->FilePercentage(1, 10);
    Preprocess(project_files, true);
  });
}

void File::Process(Files& project_files, bool expand_procs) {
  WithErrorContext(L"File::Process::", [&] {
    // Preprocessing reruns only on text already read; procedure expansion and anchor parsing
    // happen either way.
    if (!raw_text_.empty()) {
      loaded_ = true;
      parser_.SetSourceFile(file_path_);
      parser_.SetRootPath(root_path_);
      if (events_ != nullptr) events_->FilePercentage(1, 10);
      Preprocess(project_files, false);
    }
    if (expand_procs) ExpandProcs(true, parse_anchors_);
    if (parse_anchors_) {
      // Anchors go into a new item set that replaces html_items_. A set given through SetHTMLItems
      // is left as it was for its other holders.
      auto items = std::make_shared<HTMLItems>(kAnchorsKind);
      ParseAnchorsPass(*this, RemoveASPTokenGroupOut(processed_text_), *items);
      html_items_ = std::move(items);
      // Masking comes after the parse, which read the unmasked text.
      processed_text_ = MaskAnchors(processed_text_);
    }
  });
}

void File::ExpandProcs(bool remove, bool parse_anchors) {
  // The expansion logs its errors with this member's context itself.
  ExpandProcsPass(*this, remove, parse_anchors);
}

// Comments, working text and client script stay, and the procedure lists are replaced with fresh
// ones rather than released.
void File::ClearContents() {
  processed_text_.clear();
  expanded_text_.clear();
  raw_text_.clear();
  located_procs_ = NewProcs();
  extracted_procs_ = NewProcs();
}

void File::Release(Files* own_files) {
  for (std::wstring* text : {&raw_text_, &expanded_text_, &working_text_, &processed_text_,
                             &comments_, &client_script_}) {
    std::wstring().swap(*text);
  }
  ReleaseProcsPass(located_procs_.get());
  ReleaseProcsPass(extracted_procs_.get());
  // Each other file of the given set is released too, skipping this one, whose texts were freed
  // above.
  if (own_files != nullptr) {
    for (const auto& entry : *own_files) {
      if (entry.item.get() != this) entry.item->Release();
    }
  }
}

// Unlike ClearContents, this leaves the analysis results null and keeps the texts.
void File::ReleaseAnalysis() {
  located_procs_.reset();
  extracted_procs_.reset();
  html_items_.reset();
  page_objects_.reset();
  attribute_list_.reset();
}

}  // namespace quillet
