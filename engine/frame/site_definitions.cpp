/*
 * Finds each tag with a global, case-insensitive regular expression and cuts the text after the
 * tag up to the line end. That text is split on "^^" into trimmed fields and handed to the sink,
 * and every sink call is wrapped so that a throw drops only that definition. ReadSiteDefinitions
 * fixes the order of the passes over one tab-expanded copy of the text. LoadSiteDefinitionsFile
 * finds the file, asks the Files object whether it may be read, and picks the decoding by
 * extension.
 */
#include "engine/frame/site_definitions.h"

#include <cmath>
#include <limits>

#include "engine/analysis/files.h"
#include "engine/analysis/text_cleanup.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr std::wstring_view kFieldSeparator = L"^^";

// The matches of `pattern` (Global, IgnoreCase) in `text`.
RegExpMatches FindTags(std::wstring_view pattern, std::wstring_view text) {
  RegExp regexp(pattern, /*global=*/true, /*ignore_case=*/true);
  return regexp.Execute(text);
}

// The text of a definition: what follows the tag, up to the end of its line, trimmed of
// blanks. With `keep_cr` the line ends at its line feed, so a carriage return before it stays
// at the end of the text; otherwise at the first carriage return or line feed.
std::wstring DefinitionText(std::wstring_view text, const RegExpMatch& match, size_t tag_length,
                            bool keep_cr) {
  // The start is the tag's literal length past the match, so blanks eaten by "\s+" are included
  // and then trimmed away. Clamping to the size keeps substr from throwing on a match at the very
  // end. A tag followed straight by a line break yields empty text, since the line ends where it
  // starts.
  const size_t start = std::min(match.FirstIndex + tag_length, text.size());
  size_t end = keep_cr ? text.find(L'\n', start) : text.find_first_of(L"\r\n", start);
  if (end == std::wstring_view::npos) end = text.size();
  return Trim(text.substr(start, end - start));
}

std::vector<std::wstring> Fields(std::wstring_view definition) {
  std::vector<std::wstring> fields = Split(definition, kFieldSeparator);
  for (std::wstring& field : fields)
    field = Trim(field);
  return fields;
}

// Splits off the first field of an "##ATG" text: it ends at the first "^^" or, when the text
// has none, at the first blank. Returns the field; `rest` gets what follows the separator.
std::wstring TakeStandardField(std::wstring_view text, std::wstring& rest) {
  // For example, "A^^B^^Text" gives "A" with rest "B^^Text", and "A B more text" gives "A" with
  // rest "B more text". "A^^B C" mixes both: the first call cuts at "^^"; the second finds none
  // and cuts at the blank, so the description is "C".
  size_t cut = text.find(kFieldSeparator);
  size_t skip = kFieldSeparator.size();
  if (cut == std::wstring_view::npos) {
    cut = text.find(L' ');
    skip = 1;
  }
  if (cut == std::wstring_view::npos) {
    rest.clear();
    return Trim(text);
  }
  rest = Trim(text.substr(cut + skip));
  return Trim(text.substr(0, cut));
}

// Runs one definition's sink call; a failure skips that definition only.
template <typename Call>
void Apply(Call&& call) {
  try {
    call();
  } catch (...) {
    // A site definition that cannot be applied is ignored.
  }
}

// "##PR" and "##CO": the lines, or else the plain block.
void ReadDescriptionTag(std::wstring_view text, std::wstring_view tag, bool clear_first,
                        SiteDefinitionsSink& sink,
                        void (SiteDefinitionsSink::*append)(std::wstring_view)) {
  // The line pattern needs blanks right after the tag, so "##PR_BEGIN" never counts as a line, and
  // the block form is tried only when no line form exists.
  std::wstring line_pattern(tag);
  line_pattern += L"\\s+";
  const RegExpMatches lines = FindTags(line_pattern, text);
  if (!lines.empty()) {
    if (clear_first) Apply([&] { sink.ClearCopyright(); });
    for (const RegExpMatch& match : lines) {
      const std::wstring line = DefinitionText(text, match, tag.size(), /*keep_cr=*/false);
      Apply([&] { (sink.*append)(line); });
    }
    return;
  }
  // The block is fetched inside Apply, so a failure of GetBlockComment also skips only this
  // definition.
  Apply([&] {
    std::wstring begin(tag), end(L"'*\\s*");
    begin += L"_BEGIN\\s+";
    end += tag;
    end += L"_END\\b";
    const std::wstring block = GetBlockComment(begin, end, text);
    (sink.*append)(block);
  });
}

}  // namespace

