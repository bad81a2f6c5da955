// The contents, index and project files of the help compiler.
#include "engine/output/help_project_files.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/log.h"
#include "engine/output/contents_text.h"
#include "engine/output/topic_sink.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Every contents, index and project text uses these line ends.
constexpr std::wstring_view kCrLf = L"\r\n";
// The level separator that joins a parent key and a child key into one full key.
constexpr std::wstring_view kSep = kSectionLevelSeparator;

// An empty prefix returns the key as it is; otherwise prefix, separator and key are joined, so
// ("A", "b") gives "A", the separator and "b".
std::wstring FullKey(std::wstring_view prefix, std::wstring_view key) {
  std::wstring full(prefix);
  if (!prefix.empty()) full += kSep;
  full += key;
  return full;
}

// The summary topic of a section.
std::wstring SummaryTarget(std::wstring_view key) {
  // A section's summary topic is the topic file name of its key with "_at" appended, so section
  // "Pages" points at TopicFileName("Pages_at").
  std::wstring stem(key);
  stem += L"_at";
  return TopicFileName(stem);
}

// "<param ...>" lines of one sitemap object naming a section and its summary topic.
void AppendSectionObject(ContentsText& text, std::wstring_view lead, std::wstring_view name,
                         std::wstring_view key) {
  // `lead` goes before the "<LI>" and is " " or "" at the call sites; name and target are escaped
  // in the literal, while AddEntry also gets them unescaped.
  std::wstring literal(lead);
  literal += L"<LI> <OBJECT type=\"text/sitemap\">";
  literal += kCrLf;
  literal += L"<param name=\"Name\" value=\"";
  literal += EscapeMarkup(name);
  literal += L"\">";
  literal += kCrLf;
  literal += L"<param name=\"Local\" value=\"";
  literal += EscapeMarkup(SummaryTarget(key));
  literal += L"\">";
  literal += kCrLf;
  literal += L"</OBJECT>";
  literal += kCrLf;
  text.AddEntry(literal, name, SummaryTarget(key));
}

// A collection holding one section with the given key and the flags of `from`.
TOCSections SingleSection(std::wstring_view key, const TOCSection& from) {
  // Copies the value and the DataSorted, LeadFixedContent and SuppressDataInTOC flags of `from`
  // under the new key.
  TOCSections one;
  auto s = one.Add(key, from.Value, from.DataSorted, from.LeadFixedContent);
  s->SuppressDataInTOC = from.SuppressDataInTOC;
  return one;
}

// Adds `section` to a level collection under `relative` key, keeping the flags that decide
// how its entries are listed.
void AddToLevel(TOCSections& level, std::wstring_view relative, const TOCSection& section) {
  // Key and value are trimmed before they are added; the three listing flags are copied as they
  // are.
  auto s =
      level.Add(Trim(relative), Trim(section.Value), section.DataSorted, section.LeadFixedContent);
  s->SuppressDataInTOC = section.SuppressDataInTOC;
}

// The sections of `sections` whose key starts with `key` + "__" (letter case ignored), in
// ascending key order. Done here rather than with a LIKE filter, in which a "%" of a folder
// name would act as a wildcard.
std::vector<const TOCSection*> SectionsBelow(const TOCSections& sections, std::wstring_view key) {
  // The separator is part of the head, so for key "A" a section "AB" followed by the separator and
  // more is not taken, while "a" followed by the separator and more is, since case is ignored.
  std::wstring head(key);
  head += kSep;
  std::vector<const TOCSection*> below;
  for (const auto& entry : sections) {
    if (StartsWith(Trim(entry.item->Key), head, Case::kInsensitive)) {
      below.push_back(entry.item.get());
    }
  }
  // A stable sort on the trimmed keys, so sections whose keys compare equal keep their collection
  // order.
  std::stable_sort(below.begin(), below.end(), [](const TOCSection* a, const TOCSection* b) {
    return CompareText(Trim(a->Key), Trim(b->Key)) < 0;
  });
  return below;
}

// The project name comes from the project file; the sink refuses a name that would lead
// outside the output folder.
void WriteTextFile(const HelpProjectOptions& options, const std::wstring& path,
                   std::wstring_view text) {
  // Each call makes a sink for the destination folder and writes the whole text in Windows-1252.
  TopicSink(options.DestinationPath).Write(path, text, TopicSink::Encoding::kWindows1252);
}

