// The site writer's summary topics: the "Applies to" topic of every table-of-contents
// section ({key}_at.html, its subsections and entries linked), and the overview topic with
// the support files the topics need.
#include <utility>
#include <vector>

#include "engine/common/engine_values.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/keyed_collection.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/output/page_menu.h"
#include "engine/output/site_writer.h"
#include "engine/output/site_writer_steps.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_section_index.h"
#include "engine/output/toc_sections.h"
#include "engine/output/topic_sink.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The links to the summaries of the first level below `key` that hold entries, one per
// folder, in order of discovery.
std::wstring SectionListing(const TOCSectionIndex& index, std::wstring_view key) {
  // The listing is built under its own error context, and the data check of each section runs
  // under a second one, so a failure names the step it came from.
  return WithErrorContext(L"HTMLGenerator::GetATTOCListing::", [&] {
    // The prefix every section below `key` carries; cutting its length off a section key leaves
    // the path below `key`.
    const std::wstring head = std::wstring(key) + std::wstring(kSep);
    // First level below `key` -> the section that stands for it, in order of discovery.
    KeyedCollection<std::wstring> folders;
    std::vector<std::pair<std::wstring, std::wstring>> listed;
    // Sections whose group holds no entries are skipped, so a folder is listed only through a
    // section that has something to show.
    for (const std::wstring& section_key : index.Below(key)) {
      const bool has_data = WithErrorContext(L"HTMLGenerator::IsDataPresentInGroupSection::",
                                             [&] { return index.HasData(section_key); });
      if (!has_data) continue;
      // The first level of the rest names the folder, so a section two levels down yields the same
      // folder as its parent and both map to one link.
      const std::wstring rest = section_key.substr(head.size());
      const size_t cut = rest.find(kSep);
      const std::wstring folder = cut == std::wstring::npos ? rest : rest.substr(0, cut);
      // Only the first section met for a folder is kept, and the link goes to that section's
      // summary. This may be a deeper section than the folder's own when the deeper one came first
      // or the folder's own holds no entries.
      if (folders.Exists(folder)) continue;
      folders.Add(folder, std::make_shared<std::wstring>(section_key));
      // The keyed collection only detects repeats; this vector keeps the order of discovery that
      // the links are written in.
      listed.emplace_back(folder, section_key);
    }
    std::wstring listing;
    for (const auto& [folder, section_key] : listed) {
      // Both the href and the link text are escaped, since they come from section keys.
      listing += L"<a class='clsSectionLink' href=\"";
      listing += EscapeMarkup(SummaryTopicName(section_key));
      listing += L"\">";
      listing += EscapeMarkup(folder);
      listing += L"</a><br>";
    }
    return listing;
  });
}

// One headed block of a summary's links: "<p ...>heading</p><blockquote>body</blockquote>",
// nothing for an empty body.
void AppendLinkBlock(std::wstring& links, const std::wstring& heading,
                     std::wstring_view fallback_heading, const std::wstring& body) {
  // An empty body writes no heading either, so a summary without folders or entries has no empty
  // blocks.
  if (body.empty()) return;
  links += L"<p class='clsSectionHeader'>";
  // A section that names no heading of its own gets the fallback, "Folders" or "Pages".
  links += heading.empty() ? std::wstring(fallback_heading) : heading;
  links += L"</p><blockquote>";
  links += body;
  links += L"</blockquote>";
}

// The links of a section's summary: its subfolders, then its entries.
std::wstring SectionLinks(const TOCSection& section, const TOCDataGroup& data,
                          const std::wstring& key, const std::wstring& listing) {
  std::wstring links;
  // A section configured without links gets a summary holding only its name and description.
  if (!section.ShowLinks) return links;
  AppendLinkBlock(links, section.FolderName, L"Folders", listing);
  std::wstring entries;
  // A section with no entry group under its key gets no Pages block; the section's sort and
  // lead-content flags are passed through to ATString.
  if (const TOCData* list = data.Find(key)) {
    entries = list->ATString(section.DataSorted, section.LeadFixedContent);
  }
  AppendLinkBlock(links, section.DataName, L"Pages", entries);
  return links;
}

}  // namespace

std::wstring SummaryTopicName(std::wstring_view key) {
  // The key is trimmed before "_at" is added, so a key " X " names its topic from "X_at".
  return TopicFileName(Trim(key) + L"_at");
}

void SiteWriter::WriteSectionSummary(const TOCSection& section, const TOCDataGroup& data,
                                     std::wstring_view suffix, const TOCSectionIndex& index) {
  WithErrorContext(L"HTMLGenerator::WriteAppliesToSectionHeader::", [&] {
    const std::wstring key = Trim(section.Key);
    // The listing uses the key without the suffix, while the topic's name takes the suffix, so a
    // suffixed summary lists the same folders as the plain one.
    const std::wstring listing = SectionListing(index, key);
    const std::wstring topic =
        BuildPath(options_.DestinationPath, SummaryTopicName(key + std::wstring(suffix)));
    if (!IsPathInside(topic, options_.DestinationPath)) {
      // A configured section key may lead anywhere; its topic is simply not written.
      WriteLog(L"The summary topic [" + topic +
               L"] would lie outside the output folder and is not written.");
      return;
    }
    // InStrRev gives a 1-based position, 0 when absent, so last - 1 is the separator's index. The
    // short name is the key's last level, or the whole key when it has no separator.
    const size_t last = InStrRev(key, kSep);
    const std::wstring short_name = last > 0 ? key.substr(last - 1 + kSep.size()) : key;

    // The section's Value is its description, formatted as project text.
    WriteTopic(topic, SummaryTopicText(short_name, ProjectTextHTML(section.Value),
                                       SectionLinks(section, data, key, listing)));
  });
}

