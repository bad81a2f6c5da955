// HTMLGenerator: the topics written after all files are analysed — every page topic with its
// calling pages, one topic per include with its cross-references, the summary topic of every
// table-of-contents section and the overview topic with the support files it needs.
#include <cmath>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/procs.h"
#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/frame/html_generator.h"
#include "engine/frame/xml_helper.h"
#include "engine/model/client_navigation.h"
#include "engine/model/html_item.h"
#include "engine/model/html_items.h"
#include "engine/model/link_details.h"
#include "engine/output/file_fragments.h"
#include "engine/output/page_menu.h"
#include "engine/output/toc_filing.h"
#include "engine/output/toc_section_index.h"
#include "engine/output/topic_sink.h"
#include "engine/output/web_pages.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kCrLf = L"\r\n";
constexpr std::wstring_view kSep = kSectionLevelSeparator;
constexpr std::wstring_view kInternalExceptionTitle = L"Quillet Internal Exception";
constexpr std::wstring_view kSupportDetails =
    L"Please send the details below by e-mail to Morvane technical support "
    L"(support@morvane.example), so that the problem can be corrected.";

constexpr std::wstring_view kIncludedInPagesHead =
    L"<p  class='clsSectionHeader'>Included in the following pages:</p><blockquote> <TABLE "
    L"border=\"0\" cellpadding=\"5\" cellspacing='0' cols=\"2\"  width=\"587\"> <TR "
    L"VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>URL</TD> <TD width=\"73%\" "
    L"class='clsTableHeader'>Description </TD> </TR>";
constexpr std::wstring_view kIncludedInIncludesHead =
    L"<p  class='clsSectionHeader'>Included in the following includes:</p><blockquote> <TABLE "
    L"border=\"0\" cellpadding=\"5\" cellspacing='0' cols=\"2\" width=\"587\"> <TR "
    L"VALIGN=\"top\"><TD width=\"27%\" class='clsTableHeader'>URL</TD> <TD width=\"73%\" "
    L"class='clsTableHeader'>Description </TD> </TR>";
constexpr std::wstring_view kTableEnd = L"</table></blockquote>";

// The placeholders of the page template that an include topic has nothing for.
constexpr std::wstring_view kPagePlaceholders[] = {
    L"##TemplateSessionVariables", L"##TemplateRequestCookies",   L"##TemplateRequestForm",
    L"##TemplateRequestQuery",     L"##TemplateRequestVariables", L"##TemplateApplicationVariables",
    L"##TemplateAnchors",          L"##TemplateImageMaps",        L"##TemplateHTMLForms",
    L"##TemplateRedirects",        L"##TemplateFrames",           L"##TemplateClientNavigation",
    L"##TemplateStoredProcedures"};

void ReplaceCi(std::wstring& text, std::wstring_view find, std::wstring_view with) {
  ReplaceAll(text, find, with, Case::kInsensitive);
}