// Adds a fixed "Database documentation" entry, then a layout-only merge object naming the SQL
// project's compiled file; for project "Db" the merge value is "Db.chm::/Db.hhc", or
// "Db.chm::/Db.chm.hhc" when SQLViaLedgerist is set.
void AppendMergeBlock(ContentsText& text, const HelpProjectOptions& options) {
  const std::wstring name = EscapeMarkup(options.SQLProjectName);
  std::wstring entry;
  entry += L"<LI> <OBJECT type=\"text/sitemap\">";
  entry += kCrLf;
  entry += L" <param name=\"Name\" value=\"Database documentation\">";
  entry += kCrLf;
  entry += L"<param name=\"Local\" value=\"Database documentation_at.html\">";
  entry += kCrLf;
  entry += L" </OBJECT>";
  entry += kCrLf;
  text.AddEntry(entry, L"Database documentation", L"Database documentation_at.html");
  std::wstring merge;
  merge += L" <OBJECT type=\"text/sitemap\">";
  merge += kCrLf;
  merge += L" <param name=\"Merge\" value=\"";
  merge += name;
  merge += L".chm::/";
  merge += name;
  merge += options.SQLViaLedgerist ? L".chm.hhc" : L".hhc";
  merge += L"\">";
  merge += kCrLf;
  merge += L" </OBJECT>";
  merge += kCrLf;
  text.Add(merge);
}

// Contents that insert `literal` as layout only.
ContentsInsert LayoutInsert(std::wstring_view literal) {
  // The lambda holds the view, not a copy, so the viewed text must stay alive until the insert
  // runs; the string wrappers below use it only within their own call.
  return [literal](ContentsText& text) { text.Add(literal); };
}

// Whether `section` lists entries of its own: the entries of `list`, unless it has none or
// the section suppresses them. Decided before anything is written, so that a level's text
// goes to the file in order, never held back until its emptiness is known.
bool ListsEntries(const TOCSection& section, const TOCData* list) {
  // False for a missing list, a suppressed section or a list with no entries.
  return list != nullptr && !section.SuppressDataInTOC && list->Count() > 0;
}

}  // namespace

// Looks up each section by its full key under `prefix` and stops at the first list with any
// entries; SuppressDataInTOC is not consulted here, unlike ListsEntries.
bool IsDataPresentInGroup(const TOCSections& sections, const TOCDataGroup& data,
                          std::wstring_view prefix) {
  return WithErrorContext(L"HTMLGenerator::IsDataPresentInGroup::", [&] {
    for (const auto& entry : sections) {
      const TOCData* list = data.Find(FullKey(prefix, entry.item->Key));
      if (list != nullptr && list->Count() > 0) return true;
    }
    return false;
  });
}

// For each section with entries it writes the header object if asked (inside its own "<UL>" only
// under a non-empty prefix), then the insert when this is the insert key, then the entries; a
// section without entries is written only when it is the insert key, as a header named by that key
// followed by the insert.
void WriteHHCLowestLevelDetails(ContentsText& text, const TOCSections& sections,
                                const TOCDataGroup& data, std::wstring_view prefix, bool showHeader,
                                const ContentsInsert& insertContents, std::wstring_view insertKey) {
  WithErrorContext(L"HTMLGenerator::WriteHHCLowestLevelDetails::", [&] {
    // The insert always gets its own list, which is left empty when there is no insert function.
    auto insert = [&] {
      text.OpenList(L"<ul>\r\n");
      if (insertContents) insertContents(text);
      text.CloseList(L"</ul>\r\n");
    };
    for (const auto& entry : sections) {
      const TOCSection& s = *entry.item;
      const std::wstring& k = s.Key;
      const std::wstring full = FullKey(prefix, k);
      const TOCData* list = data.Find(full);
      // The insert key must equal the full key exactly, letter case included; an empty insert key
      // never matches.
      const bool insert_here = !insertKey.empty() && insertKey == full;
      if (ListsEntries(s, list)) {
        bool opened = false;
        if (showHeader) {
          if (!prefix.empty()) {
            text.OpenList(L"<UL>\r\n");
            opened = true;
          }
          AppendSectionObject(text, L" ", k, full);
        }
        if (insert_here) insert();
        list->AppendHHC(text, s.DataSorted, s.LeadFixedContent);
        if (opened) text.CloseList(L" </UL>");
      } else if (insert_here) {
        AppendSectionObject(text, L"", insertKey, insertKey);
        insert();
      }
    }
  });
}

