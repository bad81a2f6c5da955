// The three text files the help compiler builds the help file from: the contents file
// ({ProjectName}.hhc, the sitemap tree of the standard and custom tables of contents), the
// index file ({ProjectName}.hhk) and the project file ({ProjectName}.hhp), each made from its
// template by replacing placeholders. All three are written in Windows-1252, with every
// character the code page lacks as a decimal character reference.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/output/contents_text.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"

namespace quillet {

// What the writers read besides the tables of contents.
struct HelpProjectOptions {
  std::wstring DestinationPath;  // output folder
  std::wstring ProjectName;      // file names; "##TemplateProject"
  std::wstring ProjectFileName;  // the compiled file's name; "##TemplateFile"
  bool SQLEnabled = false;       // merge a database help file
  std::wstring SQLProjectName;
  bool SQLViaLedgerist = false;
  bool StandardOrder = false;     // the standard contents lead the custom contents
  std::wstring SubordinateGroup;  // top-level custom group holding the standard contents
  std::wstring ContentsTemplate;  // text of template.nhhc
  std::wstring IndexTemplate;     // text of template.nhhk
  std::wstring ProjectTemplate;   // text of template.nhhp
  // Topic files for the project file's "##FileList" placeholder, one a line; paths inside
  // the output folder are written relative to it.
  std::vector<std::wstring> Files;
};

// Appends the contents placed inside the section a contents writer's `insertKey` names (the
// standard contents inside a subordinate group); may be empty for none.
using ContentsInsert = std::function<void(ContentsText&)>;

// Index entries: key = page path with "/" separators, value = page Name.
using IndexEntryList = std::vector<std::pair<std::wstring, std::wstring>>;

// The full path {DestinationPath}/{trimmed ProjectName}{extension}.
std::wstring HelpProjectFilePath(const HelpProjectOptions& options, std::wstring_view extension);

// The standard and custom contents in the order the contents file lists them, below its
// template's top entry: the text that replaces "##TemplateAppliesTo" and the tree it
// describes. Normalises `pageSections` first (EnsureContinuity("", "")). Raises after logging
// "HTMLGenerator::WriteHHC::". With `keep_text` false only the tree is made (its Text is
// empty).
ContentsText HHCContents(const HelpProjectOptions& options, TOCSections& pageSections,
                         const TOCDataGroup& pageData, const TOCSections& customSections,
                         const TOCDataGroup& customData, bool keep_text = true);

// The text of the contents file. Normalises `pageSections` first
// (EnsureContinuity("", "")). Raises after logging "HTMLGenerator::WriteHHC::".
std::wstring HHCText(const HelpProjectOptions& options, TOCSections& pageSections,
                     const TOCDataGroup& pageData, const TOCSections& customSections,
                     const TOCDataGroup& customData);

// Writes the contents file (the text HHCText gives, handed to the file level by level as it
// is made, never held whole) and returns its path. The caller then writes the summary pages of
// the standard sections and adds the path to its temporary files. Raises after logging
// "HTMLGenerator::WriteHHC::"; a file that could not be written raises too.
std::wstring WriteHHC(const HelpProjectOptions& options, TOCSections& pageSections,
                      const TOCDataGroup& pageData, const TOCSections& customSections,
                      const TOCDataGroup& customData);

// Writes the index file and returns its path. Raises after logging
// "HTMLGenerator::WriteHHK::".
std::wstring WriteHHK(const HelpProjectOptions& options, const IndexEntryList& indexEntries);

// Writes the project file and returns its path. Raises after logging
// "HTMLGenerator::WriteHHP::".
std::wstring WriteHHP(const HelpProjectOptions& options);

// Each of the three contents writers below comes in two forms: one returns the text, the
// other appends text and tree to a ContentsText.

// The contents text of one collection of sections, nesting levels by their keys. When
// `insertKey` names a section without descendants, `insertText` (what `insertContents`
// appends) is placed inside it.
std::wstring WriteHHCSection(const TOCSections& sections, const TOCDataGroup& data,
                             std::wstring_view prefix, std::wstring_view insertText,
                             std::wstring_view insertKey);
void WriteHHCSection(ContentsText& text, const TOCSections& sections, const TOCDataGroup& data,
                     std::wstring_view prefix, const ContentsInsert& insertContents,
                     std::wstring_view insertKey);

// Appends to `text` the contents of one nested level: `level` holds keys relative to
// `parentKey`, in ascending order.
void WriteHHCGroupHeader(std::wstring& text, const TOCSections& level, const TOCDataGroup& data,
                         std::wstring_view separator, std::wstring_view parentKey);
void WriteHHCGroupHeader(ContentsText& text, const TOCSections& level, const TOCDataGroup& data,
                         std::wstring_view separator, std::wstring_view parentKey);

// The contents text of sections written without further nesting.
std::wstring WriteHHCLowestLevelDetails(const TOCSections& sections, const TOCDataGroup& data,
                                        std::wstring_view prefix, bool showHeader,
                                        std::wstring_view insertText, std::wstring_view insertKey);
void WriteHHCLowestLevelDetails(ContentsText& text, const TOCSections& sections,
                                const TOCDataGroup& data, std::wstring_view prefix, bool showHeader,
                                const ContentsInsert& insertContents, std::wstring_view insertKey);

// True when some section of `sections` has at least one entry in `data` under
// prefix + "__" + its key (its key alone when `prefix` is empty).
bool IsDataPresentInGroup(const TOCSections& sections, const TOCDataGroup& data,
                          std::wstring_view prefix);

}  // namespace quillet
