// The site writer's include topics: one topic per catalogued include, with the pages and
// includes that include it, its own includes, procedures and objects, and its listing.
#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/analysis/masking.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/model/link_details.h"
#include "engine/output/cross_links.h"
#include "engine/output/file_fragments.h"
#include "engine/output/link_html.h"
#include "engine/output/page_menu.h"
#include "engine/output/page_topic_sections.h"
#include "engine/output/placeholder_split.h"
#include "engine/output/site_text_html.h"
#include "engine/output/site_writer.h"
#include "engine/output/site_writer_steps.h"
#include "engine/output/toc_filing.h"
#include "engine/output/web_page.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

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
    L"##TemplateAnchors",          L"##TemplateImageMaps", L"##TemplateHTMLForms",
    L"##TemplateRedirects",        L"##TemplateFrames",    L"##TemplateClientNavigation",
    L"##TemplateStoredProcedures", L"##TemplateSiteFlow"};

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
    html += LinkDetailHTML(*entry.item);
    html += L"</TD> <TD width=\"73%\" class='clsTableBorder'>";
    html += SiteTextHTML(entry.item->Description());
    html += before_nbsp;
    html += L"&nbsp;</TD> </TR>";
  }
}

// The "Included in" section of an include topic: the pages, then the includes, that
// include it.
std::wstring UsedByHTML(File& file) {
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
  return used_by;
}

// The include's name as the writer shows it: "/" separators, without line breaks.
std::wstring IncludeDisplayName(const File& file) {
  std::wstring name = Replace(file.FileName(), L"!", L"/");
  ReplaceAll(name, L"\r", L"");
  ReplaceAll(name, L"\n", L"");
  return name;
}

}  // namespace

void SiteWriter::WriteIncludes() {
  constexpr std::wstring_view kContext = L"HTMLGenerator::WriteIncludes::";
  std::wstring name;
  try {
    Files& files = *view_.Includes;
    LinkIncludesToPages(*view_.Pages, files);
    LinkIncludesToIncludes(files);
    BeginItemPass();

    const size_t count = files.Count();
    size_t i = 0;
    for (const auto& entry : files) {
      File& file = *entry.item;
      const size_t place = i++;
      name = IncludeDisplayName(file);
      if (name.empty()) {
        WriteLog(L"Found blank include file name.  No output will be written.  Key is [" +
                 file.Key() + L"].  File is referenced in " +
                 ToText(static_cast<long long>(file.IncludedInIncludes().Count())) +
                 L" includes and " +
                 ToText(static_cast<long long>(file.IncludedInPages().Count())) + L" pages.");
        continue;
      }
      events_.FilePercentage(ItemPercent(place, count));
      events_.CurrentStep(L"Writing output for: " + name);
      YieldToHost();
      WriteInclude(file);
      // Only the include's topic lists them: on a large site, every page for each include.
      file.ReleaseUsers();
    }
  } catch (...) {
    ReportWriterFailure(kContext, L"Include", name, L"includes");
    return;
  }
  events_.ShowFileProgress(false);
  ReportItemErrors(kContext, L"includes");
  events_.ShowFileProgress(false);
}

// One include: its details resolved when no page made them, its topic and its listing; a
// failure of either is recorded under the include's name.
void SiteWriter::WriteInclude(File& file) {
  Files& files = *view_.Includes;
  const std::wstring name = IncludeDisplayName(file);
  if (!file.Processed()) {
    events_.CurrentStep(L"Resolving file details for: " + name);
    WriteLog(L"Resolving file details for silent file: '" + file.FileName() + L"'", kLogProgress);
    file.Process(files, options_.ExpandProcs);
  }
  try {
    WriteIncludeTopic(file.VirtualPath(), file);
  } catch (...) {
    view_.PageErrors->Add(name, CurrentError().Description());
  }
  if (options_.IncludeSource) {
    try {
      WriteListing(file, files.TopicStem(file.FilePath()), file.VirtualPath());
    } catch (...) {
      view_.PageErrors->Add(name + L"- Source code", CurrentError().Description());
    }
  }
}