// Renders into an in-memory ContentsText with `insertText` as a layout-only insert and returns the
// text.
std::wstring WriteHHCLowestLevelDetails(const TOCSections& sections, const TOCDataGroup& data,
                                        std::wstring_view prefix, bool showHeader,
                                        std::wstring_view insertText, std::wstring_view insertKey) {
  ContentsText text;
  WriteHHCLowestLevelDetails(text, sections, data, prefix, showHeader, LayoutInsert(insertText),
                             insertKey);
  return text.Text();
}

// Writes one level: nothing when the level is empty or holds no data under `parentKey`; leaf
// sections are written one by one, and the first section with deeper keys makes every multi-level
// key of the level be grouped by its first level and written as nested folders.
void WriteHHCGroupHeader(ContentsText& text, const TOCSections& level, const TOCDataGroup& data,
                         std::wstring_view separator, std::wstring_view parentKey) {
  WithErrorContext(L"HTMLGenerator::WriteHHCGroupHeader::", [&] {
    if (level.Empty() || !IsDataPresentInGroup(level, data, parentKey)) return;
    TOCSections remaining;
    // Starts with the sections of `level`; leaves are removed from it as they are written, so
    // later leaf checks look only at what is left.
    remaining.ShareSections(level);
    std::set<std::wstring> handled;  // folded keys
    // A leaf at this level: a single level that no other key continues.
    auto is_leaf = [&](const std::wstring& key) {
      // A key holding the separator is never a leaf; "A" is a leaf only while no remaining key
      // starts with "A" and the separator.
      if (key.find(separator) != std::wstring::npos) return false;
      return SectionsBelow(remaining, key).empty();
    };
    // The loop walks the sections in the order `level` had at the start, whatever is removed from
    // `remaining` meanwhile.
    std::vector<std::shared_ptr<TOCSection>> order;
    for (const auto& entry : level)
      order.push_back(entry.item);
    for (const auto& g : order) {
      // Skips keys already folded into a written folder and keys no longer remaining.
      if (handled.count(FoldCase(g->Key)) != 0 || !remaining.Exists(g->Key)) continue;
      if (is_leaf(g->Key)) {
        TOCSections one;
        one.ShareSection(g);
        WriteHHCLowestLevelDetails(text, one, data, parentKey, true, {}, L"");
        remaining.Remove(g->Key);
        continue;
      }
      // Every key of more than one level, ascending, grouped by its first level.
      std::vector<const TOCSection*> deep;
      for (const auto& entry : remaining) {
        if (entry.item->Key.find(separator) != std::wstring::npos) deep.push_back(entry.item.get());
      }
      // The folder loop below takes only runs of consecutive keys with the same first level, so it
      // depends on this ordering.
      std::stable_sort(deep.begin(), deep.end(), [](const TOCSection* a, const TOCSection* b) {
        return CompareText(a->Key, b->Key) < 0;
      });
      for (const TOCSection* d : deep) {
        handled.insert(FoldCase(d->Key));
        // The first level is marked too, so the folder's own single-level section is not written
        // again as a leaf.
        handled.insert(FoldCase(d->Key.substr(0, d->Key.find(separator))));
      }
      bool opened = false;
      size_t i = 0;
      std::wstring current_full;
      std::wstring current_folder;
      bool folder_written = false;
      while (i < deep.size()) {
        const std::wstring folder = deep[i]->Key.substr(0, deep[i]->Key.find(separator));
        // A key that starts with the separator has an empty folder: it is logged, and if no folder
        // has been written yet the whole level is written flat, without headers, and the call
        // ends; otherwise the rest of the group is dropped.
        if (folder.empty()) {
          WriteLog(L"HHCGroupHeader for header [" + std::wstring(parentKey) +
                   L"] had NULL key match.  Key was [" + deep[i]->Key + L"] with folder [" +
                   current_full + L"] on current level [" + current_folder +
                   L"].  This section will abort processing. ");
          if (!folder_written) {
            WriteLog(
                L"HHCGroupHeader writing current level data for failed collector.  HHC "
                L"Structure may be compromised.");
            WriteHHCLowestLevelDetails(text, level, data, parentKey, false, {}, L"");
            return;
          }
          break;
        }
        current_folder = folder;
        current_full = FullKey(parentKey, folder);
        // One "<UL>" wraps all folders of the group, and only under a parent key; it is closed
        // after the last folder.
        if (!parentKey.empty() && !opened) {
          text.OpenList(L"<UL>\r\n");
          opened = true;
        }
        // The folder's own level: its keys with "F__" removed.
        TOCSections children;
        const TOCSection* first = deep[i];
        // Takes keys while they start with the folder and the separator, letter case included,
        // adding each under the rest of its key; "A", separator, "x" goes in as "x", and a key
        // whose folder differs only in case starts a new folder.
        for (; i < deep.size(); ++i) {
          const std::wstring& key = deep[i]->Key;
          if (key.compare(0, folder.size(), folder) != 0 ||
              key.compare(folder.size(), separator.size(), separator) != 0) {
            break;
          }
          AddToLevel(children, key.substr(folder.size() + separator.size()), *deep[i]);
        }
        // The folder's own entries, listed by the folder's own section when this level has
        // one.
        const TOCSection* own = remaining.Find(folder);
        const TOCSections own_level = SingleSection(current_full, own != nullptr ? *own : *first);
        const TOCSection& own_section = *own_level.begin()->item;
        const bool own_entries = ListsEntries(own_section, data.Find(own_section.Key));
        const bool nested_entries = IsDataPresentInGroup(children, data, current_full);
        // The folder's header object is written only when something will follow it: nested data,
        // its own entries, or both.
        if (nested_entries || own_entries) AppendSectionObject(text, L" ", folder, current_full);
        // Recurses one level down with the standard separator and the full folder key as parent.
        if (nested_entries) WriteHHCGroupHeader(text, children, data, kSep, current_full);
        if (own_entries) WriteHHCLowestLevelDetails(text, own_level, data, L"", false, {}, L"");
        folder_written = true;
      }
      if (opened) text.CloseList(L" </UL>");
    }
  });
}