// The nearest whole percentage of `done` out of `total`, halves to even.
int32_t ItemPercent(size_t done, size_t total) {
  return static_cast<int32_t>(
      std::nearbyint(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
}

// The summary topic of a section: {key}_at.html, named as every link to it names it.
std::wstring SummaryTopicName(std::wstring_view key) {
  return TopicFileName(Trim(key) + L"_at");
}

// The folder key of an include from its include key: "inc\db.asp" gives "__inc",
// "a/b/c.inc" gives "__a__b"; a key without a folder gives "".
std::wstring IncludeFolderKey(std::wstring_view include_key) {
  if (include_key.find_first_of(L"!/\\") == std::wstring_view::npos) return {};
  std::wstring key = L"__";
  for (wchar_t c : include_key) {
    if (c == L'!' || c == L'/' || c == L'\\') {
      key += kSep;
    } else {
      key += c;
    }
  }
  if (EndsWith(key, kSep)) key.resize(key.size() - kSep.size());
  const size_t last = InStrRev(key, kSep);
  if (last > 2) key.resize(last - 1);
  return key;
}

// The table-of-contents section and header kind of an include by its file type.
std::wstring_view IncludeSection(int32_t file_type) {
  switch (file_type) {
    case eVirtualInclude:
    case eFileInclude:
      return L"Includes";
    case eServerScriptLibrary:
      return L"Server script libraries";
    case eClientScriptLibrary:
      return L"Client script libraries";
    default:
      return {};
  }
}

std::wstring_view IncludeHeaderKind(int32_t file_type) {
  switch (file_type) {
    case eVirtualInclude:
      return L"Virtual includes";
    case eFileInclude:
      return L"File includes";
    case eServerScriptLibrary:
      return L"Server script libraries";
    case eClientScriptLibrary:
      return L"Client script libraries";
    default:
      return L"Includes";
  }
}

void AppendLinkRows(std::wstring& html, const LinkDetails& links, std::wstring_view before_nbsp) {
  for (const auto& entry : links) {
    html += L"<TR VALIGN=\"top\"> <TD width=\"27%\" class='clsTableBorder'>";
    html += entry.item->LinkHTML();
    html += L"</TD> <TD width=\"73%\" class='clsTableBorder'>";
    html += entry.item->Description();
    html += before_nbsp;
    html += L"&nbsp;</TD> </TR>";
  }
}

// The catalogued include that an entry of `file`'s include list leads to, resolved as the
// catalogue resolved it.
File* ResolveInclude(Files& files, const File& file, const std::wstring& reference,
                     const std::wstring& type) {
  const std::wstring path = files.ResolveListedReference(file, reference, type).path;
  if (path.empty()) return nullptr;
  File* target = files.Find(path);
  return target != nullptr && !target->Key().empty() ? target : nullptr;
}

// The folder part of a page name: through its last "!", or "" when that is missing or first.
std::wstring PageFolderPart(const std::wstring& name) {
  const size_t last = InStrRev(name, L"!");
  return last < 2 ? std::wstring() : Left(name, last);
}

// Gives an item what its link resolution needs and returns the key of the project page it
// leads to, in lower case ("" for none).
std::wstring LinkedPage(HTMLItem& item, const std::wstring& folder,
                        const std::shared_ptr<const Attributes>& known_pages) {
  item.SetKnownPages(known_pages);
  item.SetBasePath(folder);
  return LCase(item.LinkedPageKey());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared state and helpers

std::shared_ptr<const Attributes> HTMLGenerator::KnownPages() {
  // The pages live as long as the generator; the link targets only borrow them.
  return std::shared_ptr<const Attributes>(std::shared_ptr<void>(), &ProjectFiles());
}

std::wstring HTMLGenerator::SupportFileSource(const std::wstring& name,
                                              std::wstring_view install_name) const {
  const std::wstring own = BuildPath(options_.SourcePath, name);
  if (!options_.SourcePath.empty() && FileExists(own)) return own;
  const std::wstring installed = InstallFolder() + std::wstring(install_name);
  if (FileExists(installed)) return installed;
  return {};
}

void HTMLGenerator::WriteTopic(const std::wstring& path, std::wstring_view text) {
  // Topic names come from the site's file and variable names; whatever they hold, nothing
  // is written outside the output folder.
  TopicSink sink(options_.DestinationPath,
                 [this](std::wstring_view written) { AddTempFile(written); });
  sink.CheckInside(path);
  const std::wstring target = CollapseDots(path);
  const std::wstring folder = GetParentFolderName(target);
  if (!folder.empty() && !FolderExists(folder)) CreateFolders(folder);
  sink.Write(target, text);
}

void HTMLGenerator::ReportItemErrors(std::wstring_view context, std::wstring_view kind_plural) {
  if (page_errors_.Count() == 0) return;
  std::wstring text = L"Quillet encountered an errors writing output for one or more ";
  text += kind_plural;
  text += L".";
  text += kCrLf;
  text += kCrLf;
  text += L"The following ";
  text += kind_plural;
  text += L" were affected:";
  // Each with what went wrong, such as the file that could not be written and why.
  for (const auto& entry : page_errors_) {
    text += kCrLf;
    text += entry.item->Key();
    text += L": ";
    text += entry.item->Value();
  }
  LogError(0, context, text);
  if (options_.SilentMode) throw EngineError(kEngineErrorNumber, std::wstring(context), text);
  Events().MessageBox(text, kMbIconStop, std::wstring(kInternalExceptionTitle));
}

void HTMLGenerator::ReportWriterFailure(std::wstring_view context, std::wstring_view item_label,
                                        const std::wstring& item, std::wstring_view kind_plural) {
  const EngineError e = CurrentError();
  LogError(
      e.Number(), context,
      std::wstring(context) + e.Description() + L"::" + std::wstring(item_label) + L": " + item);
  std::wstring message =
      L"Quillet encountered an error writing output for the page [" + item + L"].";
  message += kCrLf;
  message += kCrLf;
  message += kSupportDetails;
  message += kCrLf;
  message += kCrLf;
  message += e.Description();
  message += kCrLf;
  message += kCrLf;
  message += L"No further ";
  message += kind_plural;
  message += L" will be written out.";
  // The progress display belongs to the loop that ends here.
  Events().ShowFileProgress(false);
  if (options_.SilentMode) throw EngineError(e.Number(), std::wstring(context), message);
  Events().MessageBox(message, kMbIconStop, std::wstring(kInternalExceptionTitle));
}

// ---------------------------------------------------------------------------------------
// Pages

WebPages& HTMLGenerator::GetWebPages() {
  if (!web_pages_) web_pages_ = std::make_shared<WebPages>();
  return *web_pages_;
}

void HTMLGenerator::LoadSQLIndex() {
  ReleaseXMLDOM();
  LoadXMLFile(options_.SQLXMLLocation);
  sql_index_.RemoveAll();
  sql_index_.SetCaseSensitive(options_.SQLCaseSenstive);
  GetAttributeValueList(L"SQLDocumentation/Index/Objects/Entry", L"@name", L"@IndexKey",
                        sql_index_);
}

void HTMLGenerator::LinkCallingPages() {
  WebPages& pages = GetWebPages();
  const std::shared_ptr<const Attributes> known_pages = KnownPages();
  for (const auto& entry : pages) {
    const WebPage& page = *entry.item;
    const std::wstring folder = PageFolderPart(page.Name());
    const std::wstring slash_name = Replace(page.Name(), L"!", L"/");
    const std::wstring index_key = HexName(page.Name());
    auto link_to = [&](const std::wstring& key) {
      if (key.empty()) return;
      if (WebPage* target = pages.Find(key)) {
        target->CallingPages()->Add(slash_name, page.Description(), index_key);
      }
    };
    InlineHTMLParser& parser = *page.HTMLParser();
    for (HTMLItems* items : {&parser.Anchors(), &parser.Forms(), &parser.Frames()}) {
      for (const auto& item : *items) {
        link_to(LinkedPage(*item.item, folder, known_pages));
        YieldToHost();
      }
    }
    for (const auto& map : parser.ImageMaps()) {
      if (!map.item->HasSubItems()) continue;
      for (const auto& area : map.item->SubItems()) {
        link_to(LinkedPage(*area.item, folder, known_pages));
        YieldToHost();
      }
    }
    for (const auto& item : parser.Redirects()) {
      link_to(LinkedPage(*item.item, folder, known_pages));
      YieldToHost();
    }
    if (page.ClientScript()) {
      ClientNavigation& navigation = *page.ClientScript();
      navigation.SetBasePath(folder);
      navigation.SetKnownPages(known_pages);
      for (const std::wstring& key : navigation.LinkedPageKeys()) {
        link_to(LCase(key));
        YieldToHost();
      }
    }
  }
}

PageWriterContext HTMLGenerator::PageWriterSettings() {
  PageWriterContext context;
  context.PageTemplate = Template(L"template.nhtml");
  context.GuessHyperLinks = options_.GuessHyperLinks;
  context.KnownPages = KnownPages();
  context.SQLProjectName = options_.SQLProjectName;
  context.SQLCaseSenstive = options_.SQLCaseSenstive;
  context.SQLViaLedgerist = options_.SQLViaLedgerist;
  context.SQLIndex = &sql_index_;
  context.CopyrightText = options_.CopyrightText;
  context.AddTempFile = [this](const std::wstring& path) { AddTempFile(path); };
  index_entries_.SetTrimString(false);
  context.AddIndexEntry = [this](const std::wstring& key, const std::wstring& value) {
    index_entries_.Add(key, value);
  };
  context.ProjectFiles = &ProjectIncludes();
  context.OutputMethods = options_.OutputMethods;
  context.OutputObjects = options_.OutputObjects;
  context.RenderObjectUsage = object_usage_;
  context.PageData = &page_data_;
  context.PageSections = &page_sections_;
  context.ClassicOutput = options_.ClassicOutput;
  context.StyleSheetName = options_.StyleSheetName;
  context.ProjectName = options_.ProjectName;
  context.ProjectPageHeader = options_.ProjectPageHeader;
  return context;
}

void HTMLGenerator::WriteOutput() {
  constexpr std::wstring_view kContext = L"HTMLGenerator::WriteOutput::";
  std::wstring slash_name;
  try {
    if (options_.SQLEnabled && options_.SQLViaLedgerist) LoadSQLIndex();
    LinkCallingPages();

    Events().FilePercentage(0);
    Events().ShowFileProgress(true);
    page_errors_.RemoveAll();
    page_errors_.SetTrimString(false);

    const PageWriterContext context = PageWriterSettings();
    WebPages& pages = GetWebPages();
    const size_t count = pages.Count();
    size_t i = 0;
    for (const auto& entry : pages) {
      WebPage& page = *entry.item;
      slash_name = Replace(page.Name(), L"!", L"/");
      Events().FilePercentage(ItemPercent(i++, count));
      Events().CurrentStep(L"Writing output for: " + slash_name);
      YieldToHost();
      // A page made without an output folder would otherwise be written to the current one.
      if (page.OutputPath().empty()) page.SetOutputPath(options_.DestinationPath);
      try {
        page.WriteHTML(context);
      } catch (...) {
        page_errors_.Add(slash_name, CurrentError().Description());
      }
    }
  } catch (...) {
    ReportWriterFailure(kContext, L"Page", slash_name, L"pages");
    return;
  }
  Events().ShowFileProgress(false);
  ReportItemErrors(kContext, L"pages");
}

// ---------------------------------------------------------------------------------------
// Includes

void HTMLGenerator::LinkIncludesToPages() {
  Files& files = ProjectIncludes();
  for (const auto& entry : GetWebPages()) {
    const WebPage& page = *entry.item;
    const File& page_file = *page.PageFile();
    for (const auto& include : *page_file.Includes()) {
      File* target = ResolveInclude(files, page_file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      target->IncludedInPages().Add(Replace(page.Name(), L"!", L"/"), page.Description(),
                                    HexName(page.Name()));
    }
    YieldToHost();
  }
}

void HTMLGenerator::LinkIncludesToIncludes() {
  Files& files = ProjectIncludes();
  for (const auto& entry : files) {
    File& file = *entry.item;
    for (const auto& include : *file.Includes()) {
      File* target = ResolveInclude(files, file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      target->IncludedInIncludes().Add(
          file.VirtualPath(), file.Description(),
          HexName(IncludeLink(Trim(file.FilePath()), files.RootPath())));
    }
    YieldToHost();
  }
}

void HTMLGenerator::WriteIncludes() {
  constexpr std::wstring_view kContext = L"HTMLGenerator::WriteIncludes::";
  std::wstring name;
  try {
    Files& files = ProjectIncludes();
    LinkIncludesToPages();
    LinkIncludesToIncludes();

    Events().FilePercentage(0);
    Events().ShowFileProgress(true);
    page_errors_.RemoveAll();
    page_errors_.SetTrimString(false);

    const size_t count = files.Count();
    size_t i = 0;
    for (const auto& entry : files) {
      File& file = *entry.item;
      const size_t place = i++;
      name = Replace(file.FileName(), L"!", L"/");
      ReplaceAll(name, L"\r", L"");
      ReplaceAll(name, L"\n", L"");
      if (name.empty()) {
        WriteLog(L"Found blank include file name.  No output will be written.  Key is [" +
                 file.Key() + L"].  File is referenced in " +
                 ToText(static_cast<long long>(file.IncludedInIncludes().Count())) +
                 L" includes and " +
                 ToText(static_cast<long long>(file.IncludedInPages().Count())) + L" pages.");
        continue;
      }
      Events().FilePercentage(ItemPercent(place, count));
      Events().CurrentStep(L"Writing output for: " + name);
      YieldToHost();
      if (!file.Processed()) {
        Events().CurrentStep(L"Resolving file details for: " + name);
        WriteLog(L"Resolving file details for silent file: '" + file.FileName() + L"'",
                 kLogProgress);
        file.Process(files, options_.ExpandProcs);
      }
      try {
        WriteIncludeSummary(file.VirtualPath(), file);
      } catch (...) {
        page_errors_.Add(name, CurrentError().Description());
      }
      if (options_.IncludeSource) {
        try {
          WriteFileListing(ListingSettings(), file, files,
                           IncludeLink(file.FilePath(), files.RootPath()), file.VirtualPath());
        } catch (...) {
          page_errors_.Add(name + L"- Source code", CurrentError().Description());
        }
      }
    }
  } catch (...) {
    ReportWriterFailure(kContext, L"Include", name, L"includes");
    return;
  }
  Events().ShowFileProgress(false);
  ReportItemErrors(kContext, L"includes");
  Events().ShowFileProgress(false);
}

void HTMLGenerator::WriteIncludeSummary(const std::wstring& include_key, File& file) {
  WithErrorContext(L"HTMLGenerator::WriteIncludeSummary::", [&] {
    if (include_key.empty()) return;
    const std::wstring link = IncludeLink(Trim(file.FilePath()), ProjectIncludes().RootPath());
    const std::wstring topic = BuildPath(options_.DestinationPath, TopicFileName(link));
    const std::wstring folder_key = IncludeFolderKey(include_key);
    const int32_t type = file.GetFileType();
    if (const std::wstring_view section = IncludeSection(type); !section.empty()) {
      AddItemToTOC(page_data_, page_sections_, section, folder_key, file.FileName(), topic, type,
                   file.Key(), 0);
    }

    std::wstring text = Template(L"template.nhtml");
    if (file.LocatedProcs()) {
      file.LocatedProcs()->SetFileName(file.FileName());
      file.LocatedProcs()->AddHelp();
    }
    for (std::wstring_view placeholder : kPagePlaceholders)
      ReplaceCi(text, placeholder, L"");

    std::wstring used_by;
    if (file.IncludedInPages().Count() > 0) {
      used_by += kIncludedInPagesHead;
      AppendLinkRows(used_by, file.IncludedInPages(), L" ");
      used_by += kTableEnd;
    }
    if (file.IncludedInIncludes().Count() > 0) {
      used_by += kIncludedInIncludesHead;
      AppendLinkRows(used_by, file.IncludedInIncludes(), L"");
      used_by += kTableEnd;
    }
    ReplaceCi(text, L"##TemplateCallingPages", used_by);

    file.SetIncludeIncludes(options_.IncludeIncludes);
    ReplaceCi(text, L"##TemplateIncludeFiles", IncludeFileHTML(file, &ProjectIncludes()));
    ReplaceCi(text, L"##TemplateMethods",
              options_.OutputMethods ? ProcHTML(file, link + L"_src.html") : L"");
    std::wstring objects_html;
    if (options_.OutputObjects) {
      Attributes objects;
      objects_html = PageObjectHTML(file, objects, object_usage_);
      AddAttributesToTOC(options_.DestinationPath, page_data_, page_sections_, objects,
                         L"ActiveX (COM) Usage", folder_key, file.FileName(), topic,
                         kPageObjectType, file.Key(), 0);
    }
    ReplaceCi(text, L"##TemplateObjects", objects_html);

    // Every file has been processed by now, so the engine's current file description is
    // empty.
    ReplaceCi(text, L"##TemplateDesc", L"");
    ReplaceCi(text, L"##spTemplate", include_key);
    ReplaceCi(text, L"##TemplateCopy", options_.CopyrightText);
    ReplaceCi(text, L"##TemplateAccess", L"");
    GenerateMenu(text, include_key, L"", L"", L"", link, options_.ClassicOutput,
                 options_.IncludeSource);
    ReplaceCi(text, L"##StyleSheet", options_.StyleSheetName);
    ReplaceCi(text, L"##TemplateHeader",
              BuildPageHeader(options_.ProjectPageHeader, IncludeHeaderKind(type),
                              options_.ClassicOutput, options_.ProjectName));
    text = UnmaskScriptEscapes(text);

    WriteTopic(topic, text);
    WriteTopic(BuildPath(options_.DestinationPath, TopicFileName(L"!" + link)), text);
  });
}

// ---------------------------------------------------------------------------------------
// Summary topics

bool HTMLGenerator::IsDataPresentInGroupSection(const TOCSectionIndex& index,
                                                std::wstring_view key) {
  return WithErrorContext(L"HTMLGenerator::IsDataPresentInGroupSection::",
                          [&] { return index.HasData(key); });
}

std::wstring HTMLGenerator::GetATTOCListing(const TOCSectionIndex& index, std::wstring_view key) {
  return WithErrorContext(L"HTMLGenerator::GetATTOCListing::", [&] {
    const std::wstring head = std::wstring(key) + std::wstring(kSep);
    // First level below `key` -> the section that stands for it, in order of discovery.
    KeyedCollection<std::wstring> folders;
    std::vector<std::pair<std::wstring, std::wstring>> listed;
    for (const std::wstring& section_key : index.Below(key)) {
      if (!IsDataPresentInGroupSection(index, section_key)) continue;
      const std::wstring rest = section_key.substr(head.size());
      const size_t cut = rest.find(kSep);
      const std::wstring folder = cut == std::wstring::npos ? rest : rest.substr(0, cut);
      if (folders.Exists(folder)) continue;
      folders.Add(folder, std::make_shared<std::wstring>(section_key));
      listed.emplace_back(folder, section_key);
    }
    std::wstring listing;
    for (const auto& [folder, section_key] : listed) {
      listing += L"<a class='clsSectionLink' href=\"";
      listing += EscapeMarkup(SummaryTopicName(section_key));
      listing += L"\">";
      listing += EscapeMarkup(folder);
      listing += L"</a><br>";
    }
    return listing;
  });
}

void HTMLGenerator::WriteAppliesToSectionHeader(const TOCSection& section, const TOCDataGroup& data,
                                                std::wstring_view suffix,
                                                const TOCSectionIndex& index) {
  WithErrorContext(L"HTMLGenerator::WriteAppliesToSectionHeader::", [&] {
    const std::wstring key = Trim(section.Key);
    const std::wstring listing = GetATTOCListing(index, key);
    const std::wstring topic =
        BuildPath(options_.DestinationPath, SummaryTopicName(key + std::wstring(suffix)));
    if (!IsPathInside(topic, options_.DestinationPath)) {
      // A configured section key may lead anywhere; its topic is simply not written.
      WriteLog(L"The summary topic [" + topic +
               L"] would lie outside the output folder and is not written.");
      return;
    }
    const size_t last = InStrRev(key, kSep);
    const std::wstring short_name = last > 0 ? key.substr(last - 1 + kSep.size()) : key;

    std::wstring text = Template(L"template_at.nhtml");
    // The title placeholder of the overview topic gets the same title here; left alone, the
    // replacement below would turn it into the title followed by "Title".
    const std::wstring title = options_.ProjectName + L" - " + short_name;
    ReplaceCi(text, L"##spTemplateTitle", title);
    ReplaceCi(text, L"##spTemplate", title);
    ReplaceCi(text, L"##divOutputType",
              options_.ClassicOutput ? L"<div id=\"divClassic\"></div>" : L"");

    std::wstring links;
    if (section.ShowLinks) {
      if (!listing.empty()) {
        links += L"<p class='clsSectionHeader'>";
        links += section.FolderName.empty() ? std::wstring(L"Folders") : section.FolderName;
        links += L"</p><blockquote>";
        links += listing;
        links += L"</blockquote>";
      }
      std::wstring entries;
      if (const TOCData* list = data.Find(key)) {
        entries = list->ATString(section.DataSorted, section.LeadFixedContent);
      }
      if (!entries.empty()) {
        links += L"<p class='clsSectionHeader'>";
        links += section.DataName.empty() ? std::wstring(L"Pages") : section.DataName;
        links += L"</p><blockquote>";
        links += entries;
        links += L"</blockquote>";
      }
    }
    ReplaceCi(text, L"##TemplateLinks", links);
    ReplaceCi(text, L"##TopMenu", L"");
    ReplaceCi(text, L"##TemplateDesc", section.Value);
    ReplaceCi(text, L"##TemplateCopy", options_.CopyrightText);
    ReplaceCi(text, L"##TemplateHeader",
              BuildPageHeader(options_.ProjectPageHeader, short_name, options_.ClassicOutput,
                              options_.ProjectName));
    ReplaceCi(text, L"##StyleSheet", options_.StyleSheetName);
    WriteTopic(topic, text);
  });
}

void HTMLGenerator::WriteAppliesToSection(const TOCSections& sections, const TOCDataGroup& data,
                                          std::wstring_view suffix) {
  WithErrorContext(L"HTMLGenerator::WriteAppliesToSection::", [&] {
    const TOCSectionIndex index(sections, data);
    for (const auto& entry : sections) {
      WriteAppliesToSectionHeader(*entry.item, data, suffix, index);
      YieldToHost();
    }
  });
}

void HTMLGenerator::WriteAppliesTo() {
  WithErrorContext(L"HTMLGenerator::WriteAppliesTo::",
                   [&] { WriteAppliesToSection(custom_sections_, custom_data_, L""); });
}

// ---------------------------------------------------------------------------------------
// Overview topic and support files

void HTMLGenerator::WriteDefault() {
  WithErrorContext(L"HTMLGenerator::WriteDefault::", [&] {
    const std::wstring& out = options_.DestinationPath;
    if (options_.GenDefault) {
      std::wstring text = Template(L"template_at.nhtml");
      ReplaceCi(text, L"##spTemplateTitle", options_.ProjectName);
      ReplaceCi(text, L"##spTemplate", options_.ProjectName);
      ReplaceCi(text, L"##divOutputType",
                options_.ClassicOutput ? L"<div id=\"divClassic\"></div>" : L"");
      ReplaceCi(text, L"##StyleSheet", options_.StyleSheetName);
      ReplaceCi(text, L"##TemplateDesc", Replace(options_.ProjectDescription, kCrLf, L"<br>"));
      ReplaceCi(text, L"##TemplateCopy", options_.CopyrightText);
      ReplaceCi(text, L"##TemplateHeader",
                BuildPageHeader(options_.ProjectPageHeader, L"Overview", options_.ClassicOutput,
                                options_.ProjectName));
      ReplaceCi(text, L"##TopMenu", L"");
      ReplaceCi(text, L"##TemplateLinks", L"");
      WriteTopic(BuildPath(out, L"default.html"), text);
    } else {
      WriteLog(L"Project disables default generation.", kLogProgress);
    }

    struct SupportFile {
      const std::wstring& name;
      std::wstring_view install_name;
      std::wstring_view missing;
    };
    const SupportFile support[] = {
        {options_.StyleSheetName, L"stylesheet.css",
         L"Unable to locate CSS stylesheet.  Compiled output may not be formatted correctly.  "
         L"Please contact technical support."},
        {options_.ScriptName, L"doc.js",
         L"Unable to locate formatting JavaScript file.  Compiled output may not be formatted "
         L"correctly.  Please contact technical support."},
    };
    for (const SupportFile& file : support) {
      const std::wstring target = BuildPath(out, file.name);
      if (!IsPathInside(target, out)) {
        throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                          L"The support file [" + target +
                              L"] would lie outside the output "
                              L"folder.");
      }
      if (FileExists(target) && IsReadOnly(target)) ClearReadOnly(target);
      const std::wstring source = SupportFileSource(file.name, file.install_name);
      if (source.empty()) {
        if (!options_.SilentMode) {
          Events().MessageBox(std::wstring(file.missing), kMbIconInformation, L"Quillet Warning");
        }
        continue;
      }
      // The source folder may be the output folder: the file is then its own copy, and it
      // must survive the clean-up.
      if (SameText(CollapseDots(source), CollapseDots(target))) continue;
      if (!CopyFile(source, target, true)) {
        throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                          L"Unable to copy [" + source + L"] to [" + target + L"].");
      }
      AddTempFile(target);
    }
  });
}

}  // namespace quillet