std::wstring SiteWriter::SummaryTopicText(std::wstring_view name, std::wstring_view description,
                                          std::wstring_view links) const {
  std::wstring text = view_.Template(L"template_at.nhtml");
  // The title placeholder of the overview topic gets the same title here; left alone, the
  // replacement below would turn it into the title followed by "Title".
  const std::wstring title = EscapeMarkup(options_.ProjectName + L" - " + std::wstring(name));
  ReplaceCi(text, L"##spTemplateTitle", title);
  ReplaceCi(text, L"##spTemplate", title);
  // Classic output marks the page with an empty divClassic element; otherwise the placeholder is
  // removed.
  ReplaceCi(text, L"##divOutputType",
            options_.ClassicOutput ? L"<div id=\"divClassic\"></div>" : L"");
  ReplaceCi(text, L"##TemplateLinks", links);
  ReplaceCi(text, L"##TopMenu", L"");
  ReplaceCi(text, L"##TemplateDesc", description);
  ReplaceCi(text, L"##TemplateCopy", ProjectTextHTML(options_.CopyrightText));
  ReplaceCi(text, L"##TemplateHeader",
            BuildPageHeader(options_.ProjectPageHeader, name, options_.ClassicOutput,
                            options_.ProjectName));
  ReplaceCi(text, L"##StyleSheet", EscapeMarkup(options_.StyleSheetName));
  return text;
}

void SiteWriter::WriteSectionSummaries(const TOCSections& sections, const TOCDataGroup& data,
                                       std::wstring_view suffix) {
  WithErrorContext(L"HTMLGenerator::WriteAppliesToSection::", [&] {
    // The index is built once from every section and its data and shared by each summary, instead
    // of being rebuilt per section.
    const TOCSectionIndex index(sections, data);
    for (const auto& entry : sections) {
      WriteSectionSummary(*entry.item, data, suffix, index);
      // Control goes back to the host after each summary topic is written.
      YieldToHost();
    }
  });
}

void SiteWriter::WriteAppliesTo() {
  // Only the custom sections are summarised here; the page sections' summaries are written by
  // WriteContents, after the contents file.
  WithErrorContext(L"HTMLGenerator::WriteAppliesTo::",
                   [&] { WriteSectionSummaries(*view_.CustomSections, *view_.CustomData, L""); });
}

// ---------------------------------------------------------------------------------------
// Overview topic and support files

void SiteWriter::WriteDefault() {
  WithErrorContext(L"HTMLGenerator::WriteDefault::", [&] {
    // The overview topic is written only when GenDefault is set, and ProjectFiles lists
    // default.html under the same condition.
    if (options_.GenDefault) {
      std::wstring text = view_.Template(L"template_at.nhtml");
      // The title placeholder is filled before its shorter prefix ##spTemplate, as in
      // SummaryTopicText.
      ReplaceCi(text, L"##spTemplateTitle", EscapeMarkup(options_.ProjectName));
      ReplaceCi(text, L"##spTemplate", EscapeMarkup(options_.ProjectName));
      ReplaceCi(text, L"##divOutputType",
                options_.ClassicOutput ? L"<div id=\"divClassic\"></div>" : L"");
      ReplaceCi(text, L"##StyleSheet", EscapeMarkup(options_.StyleSheetName));
      ReplaceCi(text, L"##TemplateDesc", ProjectTextHTML(options_.ProjectDescription));
      ReplaceCi(text, L"##TemplateCopy", ProjectTextHTML(options_.CopyrightText));
      ReplaceCi(text, L"##TemplateHeader",
                BuildPageHeader(options_.ProjectPageHeader, L"Overview", options_.ClassicOutput,
                                options_.ProjectName));
      ReplaceCi(text, L"##TopMenu", L"");
      ReplaceCi(text, L"##TemplateLinks", L"");
      WriteTopic(BuildPath(options_.DestinationPath, L"default.html"), text);
    } else {
      WriteLog(L"Project disables default generation.", kLogProgress);
    }
    // The support files are copied whether or not the overview is written, since the other topics
    // name the style sheet too.
    CopySupportFiles();
  });
}

void SiteWriter::CopySupportFiles() {
  // Holds references to the options' own strings, which outlive the loop; install_name is the name
  // the installed copy goes by.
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
  const std::wstring& out = options_.DestinationPath;
  TopicSink sink(out, view_.AddTempFile);
  for (const SupportFile& file : support) {
    const std::wstring target = BuildPath(out, file.name);
    // A name outside the output folder stops the whole copy with an error, so a bad style sheet
    // name also leaves the script uncopied.
    if (!IsPathInside(target, out)) {
      throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                        L"The support file [" + target +
                            L"] would lie outside the output "
                            L"folder.");
    }
    // A read-only file left in the output folder is made writable first, so the copy can overwrite
    // it.
    if (FileExists(target) && IsReadOnly(target)) ClearReadOnly(target);
    const std::wstring source = SupportFileSource(file.name, file.install_name);
    // With no source, the file is skipped after a warning shown only outside silent mode.
    // ProjectFiles leaves such a file out of the project list unless a copy already lies in the
    // output folder.
    if (source.empty()) {
      if (!options_.SilentMode) {
        events_.MessageBox(std::wstring(file.missing), kMbIconInformation, L"Quillet Warning");
      }
      continue;
    }
    // The source folder may be the output folder: the file is then its own copy, and it
    // must survive the clean-up.
    if (SameText(CollapseDots(source), CollapseDots(target))) continue;
    // A failed copy is an error, unlike a missing source, which only warns.
    if (!sink.Copy(source, target)) {
      throw EngineError(kEngineErrorNumber, L"HTMLGenerator",
                        L"Unable to copy [" + source + L"] to [" + target + L"].");
    }
  }
}

}  // namespace quillet