// Writes into a fresh ContentsText and appends its text to `text`.
void WriteHHCGroupHeader(std::wstring& text, const TOCSections& level, const TOCDataGroup& data,
                         std::wstring_view separator, std::wstring_view parentKey) {
  ContentsText contents;
  WriteHHCGroupHeader(contents, level, data, separator, parentKey);
  text += contents.Text();
}

// With no data, only the insert is written, under a header of its own, and only when sections
// exist; an empty collection writes nothing. Otherwise each section whose key others continue
// becomes a group of those descendants, written before the section's own entries, and every other
// section is written alone, carrying the insert.
void WriteHHCSection(ContentsText& text, const TOCSections& sections, const TOCDataGroup& data,
                     std::wstring_view prefix, const ContentsInsert& insertContents,
                     std::wstring_view insertKey) {
  WithErrorContext(L"HTMLGenerator::WriteHHCSection::", [&] {
    if (sections.Empty() || !IsDataPresentInGroup(sections, data, prefix)) {
      if (!insertKey.empty() && !sections.Empty()) {
        text.Add(kCrLf);
        AppendSectionObject(text, L"", insertKey, insertKey);
        text.OpenList(L"<UL>\r\n");
        if (insertContents) insertContents(text);
        text.CloseList(L" </UL> \r\n");
      }
      return;
    }
    TOCSections work;
    work.ShareSections(sections);
    std::vector<std::shared_ptr<TOCSection>> order;
    for (const auto& entry : work)
      order.push_back(entry.item);
    for (const auto& t : order) {
      // Skips sections already moved into an earlier section's group.
      if (!work.Exists(t->Key)) continue;  // taken in as a descendant
      const std::wstring v = Trim(t->Key);
      const std::vector<const TOCSection*> below = SectionsBelow(work, v);
      if (!below.empty()) {
        TOCSections level;
        std::vector<std::wstring> taken;
        for (const TOCSection* d : below) {
          // The relative key drops the section's key and the separator: "A", separator, "b" under
          // "A" goes in as "b".
          AddToLevel(level, d->Key.substr(v.size() + kSep.size()), *d);
          taken.push_back(d->Key);
        }
        for (const std::wstring& key : taken)
          work.Remove(key);
        const bool nested_entries = IsDataPresentInGroup(level, data, v);
        if (nested_entries) {
          AppendSectionObject(text, L"", v, v);
          WriteHHCGroupHeader(text, level, data, kSep, v);
        }
        TOCSections one;
        one.ShareSection(t);
        work.Remove(t->Key);
        // When a group header already named this section, its own entries follow it without a
        // second header; with no nested data the section gets its own header here.
        WriteHHCLowestLevelDetails(text, one, data, L"", !nested_entries, {}, L"");
      } else {
        TOCSections one;
        one.ShareSection(t);
        work.Remove(t->Key);
        WriteHHCLowestLevelDetails(text, one, data, prefix, true, insertContents, insertKey);
      }
    }
  });
}

