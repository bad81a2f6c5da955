// The reader of a site definitions file ("Quillet.ini", or the definitions in "global.asa"):
// lines carrying "##PR", "##CO", "##VDD", "##RVD", "##MLD", "##AT" and "##ATG" define the
// project description, the page footer, virtual directories, global variable descriptions,
// link methods and table-of-contents chapters. The reader parses; a sink applies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class Files;

// "##AT" field "^^" field ... "^^" description.
struct ChapterDefinition {
  std::vector<std::wstring> Fields;  // the fields before the description, trimmed
  std::wstring Key;                  // Fields joined with "__" (empty for none)
  std::wstring Description;
};

// "##ATG" first second description.
struct StandardChapterDefinition {
  std::wstring First;
  std::wstring Second;
  std::wstring Key;  // First + "__" + Second, or First when Second is empty
  std::wstring Description;
};

// What the definitions do, called in the order the reader finds them. The generator
// implements it with its own collections.
class SiteDefinitionsSink {
 public:
  virtual ~SiteDefinitionsSink() = default;
  // "##PR": append a blank and `text` to the project description (once per line, or once
  // with the "##PR_BEGIN" ... "##PR_END" block text when there is no such line).
  virtual void AppendProjectDescription(std::wstring_view text) = 0;
  // "##CO": empty the copyright text; called once before the lines, and only when there are
  // lines.
  virtual void ClearCopyright() = 0;
  // "##CO": append a blank and `text` to the copyright text (per line, or the block).
  virtual void AppendCopyright(std::wstring_view text) = 0;
  // "##VDD": a virtual directory and its folder as written (a relative folder is the sink's
  // to take from the definitions file's folder).
  virtual void AddVirtualRef(std::wstring_view virtual_path, std::wstring_view physical_folder) = 0;
  // "##RVD": a global variable description, flagged as a site-defined value.
  virtual void AddVariableDescription(std::wstring_view name, std::wstring_view description) = 0;
  // "##MLD": a link method.
  virtual void AddMethod(std::wstring_view name, int32_t parameter_number, int32_t mode) = 0;
  // After the "##MLD" lines: the whole text (tabs expanded), for the global tag text; then
  // the generator hands the global descriptions and methods to its Files collection.
  virtual void GlobalHelpText(std::wstring_view text) = 0;
  virtual void Chapter(const ChapterDefinition& chapter) = 0;
  // After the last "##AT" line (called also when there was none).
  virtual void EndChapters() = 0;
  virtual void StandardChapter(const StandardChapterDefinition& chapter) = 0;
};

// A field of a link method definition as the 32-bit number the method takes: a decimal
// number, rounded half to even; nothing for any other text or a number out of range.
std::optional<int32_t> MethodNumber(std::wstring_view field);

// Reads `text` (the whole file) and hands every definition to `sink`, in this order: "##PR",
// "##CO", "##VDD", "##RVD", "##MLD", the global tag text, "##AT", "##ATG". Tags are found
// without regard to case; tabs count as four blanks. Yields to the host before each "##AT"
// and "##ATG" line. A definition that the sink fails on is skipped; the rest still apply.
void ReadSiteDefinitions(std::wstring_view text, SiteDefinitionsSink& sink);

// A site definitions file as read: its text and the folder it lies in (as it is on disk),
// which relative folders in its definitions are taken from.
struct SiteDefinitionsFile {
  std::wstring text;
  std::wstring folder;
};

// The file of a site definitions file in `source_folder` with its text, or nothing when it
// cannot be read. "Quillet.ini" is Windows-1252; "global.asa" is a page and decoded as one. The
// file is read only where `reads` reads the site's pages (Files::ReadRefusal): one that leaves the
// site (a link, "..") or is no regular file is logged with the reason and not read.
std::optional<SiteDefinitionsFile> LoadSiteDefinitionsFile(std::wstring_view source_folder,
                                                           std::wstring_view file_name,
                                                           const Files& reads);

}  // namespace quillet