void SiteWriter::WriteIncludeTopic(const std::wstring& include_key, File& file) {
  WithErrorContext(L"HTMLGenerator::WriteIncludeSummary::", [&] {
    if (include_key.empty()) return;
    Files& files = *view_.Includes;
    const std::wstring link = files.TopicStem(Trim(file.FilePath()));
    // The name the contents and summaries list it under: as for pages, an include whose path
    // differs from another's only in letter case is listed under the "%" form of its name.
    const std::wstring toc_name = files.IsLaterCaseVariant(Trim(file.FilePath()))
                                      ? L"%" + HexForm(file.FileName())
                                      : file.FileName();
    const std::wstring topic = BuildPath(options_.DestinationPath, TopicFileName(link));
    const std::wstring folder_key = IncludeFolderKey(include_key);
    const int32_t type = file.GetFileType();
    if (const std::wstring_view section = IncludeSection(type); !section.empty()) {
      AddItemToTOC(*view_.PageData, *view_.PageSections, section, folder_key, toc_name, topic, type,
                   file.Key(), 0);
    }

    std::wstring text = view_.Template(L"template.nhtml");
    if (file.LocatedProcs()) {
      file.LocatedProcs()->SetFileName(file.FileName());
      file.LocatedProcs()->AddHelp();
    }
    for (std::wstring_view placeholder : kPagePlaceholders)
      ReplaceCi(text, placeholder, L"");
    // The request and state items the include's own code reads (its procedures' among them).
    for (const VariableSection& section : VariableSections(file.Variables())) {
      std::wstring html;
      if (section.collection) {
        html = WriteAttributes(section.title, *section.collection, section.column_title);
        if (!section.toc_section.empty()) {
          AddAttributesToTOC(options_.DestinationPath, *view_.PageData, *view_.PageSections,
                             *section.collection, section.toc_section, folder_key, toc_name, topic,
                             kPageObjectType, file.Key(), 0);
        }
      }
      ReplaceCi(text, section.placeholder, html);
    }
    ReplaceCi(text, L"##TemplateCallingPages", UsedByHTML(file));

    file.SetIncludeIncludes(options_.IncludeIncludes);
    ReplaceCi(text, L"##TemplateIncludeFiles", IncludeFileHTML(file, &files));
    // The procedure section: a script library's makes megabytes of topic, so it is first
    // only measured, and made again piece by piece as it is written.
    const std::wstring listing = link + L"_src.html";
    SectionShape methods_shape;
    if (options_.OutputMethods) {
      StreamProcHTML(file, listing, [&](std::wstring_view piece) { methods_shape.Add(piece); });
    }
    std::wstring objects_html;
    if (options_.OutputObjects) {
      Attributes objects;
      objects_html = PageObjectHTML(file, objects, view_.ObjectUsage);
      AddAttributesToTOC(options_.DestinationPath, *view_.PageData, *view_.PageSections, objects,
                         L"ActiveX (COM) Usage", folder_key, toc_name, topic, kPageObjectType,
                         file.Key(), 0);
    }
    // The placeholders after the procedures, and the escapes the topic's script needs.
    auto fill_rest = [&](std::wstring& part) {
      ReplaceCi(part, L"##TemplateObjects", objects_html);
      // Every file has been processed by now, so the engine's current file description is
      // empty.
      ReplaceCi(part, L"##TemplateDesc", L"");
      ReplaceCi(part, L"##spTemplate", include_key);
      ReplaceCi(part, L"##TemplateCopy", ProjectTextHTML(options_.CopyrightText));
      ReplaceCi(part, L"##TemplateAccess", L"");
      GenerateMenu(part, include_key, L"", L"", L"", link, options_.ClassicOutput,
                   options_.IncludeSource);
      ReplaceCi(part, L"##StyleSheet", EscapeMarkup(options_.StyleSheetName));
      ReplaceCi(part, L"##TemplateHeader",
                BuildPageHeader(options_.ProjectPageHeader, IncludeHeaderKind(type),
                                options_.ClassicOutput, options_.ProjectName));
      part = UnmaskScriptEscapes(part);
    };

    std::wstring after;
    if (!SplitAtPlaceholder(text, L"##TemplateMethods", methods_shape, after)) {
      ReplaceCi(text, L"##TemplateMethods",
                methods_shape.Empty() ? std::wstring() : ProcHTML(file, listing));
      fill_rest(text);
      WriteTopic(topic, text);
      return;
    }
    // The text around the procedures is filled on its own, and the parts go to the file one
    // after the other, the procedures as they are made. Each of their pieces begins with "<"
    // and ends with ">", so no escape mark runs from one into the next.
    fill_rest(text);
    fill_rest(after);
    WriteTopicInPieces(topic, [&](const TextPieces& write) {
      write(text);
      StreamProcHTML(file, listing, [&](std::wstring_view piece) {
        if (HoldsScriptEscapes(piece))
          write(UnmaskScriptEscapes(piece));
        else
          write(piece);
      });
      write(after);
    });
  });
}

}  // namespace quillet