// Renders into an in-memory ContentsText with a layout-only insert and returns the text.
std::wstring WriteHHCSection(const TOCSections& sections, const TOCDataGroup& data,
                             std::wstring_view prefix, std::wstring_view insertText,
                             std::wstring_view insertKey) {
  ContentsText text;
  WriteHHCSection(text, sections, data, prefix, LayoutInsert(insertText), insertKey);
  return text.Text();
}

// The trimmed project name plus the extension, in the destination folder; project " Site " with
// ".hhc" gives "Site.hhc" there.
std::wstring HelpProjectFilePath(const HelpProjectOptions& options, std::wstring_view extension) {
  std::wstring name = Trim(options.ProjectName);
  name += extension;
  return BuildPath(options.DestinationPath, name);
}

namespace {

// Appends the standard and custom contents in the order the contents file lists them.
void AppendContents(ContentsText& text, const HelpProjectOptions& options,
                    const TOCSections& pageSections, const TOCDataGroup& pageData,
                    const TOCSections& customSections, const TOCDataGroup& customData) {
  // The standard contents: the page sections, then the database merge block when SQL is enabled.
  const ContentsInsert standard = [&](ContentsText& part) {
    WriteHHCSection(part, pageSections, pageData, L"", {}, L"");
    if (options.SQLEnabled) AppendMergeBlock(part, options);
  };
  // With a subordinate group the standard contents are written only as the insert, nested at the
  // custom section whose full key equals the group name, or, when the custom sections hold no
  // data, under a header of that name.
  if (!options.SubordinateGroup.empty()) {
    WriteHHCSection(text, customSections, customData, L"", standard, options.SubordinateGroup);
    return;
  }
  const ContentsInsert custom = [&](ContentsText& part) {
    WriteHHCSection(part, customSections, customData, L"", {}, L"");
  };
  (options.StandardOrder ? standard : custom)(text);
  (options.StandardOrder ? custom : standard)(text);
}

// Hands the text of the contents file to `write` in pieces as it is made: the template with
// the project name filled in, and the contents written in the place of each
// "##TemplateAppliesTo" (found as a replacement finds it: left to right, letter case ignored).
void StreamHHCText(const HelpProjectOptions& options, TOCSections& pageSections,
                   const TOCDataGroup& pageData, const TOCSections& customSections,
                   const TOCDataGroup& customData, const ContentsText::TextWriter& write) {
  constexpr std::wstring_view kPlaceholder = L"##TemplateAppliesTo";
  pageSections.EnsureContinuity(L"", L"");
  // The project name is escaped and replaces every "##TemplateProject", letter case ignored.
  const std::wstring text = Replace(options.ContentsTemplate, L"##TemplateProject",
                                    EscapeMarkup(options.ProjectName), Case::kInsensitive);
  const std::wstring_view rest = text;
  size_t from = 0;
  // InStr gives a 1-based position and 0 when nothing is found, while `from` is 0-based, hence the
  // "+ 1" and "- 1"; for "ab##TemplateAppliesTo", at is 3, "ab" is written and from becomes 21.
  for (size_t at = InStr(rest, kPlaceholder, 1, Case::kInsensitive); at != 0;
       at = InStr(rest, kPlaceholder, from + 1, Case::kInsensitive)) {
    write(rest.substr(from, at - 1 - from));
    // Each placeholder gets a full, freshly made copy of the contents.
    ContentsText contents(write);
    AppendContents(contents, options, pageSections, pageData, customSections, customData);
    from = at - 1 + kPlaceholder.size();
  }
  // The text after the last placeholder; with no placeholder this is the whole template.
  write(rest.substr(from));
}

}  // namespace

