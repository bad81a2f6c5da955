// Source listing topics ({link name}_src.html): a file's source text with its includes
// linked to their own listings, a bookmark before every located procedure (the targets of
// "Methods in file:"), and, when colour coding is on, coloured markup, script, style sheets,
// comments and strings. The listing is a UTF-8 topic made from the summary template.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillet {

class File;
class Files;
class Procs;

// What a listing topic takes from the generator that writes it.
struct SourceListingPage {
  std::wstring template_text;     // the summary template ("template_at.nhtml")
  std::wstring destination_path;  // the output folder
  std::wstring style_sheet;       // the style-sheet name ("##StyleSheet"), escaped
  std::wstring page_header;       // BuildPageHeader(custom header, "Source Code", ...)
  std::wstring copyright;         // "##TemplateCopy", as HTML
  bool classic = false;           // classic layout (related-topics control as the menu)
  bool include_includes = false;  // include references become links to their listings
  std::wstring engine_file_name;  // the generator's FileName, named in the failure text
  // Receives the full path of every topic written (the generator's TempFiles); may be empty.
  std::function<void(std::wstring_view)> add_temp_file;
};

// `text` with a bookmark {open}a{blank}name="n"{close}{open}/a{close} right after the n-th
// line feed for every procedure of `procs` (in collection order) whose LineNumber n is
// greater than 0 and smaller than the number of line feeds. A larger n is logged
// ("AddProcBookMarks: Pos (n) greater than max lines (count) in file: " + `file_path`) and
// gets no bookmark. Without procedures (null or empty) the text comes back unchanged.
std::wstring AddProcBookmarks(std::wstring text, const Procs* procs, std::wstring_view file_path,
                              std::wstring_view open_mark, std::wstring_view close_mark,
                              std::wstring_view blank);

// The block-model library flag and language of a file's listing: a file without a run-at
// value is no script library (false, 0); a library's language name decides ("vbscript" 1,
// "jscript" or "javascript" 3, empty: 1 for a server library, else 3); any other name gives
// (false, 0).
int32_t ListingLanguage(const File& file, bool& library);

// The body of a listing: `text` (with its links and bookmarks written in markup markers)
// coloured block by block when `colorize` is set (the ASP blocks of a page whose directive
// names JScript as its language are coloured as JScript), then escaped for HTML ("&", two blanks,
// ">", "<", CR dropped, LF "<br>", TAB "&#09;") with the markup markers made real markup.
std::wstring ListingBody(std::wstring_view text, bool colorize, bool library, int32_t language);
// The same body handed to `piece` in pieces, in order (one a block when coloured): the
// coloured text, several times the source's size, is never held whole, and `text` goes as
// soon as the blocks hold it.
void StreamListingBody(std::wstring text, bool colorize, bool library, int32_t language,
                       const std::function<void(std::wstring_view)>& piece);

// The escaping of listing text: "&" -> "&amp;", two blanks -> " &nbsp;", ">" -> "&gt;",
// "<" -> "&lt;", CR removed, LF -> "<br>", TAB -> "&#09;"; then MarkupOpenMark -> "<",
// MarkupCloseMark -> ">", MarkupSpaceMark -> " ".
std::wstring EscapeListingText(std::wstring_view text);

// Writes the listing topic of `file`, whose source text with its includes linked in is
// `text`: {destination}/{link_name}_src.html, one file (a name holding "#" in its
// hexadecimal form).
// `file_name` is the name shown in the title. Colours when ColorizeListings() is on. The
// file's texts are released before the bookmarks go in (its procedures keep their line
// numbers), and the topic is written as it is made, never held whole. The path goes to
// add_temp_file.
// Failure: logged as "HTMLGenerator::WriteSourceCode::" + description + " File: " +
// engine_file_name and raised again.
void WriteSourceCode(const SourceListingPage& page, std::wstring text, std::wstring_view link_name,
                     std::wstring_view file_name, File& file);

// The listing of one file as the page pipeline and the include writer make it: the file's
// includes linked into its source text (LinkIncludes, with page.include_includes), then
// WriteSourceCode. Failures as for WriteSourceCode.
void WriteFileListing(const SourceListingPage& page, File& file, Files& project_files,
                      std::wstring_view link_name, std::wstring_view file_name);

}  // namespace quillet
