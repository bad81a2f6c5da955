/*
 * Implements the shared text routines. Each body runs inside WithErrorContext under its own
 * routine name, so an unexpected error is logged and raised with that prefix, while expected
 * failures return empty text. A source file is read in chunks, decoded, and its percent-suffixed
 * sizes are fixed. Relative paths come from splitting both paths into a root and a list of names
 * and comparing them. The comment routines work through one regular-expression engine, either the
 * caller's or a local one, and change its pattern and flags in turn.
 */
#include "engine/analysis/globals.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"

namespace quillet {

namespace {

// Files are read in pieces of this size, yielding to the host every fifth piece.
constexpr size_t kReadChunk = 40960;
constexpr int kChunksPerYield = 5;

// Returns a reference to `own` when no engine is given, so each caller declares `own` in its own
// scope just before the call.
RegExp& Use(RegExp* regexp, RegExp& own) {
  return regexp ? *regexp : own;
}

}  // namespace

RegExpMatches GetPatternMatches(std::wstring_view literal, std::wstring_view text, RegExp* regexp) {
  return WithErrorContext(L"modGlobals::GetPatternMatches::", L"$", [&] {
    std::wstring pattern;
    // In the worst case every character is escaped, which doubles the length.
    pattern.reserve(literal.size() * 2);
    for (wchar_t c : literal) {
      // For example, "a.b(c)" becomes "a\.b\(c\)", so it matches only itself.
      if (std::wstring_view(L"*+?[]()^$.").find(c) != std::wstring_view::npos) pattern += L'\\';
      pattern += c;
    }
    RegExp own;
    RegExp& re = Use(regexp, own);
    re.SetPattern(pattern);
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    return re.Execute(text);
  });
}

std::wstring GetFileText(std::wstring_view path, bool expand_tabs) {
  return WithErrorContext(L"modGlobals::GetFileText::", [&]() -> std::wstring {
    // std::filesystem takes the UTF-8 form of the path. With an error_code, is_directory does not
    // throw, and a failed check counts as not a folder.
    const std::filesystem::path file(ToUtf8(path));
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
      WriteLog(L"GetFileText: Unable to read file " + std::wstring(path) +
               L", it is a folder. Using empty text.");
      return {};
    }
    if (FileExists(path) && !IsRegularFile(path)) {
      // A FIFO would wait for a writer, a device never ends.
      WriteLog(L"GetFileText: Unable to read file " + std::wstring(path) +
               L", it is not a regular file. Using empty text.");
      return {};
    }
    // A missing file passes both checks above and is reported here, when Open fails.
    FileReader in;
    if (!in.Open(path)) {
      WriteLog(L"GetFileText: Unable to open file " + std::wstring(path) + L". Using empty text.");
      return {};
    }
    std::string bytes;
    int chunks = 0;
    while (!in.AtEnd()) {
      bytes += in.Read(kReadChunk);
      // The host gets control every fifth chunk, that is every 5 × 40960 = 204800 bytes.
      if (++chunks % kChunksPerYield == 0) YieldToHost();
    }
    YieldToHost();
    if (bytes.empty()) {
      WriteLog(L"GetFileText: File " + std::wstring(path) + L" is empty.");
      return {};
    }
    // Line ends are unified after decoding, so the tab and percent fixes see CR LF text.
    std::wstring text = ToCrLfLineEnds(DecodeSourceText(bytes));
    if (expand_tabs) ReplaceAll(text, L"\t", L"    ");
    text = FixPercentAttribute(text, L"width");
    return FixPercentAttribute(text, L"height");
  });
}

std::wstring FixPercentAttribute(std::wstring_view text, std::wstring_view attribute) {
  return WithErrorContext(L"modGlobals::FixPercentAttribute::", [&] {
    // The attribute name replaces the "key" placeholder. This form needs a quote and blanks before
    // the name, as in `class="a" height=5%>`.
    const std::wstring quoted =
        Replace(L"([\"'][ \\t]+key[ \\t]*=[ \\t]*[0-9]{1,3})%>", L"key", attribute);
    // This form needs a word and blanks before the name, as in `<td width=100%>`.
    const std::wstring named =
        Replace(L"(\\w+[ \\t]+key[ \\t]*=[ \\t]*[0-9]{1,3})%>", L"key", attribute);
    const RegExp first(quoted, true, false);
    const RegExp second(named, true, false);
    // The second form runs on the first form's result. Both keep group 1 and drop only the "%", so
    // "width=100%>" becomes "width=100>".
    return second.Replace(first.Replace(text, L"$1>"), L"$1>");
  });
}

