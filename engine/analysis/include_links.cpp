/*
 * Rewrites a page's text around its includes. ConvertRunAtServer scans a text's script elements,
 * turns each inline server element into an ASP block, and puts a catalogued server library's
 * working text in front of its element. LinkIncludes builds a listing text in two passes: first
 * each include directive's reference is wrapped in a link to the include's listing page, then each
 * script library src value in that result is. IncludeLink names the stem that those links and
 * topics use, from the path below the site root. Each pass copies the text left of a match, writes
 * its replacement and moves a cursor past it, skipping matches that start behind the cursor.
 */
#include "engine/analysis/include_links.h"

#include <algorithm>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/marks.h"
#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/common/include_stem.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/fs/fs.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

bool IsQuote(wchar_t c) {
  return c == L'"' || c == L'\'';
}

// The listing markup of a link to an include's listing page around `text`: the listing's
// file name as it is written, in hexadecimal for a stem that holds a "%" form.
std::wstring LinkMarkup(std::wstring_view stem, std::wstring_view text) {
  // The anchor is written with marker characters instead of "<", ">" and a space, so the escaping
  // of the listing text leaves it intact; the href names the listing page of `stem`.
  std::wstring link;
  link += MarkupOpenMark;
  link += L"a";
  link += MarkupSpaceMark;
  link += L"href=\"";
  link += TopicFileName(std::wstring(stem) + L"_src");
  link += L"\"";
  link += MarkupCloseMark;
  link += text;
  link += MarkupOpenMark;
  link += L"/a";
  link += MarkupCloseMark;
  return link;
}

}  // namespace

std::wstring ConvertRunAtServer(const ASPParser& parser, std::wstring_view text,
                                Files& project_files, bool& converted) {
  return WithErrorContext(L"ASPParser::ConvertRunAtServer::", [&]() -> std::wstring {
    const RegExp script_pattern(Files::kScriptPattern, true, true);
    const RegExpMatches elements = script_pattern.Execute(text);
    if (elements.empty()) return std::wstring(text);
    const RegExp server_pattern(L"runat\\s*=\\s*\"?server\"?|runat\\s*=\\s*'?server'?", false,
                                true);
    const RegExp src_pattern(L"\\bsrc\\s*=\\s*", false, true);

    std::wstring result;
    result.reserve(text.size());
    size_t consumed = 0;  // 0-based: the first character not yet copied
    for (const RegExpMatch& match : elements) {
      YieldToHost();
      // The element begins at the first "<" of the match value, which may follow other matched
      // characters; an element before `consumed` lies inside text already replaced.
      const size_t element = match.FirstIndex + match.Value.find(L'<');
      if (element < consumed) continue;  // inside an element already converted
      const size_t tag_start = match.FirstIndex + match.Length;
      const size_t gt = text.find(L'>', tag_start);
      if (gt == std::wstring_view::npos) {
        WriteLog(L"ConvertRunAtServer: Can't find the end of the start of script block file :" +
                 parser.SourceFile());
        continue;
      }
      // The start tag's attributes, from the end of the match up to the ">"; the tests run on the
      // lowercased copy, and positions found there are read back from `original`, which keeps the
      // src value's letter case.
      const std::wstring_view original = text.substr(tag_start, gt - tag_start);
      const std::wstring tag = LCase(original);
      if (!server_pattern.Test(tag)) continue;
      // Set as soon as a server element is seen, even when that element then stays as it is (a src
      // that does not resolve, a self-closing or unclosed element).
      converted = true;

      const RegExpMatches src = src_pattern.Execute(tag);
      if (!src.empty()) {
        // A server library: its working text joins the page's code; the element stays.
        size_t from = src[0].FirstIndex + src[0].Length;
        size_t to;
        if (from < original.size() && IsQuote(original[from])) {
          const wchar_t quote = original[from++];
          to = original.find(quote, from);
        } else {
          to = original.find(L' ', from);
        }
        if (to == std::wstring_view::npos) to = original.size();
        std::wstring value = Trim(NormalizePath(original.substr(from, to - from)));
        // The query part is dropped before resolving, so "lib/a.vbs?v=2" resolves as "lib/a.vbs".
        if (const size_t query = value.find(L'?'); query != std::wstring::npos) value.resize(query);
        if (value.empty()) continue;
        const std::wstring path = project_files
                                      .ResolveReference(IncludeKind::kScriptLibrary, value,
                                                        parser.SourceFolder(), parser.RootPath())
                                      .path;
        if (path.empty()) continue;
        // Only a catalogued library is put in; `consumed` stays at the element, so the element
        // itself is copied later along with the text after it.
        if (File* library = project_files.Find(path)) {
          result.append(text.substr(consumed, element - consumed));
          result.push_back(L' ');
          result.append(library->WorkingText());
          result.push_back(L' ');
          consumed = element;
        }
        continue;
      }

      // An inline server element becomes an ASP block in its place.
      if (!original.empty() && original.back() == L'/') continue;  // self-closing: no content
      // InStr is 1-based: it searches from the character after ">" (0-based gt + 1) and returns 0
      // when there is no "</script>", which leaves an unclosed element as it is.
      const size_t close = InStr(text, L"</script>", gt + 2, Case::kInsensitive);
      if (close == 0) continue;
      result.append(text.substr(consumed, element - consumed));
      result.append(L"<% ");
      // Example: with ">" at 0-based 20 and "</script>" at 0-based 22, InStr returns 23, the body
      // is the one character at 21, and `consumed` becomes 31, just past the 9-character close
      // tag.
      result.append(text.substr(gt + 1, close - 1 - (gt + 1)));
      result.append(L" %>");
      consumed = close - 1 + 9;  // past "</script>"
    }
    // The text after the last replacement; when nothing was replaced, the whole text.
    if (consumed < text.size()) result.append(text.substr(consumed));
    return result;
  });
}