// The contents alone, without the template; `keep_text` is handed to ContentsText.
ContentsText HHCContents(const HelpProjectOptions& options, TOCSections& pageSections,
                         const TOCDataGroup& pageData, const TOCSections& customSections,
                         const TOCDataGroup& customData, bool keep_text) {
  return WithErrorContext(L"HTMLGenerator::WriteHHC::", [&] {
    pageSections.EnsureContinuity(L"", L"");
    ContentsText contents(keep_text);
    AppendContents(contents, options, pageSections, pageData, customSections, customData);
    return contents;
  });
}

// The same streamed text as the file gets, gathered into one string.
std::wstring HHCText(const HelpProjectOptions& options, TOCSections& pageSections,
                     const TOCDataGroup& pageData, const TOCSections& customSections,
                     const TOCDataGroup& customData) {
  return WithErrorContext(L"HTMLGenerator::WriteHHC::", [&] {
    std::wstring text;
    StreamHHCText(options, pageSections, pageData, customSections, customData,
                  [&text](std::wstring_view piece) { text += piece; });
    return text;
  });
}

std::wstring WriteHHC(const HelpProjectOptions& options, TOCSections& pageSections,
                      const TOCDataGroup& pageData, const TOCSections& customSections,
                      const TOCDataGroup& customData) {
  return WithErrorContext(L"HTMLGenerator::WriteHHC::", [&] {
    // The contents of a large site make megabytes of text: written level by level as they
    // are made.
    const std::wstring path = HelpProjectFilePath(options, L".hhc");
    // The sink gets the file in pieces through StreamHHCText and writes it in Windows-1252; the
    // path is returned.
    TopicSink(options.DestinationPath)
        .WriteTextInPieces(
            path,
            [&](const TopicSink::TextWriter& write) {
              StreamHHCText(options, pageSections, pageData, customSections, customData, write);
            },
            TopicSink::Encoding::kWindows1252);
    return path;
  });
}

// One line per index entry in list order, the name escaped and pointing at the escaped topic file
// of its value; the lines replace every "##TemplateIndex".
std::wstring WriteHHK(const HelpProjectOptions& options, const IndexEntryList& indexEntries) {
  return WithErrorContext(L"HTMLGenerator::WriteHHK::", [&] {
    const std::wstring path = HelpProjectFilePath(options, L".hhk");
    std::wstring lines;
    for (const auto& [key, value] : indexEntries) {
      lines += L"<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"";
      lines += EscapeMarkup(key);
      lines += L"\" ><param name=\"Local\" value=\"";
      lines += EscapeMarkup(TopicFileName(value));
      lines += L"\" ></OBJECT>";
      lines += kCrLf;
    }
    const std::wstring text =
        Replace(options.IndexTemplate, L"##TemplateIndex", lines, Case::kInsensitive);
    WriteTextFile(options, path, text);
    return path;
  });
}

std::wstring WriteHHP(const HelpProjectOptions& options) {
  return WithErrorContext(L"HTMLGenerator::WriteHHP::", [&] {
    const std::wstring path = HelpProjectFilePath(options, L".hhp");
    std::wstring files;
    std::wstring folder = options.DestinationPath;
    // The trailing "/" keeps a folder "/out" from stripping the front of "/outer/x.html";
    // "/out/a.html" is listed as "a.html", and a file outside the folder keeps its full path.
    if (!folder.empty() && folder.back() != L'/') folder += L'/';
    for (const std::wstring& file : options.Files) {
      files += StartsWith(file, folder) ? file.substr(folder.size()) : file;
      files += kCrLf;
    }
    std::wstring text = options.ProjectTemplate;
    // Names go into the project file unescaped, unlike in the contents file.
    ReplaceAll(text, L"##TemplateProject", options.ProjectName, Case::kInsensitive);
    ReplaceAll(text, L"##TemplateFile", options.ProjectFileName, Case::kInsensitive);
    // The merge file is the SQL project's ".chm" when SQL is enabled, otherwise the placeholder is
    // removed.
    ReplaceAll(text, L"##MergeFile", options.SQLEnabled ? options.SQLProjectName + L".chm" : L"",
               Case::kInsensitive);
    // Last, so that no file name is taken for a placeholder.
    ReplaceAll(text, L"##FileList", files, Case::kInsensitive);
    WriteTextFile(options, path, text);
    return path;
  });
}

}  // namespace quillet