namespace {

// A path split for relative-path computation: its root ("c:", "\\server\share", "/" or empty
// for a relative path) and its folder and file names.
struct SplitPath {
  // The root is folded in case, so "C:\" and "c:\" compare equal in GetRelativePath.
  std::wstring root;
  // Empty names and "." are left out, while ".." is kept as a plain name.
  std::vector<std::wstring> parts;
};

bool IsDriveForm(std::wstring_view path) {
  // A drive form is a letter followed by a colon.
  return path.size() >= 2 && path[1] == L':' && IsAsciiLetter(path[0]);
}

bool IsWindowsForm(std::wstring_view path) {
  // One backslash anywhere is enough for the Windows form.
  return IsDriveForm(path) || path.find(L'\\') != std::wstring_view::npos;
}

SplitPath SplitForRelative(std::wstring_view path, bool windows) {
  SplitPath out;
  // "/" always separates names, and "\" does so only in the Windows form.
  auto is_sep = [windows](wchar_t c) { return c == L'/' || (windows && c == L'\\'); };
  size_t i = 0;
  if (windows && IsDriveForm(path)) {
    out.root = FoldCase(path.substr(0, 2));
    i = 2;
    // "C:x" (relative to the drive's current folder) has no root folder: keep it apart
    // from "C:\x".
    if (i < path.size() && is_sep(path[i])) out.root += L'\\';
  } else if (windows && path.size() >= 2 && is_sep(path[0]) && is_sep(path[1])) {
    // "\\server\share" is the root of a network path.
    size_t end = 2;
    // The loop reads the server name, skips one separator, then reads the share name. For
    // "\\srv\share\a", end moves to 5, then to 6, then to 11, so the root becomes "\\srv\share".
    for (int names = 0; names < 2 && end < path.size(); ++names) {
      while (end < path.size() && !is_sep(path[end]))
        ++end;
      if (names == 0 && end < path.size()) ++end;
    }
    out.root = L"\\\\" + FoldCase(path.substr(2, end - 2));
    // Forward slashes become backslashes, so "//srv/share" and "\\srv\share" give the same root.
    for (wchar_t& c : out.root) {
      if (c == L'/') c = L'\\';
    }
    i = end;
  } else if (!path.empty() && is_sep(path[0])) {
    // In the Windows form, a single leading "\" also gives the root "/".
    out.root = L"/";
  }
  // Runs of separators are skipped, so doubled and trailing separators add no empty names.
  while (i < path.size()) {
    while (i < path.size() && is_sep(path[i]))
      ++i;
    size_t end = i;
    while (end < path.size() && !is_sep(path[end]))
      ++end;
    if (end > i) {
      std::wstring part(path.substr(i, end - i));
      if (part != L".") out.parts.push_back(std::move(part));
    }
    i = end;
  }
  return out;
}

}  // namespace

std::wstring GetRelativePath(std::wstring_view from_folder, std::wstring_view to_path) {
  return WithErrorContext(L"modGlobals::GetRelativePath::", L"$", [&]() -> std::wstring {
    // Equal paths give empty text before any splitting.
    if (SameText(from_folder, to_path)) return {};
    if (from_folder.empty() || to_path.empty()) return {};
    // If either path is in Windows form, both are split that way, so their roots compare
    // consistently. "/site" against "C:\site\x.asp" gives roots "/" and "c:\", which differ.
    const bool windows = IsWindowsForm(from_folder) || IsWindowsForm(to_path);
    const SplitPath from = SplitForRelative(from_folder, windows);
    const SplitPath to = SplitForRelative(to_path, windows);
    // Paths without a common root (other drives, a relative and an absolute path) have no
    // relative path, nor has a target without a name.
    if (from.root != to.root || to.parts.empty()) return {};
    size_t common = 0;
    // The common prefix of names is compared ignoring case.
    while (common < from.parts.size() && common < to.parts.size() &&
           SameText(from.parts[common], to.parts[common])) {
      ++common;
    }
    // Relative paths without any common name are unrelated.
    if (from.root.empty() && common == 0) return {};
    const wchar_t sep = windows ? L'\\' : L'/';
    std::wstring out;
    // When the target lies inside the folder, the result starts with ".". For "C:\site\a" to
    // "C:\site\a\x.asp", common is 2, so the result is ".\x.asp".
    if (common == from.parts.size()) {
      out = L".";
    } else {
      // One ".." is added per remaining folder name. For "C:\site\a\b" to "c:\SITE\c\x.asp",
      // common is 1, which gives "..\..\c\x.asp".
      for (size_t i = common; i < from.parts.size(); ++i) {
        if (!out.empty()) out += sep;
        out += L"..";
      }
    }
    for (size_t i = common; i < to.parts.size(); ++i) {
      out += sep;
      out += to.parts[i];
    }
    return out;
  });
}