std::optional<int32_t> MethodNumber(std::wstring_view field) {
  const std::optional<double> number = ParseNumber(field);
  if (!number) return std::nullopt;
  // nearbyint under the default rounding mode rounds halves to even ("2.5" -> 2). The range check
  // comes before the cast because converting an out-of-range double to int32_t is undefined.
  const double rounded = std::nearbyint(*number);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

void ReadSiteDefinitions(std::wstring_view file_text, SiteDefinitionsSink& sink) {
  // Every later pass reads this copy, so match indexes and definition text agree on the expanded
  // tabs.
  const std::wstring text = Replace(file_text, L"\t", L"    ");

  ReadDescriptionTag(text, L"##PR", false, sink, &SiteDefinitionsSink::AppendProjectDescription);
  ReadDescriptionTag(text, L"##CO", true, sink, &SiteDefinitionsSink::AppendCopyright);

  for (const RegExpMatch& match : FindTags(L"##VDD\\s+", text)) {
    const std::vector<std::wstring> fields = Fields(DefinitionText(text, match, 5, false));
    std::wstring virtual_path, physical;
    // With fewer than two fields, both texts stay empty and the sink still gets the call.
    if (fields.size() >= 2) {
      virtual_path = fields[0];
      physical = fields[1];
    }
    Apply([&] { sink.AddVirtualRef(virtual_path, physical); });
  }

  for (const RegExpMatch& match : FindTags(L"##RVD\\s+", text)) {
    const std::vector<std::wstring> fields = Fields(DefinitionText(text, match, 5, false));
    const std::wstring name = fields.empty() ? std::wstring() : fields[0];
    const std::wstring description = fields.size() >= 2 ? fields[1] : std::wstring();
    Apply([&] { sink.AddVariableDescription(name, description); });
  }

  for (const RegExpMatch& match : FindTags(L"##MLD\\s+", text)) {
    const std::vector<std::wstring> fields = Fields(DefinitionText(text, match, 5, false));
    // A link method needs a name and two numeric fields; anything else is dropped without a sink
    // call.
    if (fields.size() < 3 || fields[0].empty()) continue;
    const std::optional<int32_t> number = MethodNumber(fields[1]);
    const std::optional<int32_t> mode = MethodNumber(fields[2]);
    if (!number || !mode) continue;
    Apply([&] { sink.AddMethod(fields[0], *number, *mode); });
  }

  Apply([&] { sink.GlobalHelpText(text); });

  // "\b" keeps "##ATG" out of this pass, since "T" and "G" are both word characters.
  for (const RegExpMatch& match : FindTags(L"##AT\\b", text)) {
    YieldToHost();
    std::vector<std::wstring> fields = Fields(DefinitionText(text, match, 4, false));
    if (fields.empty()) continue;
    ChapterDefinition chapter;
    // The last field is the description: "Intro ^^ Setup ^^ How to start" gives Key "Intro__Setup"
    // and Description "How to start", while a single field leaves Key empty.
    chapter.Description = std::move(fields.back());
    fields.pop_back();
    // Join must run before the move below empties fields.
    chapter.Key = Join(fields, L"__");
    chapter.Fields = std::move(fields);
    Apply([&] { sink.Chapter(chapter); });
  }
  Apply([&] { sink.EndChapters(); });

  for (const RegExpMatch& match : FindTags(L"##ATG\\b", text)) {
    YieldToHost();
    const std::wstring definition = DefinitionText(text, match, 5, false);
    StandardChapterDefinition chapter;
    std::wstring rest, description;
    chapter.First = TakeStandardField(definition, rest);
    chapter.Second = TakeStandardField(rest, description);
    chapter.Description = std::move(description);
    chapter.Key = chapter.Second.empty() ? chapter.First : chapter.First + L"__" + chapter.Second;
    Apply([&] { sink.StandardChapter(chapter); });
  }
}

std::optional<SiteDefinitionsFile> LoadSiteDefinitionsFile(std::wstring_view source_folder,
                                                           std::wstring_view file_name,
                                                           const Files& reads) {
  const std::optional<std::wstring> path =
      ResolvePath(CollapseDots(BuildPath(source_folder, NormalizePath(file_name))));
  if (!path) return std::nullopt;
  if (const std::wstring refusal = reads.ReadRefusal(*path); !refusal.empty()) {
    WriteLog(L"The site definitions file [" + *path + L"] is not read: " + refusal + L".");
    return std::nullopt;
  }
  const std::optional<std::string> bytes = ReadFileBytes(*path);
  if (!bytes) return std::nullopt;
  SiteDefinitionsFile file;
  // The folder comes from the resolved path, as it is on disk, not from source_folder.
  file.folder = GetParentFolderName(*path);
  // The extension check ignores case, so "QUILLET.INI" is read as Windows-1252 too.
  file.text = EndsWith(file_name, L".ini", Case::kInsensitive) ? DecodeCp1252(*bytes)
                                                               : DecodeSourceText(*bytes);
  return file;
}

}  // namespace quillet