std::wstring IncludeLink(std::wstring_view path, std::wstring_view root, bool distinct) {
  if (path.empty()) return {};
  // Inside the root, the stem comes from the path after the root's characters, so it starts with
  // its separator: root "/srv/site/" (trailing separator dropped) and "/srv/site/inc/db.inc" give
  // "/inc/db.inc".
  if (!root.empty() && IsPathInside(path, root)) {
    const std::wstring inner = CollapseDots(NormalizePath(path));
    std::wstring outer = CollapseDots(NormalizePath(root));
    while (!outer.empty() && outer.back() == L'/')
      outer.pop_back();
    return IncludeStem(std::wstring_view(inner).substr(std::min(outer.size(), inner.size())), false,
                       distinct);
  }
  // Outside the root, or with no root, the whole path is kept minus a drive letter and colon;
  // IncludeStem's second argument is true only when a root was given, which here means the path is
  // outside it.
  std::wstring whole = NormalizePath(path);
  if (whole.size() >= 2 && IsAsciiLetter(whole[0]) && whole[1] == L':') whole.erase(0, 2);
  return IncludeStem(CollapseDots(whole), !root.empty(), distinct);
}

std::wstring LinkIncludes(const File& file, Files& project_files, bool include_includes) {
  if (!include_includes) return file.RawText();
  return WithErrorContext(L"ASPParser::LinkIncludes::", [&] {
    const std::wstring& raw = file.RawText();
    // The catalogue's current file is this file while references resolve, and the saved one is put
    // back before returning.
    const std::wstring saved_current = project_files.CurrentFile();
    project_files.SetCurrentFile(file.FilePath());

    const RegExp include_pattern(Files::kIncludePattern, true, true);
    std::wstring linked;
    linked.reserve(raw.size() + raw.size() / 8);
    size_t consumed = 0;
    for (const RegExpMatch& match : include_pattern.Execute(raw)) {
      YieldToHost();
      if (match.FirstIndex < consumed) continue;
      const IncludeDetails details =
          project_files.GetIncludeDetails(raw, file.FolderPath(), match, 3);
      // `details.end` is 1-based: the reference ends before 0-based end - 1, and the copy resumes
      // at end + 2, just past "-->"; with "-->" at 0-based 40, end is 41 and the copy resumes at
      // 43.
      if (details.end == 0) break;  // no "-->" follows: the rest stays as it is
      // The reference as written, without its quotes and any "?...".
      const size_t start = match.FirstIndex + match.Length;
      std::wstring reference = Trim(raw.substr(start, details.end - 1 - start));
      // An opening quote is written again on both sides of the reference, while a closing quote of
      // either kind is dropped, so the rewritten reference's quotes always pair.
      std::wstring quote;
      if (!reference.empty() && IsQuote(reference.front())) {
        quote.assign(1, reference.front());
        reference.erase(0, 1);
      }
      if (!reference.empty() && IsQuote(reference.back())) reference.pop_back();
      reference = Trim(reference);
      // An unresolved reference is only logged; it is still written below, without a link.
      if (details.path.empty()) {
        WriteLog(L"LinkIncludes: Error finding link for [" + reference + L"] in file " +
                 file.FilePath() + L". File may be missing.");
      }
      linked.append(raw, consumed, match.FirstIndex - consumed);
      linked.append(Replace(match.Value, L" ", MarkupSpaceMark));
      linked.append(quote);
      // Only a catalogued include has a listing of its own (a page including itself has not).
      const std::wstring stem = project_files.Exists(details.path)
                                    ? project_files.TopicStem(details.path)
                                    : std::wstring();
      linked.append(stem.empty() ? reference : LinkMarkup(stem, reference));
      linked.append(quote);
      // White space that stood before "-->" is not kept: the directive always ends in one space
      // and "-->".
      linked.append(L" -->");
      consumed = details.end + 2;
    }
    if (consumed < raw.size()) linked.append(raw, consumed, std::wstring::npos);

    // Script library src values.
    const RegExp script_pattern(Files::kScriptPattern, true, true);
    // This pass scans `linked`, so the positions it gets already count the include links written
    // above.
    const RegExpMatches elements = script_pattern.Execute(linked);
    std::wstring result;
    result.reserve(linked.size());
    size_t copied = 0;
    for (const RegExpMatch& match : elements) {
      YieldToHost();
      const ScriptLibraryDetails lib =
          project_files.GetScriptLibraryDetails(linked, file.FolderPath(), match, 3);
      if (!lib.found || lib.path.empty() || lib.value_start == 0) continue;
      // The details are 1-based, so the src value is the 0-based range [from, to); a value that
      // starts before `copied` or ends before it starts gets no link.
      const size_t from = lib.value_start - 1;
      const size_t to = lib.value_end - 1;
      if (from < copied || to < from) continue;
      result.append(linked, copied, from - copied);
      result.append(LinkMarkup(project_files.TopicStem(lib.path), linked.substr(from, to - from)));
      copied = to;
    }
    // Everything from the last link on; with no library linked, `result` equals `linked`.
    result.append(linked, copied, std::wstring::npos);
    project_files.SetCurrentFile(saved_current);
    return result;
  });
}

}  // namespace quillet