std::wstring CleanSpaceSequence(std::wstring_view text) {
  return WithErrorContext(L"modGlobals::CleanSpaceSequence::", [&] {
    YieldToHost();
    // Only spaces are joined; tabs stay as they are.
    const RegExp spaces(L" {2,}", true, true);
    return spaces.Replace(text, L" ");
  });
}

std::wstring CleanTicksFromBlockComment(std::wstring_view text, RegExp* regexp) {
  return WithErrorContext(L"modGlobals::CleanTicksFromBlockComment::", [&] {
    std::wstring out(text);
    // Each end apostrophe is removed with a trim that follows it, so "' a '" becomes "a".
    if (!out.empty() && out.front() == L'\'') out = Trim(std::wstring_view(out).substr(1));
    if (!out.empty() && out.back() == L'\'') {
      out = Trim(std::wstring_view(out).substr(0, out.size() - 1));
    }
    RegExp own;
    RegExp& re = Use(regexp, own);
    // Only the break character directly before the blanks and apostrophe is replaced. In "a\r\n  '
    // b", the LF becomes a space and the CR stays, giving "a\r  b".
    re.SetPattern(L"[\\n\\r]{1}[ \\t]*'");
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    return re.Replace(out, L" ");
  });
}

std::wstring GetBlockComment(std::wstring_view start_pattern, std::wstring_view end_pattern,
                             std::wstring_view text, RegExp* regexp) {
  // The context carries the start pattern, so an error names the tag that failed.
  std::wstring context(L"modGlobals::GetBlockComment::");
  context += start_pattern;
  context += L"::";
  return WithErrorContext(context, [&]() -> std::wstring {
    RegExp own;
    RegExp& re = Use(regexp, own);
    re.SetGlobal(true);
    re.SetIgnoreCase(true);
    re.SetPattern(start_pattern);
    const RegExpMatches starts = re.Execute(text);
    if (starts.empty()) return {};
    // Once the start matches are found, the engine holds the end pattern for every body.
    re.SetPattern(end_pattern);
    std::wstring result;
    for (const RegExpMatch& start : starts) {
      // From the match's last character on: the start patterns end in white space.
      const size_t from = start.FirstIndex + (start.Length > 0 ? start.Length - 1 : 0);
      // The end is searched in the rest of the whole text, so one body may run across later start
      // lines.
      const std::wstring rest = Trim(text.substr(std::min(from, text.size())));
      const RegExpMatches ends = re.Execute(rest);
      // A start with no end after it adds nothing.
      if (ends.empty()) continue;
      result += L' ';
      result.append(rest, 0, ends.front().FirstIndex);
    }
    // Unlike CleanTicksFromBlockComment, no blanks may stand between the break and the apostrophe.
    re.SetPattern(L"[\\n\\r]{1}'");
    return re.Replace(result, L" ");
  });
}

std::wstring ExtractItemFromObject(RegExp& regexp, std::wstring_view pattern,
                                   std::wstring_view text) {
  return WithErrorContext(L"modGlobals::ExtractItemFromObject::", [&]() -> std::wstring {
    // Only the pattern is set here; case and global flags stay as the caller left them.
    regexp.SetPattern(pattern);
    const RegExpMatches matches = regexp.Execute(text);
    if (matches.empty()) return {};
    const RegExpMatch& first = matches.front();
    // The value is read from the character right after the match.
    return GetDetailName(text.substr(first.FirstIndex + first.Length));
  });
}

std::wstring GetDetailName(std::wstring_view value) {
  return WithErrorContext(L"modGlobals::GetDetailName::", [&]() -> std::wstring {
    if (StartsWith(value, L"\"\"")) return {};
    if (!value.empty() && (value.front() == L'"' || value.front() == L'\'')) {
      const wchar_t quote[] = {value.front(), L'\0'};
      std::wstring_view s = value.substr(1);
      // InStr works in 1-based positions and starts at the second character. For `VBScript">`, f
      // is 9 and the cut keeps "VBScript". With no closing quote, the whole rest is kept.
      const size_t f = InStr(s, quote, 2);
      if (f > 0) s = s.substr(0, f - 1);
      return Trim(s);
    }
    return GetName(value);
  });
}

std::wstring GetName(std::wstring_view value) {
  return WithErrorContext(L"modGlobals::GetName::", [&] {
    std::wstring_view v = value;
    // Searching from the second character leaves a leading space or ">" uncut. "vbscript
    // runat=server>" gives "vbscript".
    if (const size_t f = InStr(v, L" ", 2); f > 0) v = v.substr(0, f - 1);
    if (const size_t f = InStr(v, L">", 2); f > 0) v = v.substr(0, f - 1);
    return Trim(v);
  });
}

}  // namespace quillet
