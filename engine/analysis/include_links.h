// The parts of the ASP preprocessing that deal with a file's includes: server script
// elements turned into ASP code, and include references turned into links in a source
// listing. They work on an ASPParser's file and root and on the project's catalogue.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

class ASPParser;
class File;
class Files;

// `text` with its server script elements made ASP code: an inline element ("runat=server",
// no src) becomes "<% " + its content + " %>" in its place; a server library element stays
// and the current WorkingText of its catalogued file (in `project_files`) is put before it.
// `converted` is set when any element was converted. A start tag without ">" is logged
// ("ConvertRunAtServer: Can't find the end of the start of script block file :" + path).
// Errors: logged with "ASPParser::ConvertRunAtServer::" in front and raised again.
std::wstring ConvertRunAtServer(const ASPParser& parser, std::wstring_view text,
                                Files& project_files, bool& converted);

// The stem of an include's topic and listing page (the files TopicFileName(stem) and
// TopicFileName(stem + "_src")), named from the include's path below the site's `root`, so
// that the help does not depend on, nor show, the folder the site sat in: "/inc/header.inc"
// gives "__inc__header.inc". A path outside the root (a virtual directory's folder), or any
// path when there is no root, keeps its whole path (without a drive), behind "__outside" when
// outside the root. IncludeStem (include_stem.h) makes the stem, so no two includes and no
// include and page share one. With `distinct`, the distinct stem (IncludeStem) of an include
// whose path differs from another's only in letter case (Files::TopicStem decides). Empty for
// an empty path.
std::wstring IncludeLink(std::wstring_view path, std::wstring_view root, bool distinct = false);

// The listing text of `file`: its RawText with every include reference and script library
// src value that resolves wrapped in a link to the include's listing page, written with the
// markup marker characters so that the links survive the escaping of the source text.
// Without `include_includes` the RawText comes back unchanged. A reference that does not
// resolve is logged ("LinkIncludes: Error finding link for [...] in file ... File may be
// missing.") and written without a link. Errors: logged with "ASPParser::LinkIncludes::" in
// front and raised again.
std::wstring LinkIncludes(const File& file, Files& project_files, bool include_includes);

}  // namespace quillet
