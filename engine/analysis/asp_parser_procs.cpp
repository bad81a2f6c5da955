// The procedure passes of the ASP parser: locating declarations for the documentation, and
// cutting server procedures out of the processed text.
#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/position_tests.h"
#include "engine/analysis/procs.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr size_t kNone = std::wstring_view::npos;

// The end statements of procedures.
constexpr std::wstring_view kEndPattern =
    LR"(\n\s*end\s+sub|\n\s*end\s+function|<%\s*end\s+sub|<%\s*end\s+function)";

// The declarations cut out of the processed text: after a line feed or "<%", then at the
// start of the text or after "<%".
constexpr std::wstring_view kExtractStartPattern =
    LR"(\n\s*sub\s+|\n\s*friend\s+sub\s+|\n\s*private\s+sub\s+|\n\s*public\s+sub\s+|)"
    LR"(\n\s*function\s+|\n\s*friend\s+function\s+|\n\s*private\s+function\s+|)"
    LR"(\n\s*public\s+function\s+|<%\s*sub\s+|<%\s*friend\s+sub\s+|<%\s*private\s+sub\s+|)"
    LR"(<%\s*public\s+sub\s+|<%\s*function\s+|<%\s*friend\s+function\s+|)"
    LR"(<%\s*private\s+function\s+|<%\s*public\s+function\s+|)"
    LR"(^\s*sub\s+|^\s*friend\s+sub\s+|^\s*private\s+sub\s+|^\s*public\s+sub\s+|)"
    LR"(^\s*function\s+|^\s*friend\s+function\s+|^\s*private\s+function\s+|)"
    LR"(^\s*public\s+function\s+|<%\s*sub\s+|<%\s*friend\s+sub\s+|<%\s*private\s+sub\s+|)"
    LR"(<%\s*public\s+sub\s+|<%\s*function\s+|<%\s*friend\s+function\s+|)"
    LR"(<%\s*private\s+function\s+|<%\s*public\s+function\s+)";

// The declarations documented: the same with the keyword in a group, and script functions
// assigned to a property ("x.onclick = function(").
constexpr std::wstring_view kLocateStartPattern =
    LR"(\n\s*(sub)\s+|\n\s*friend\s+(sub)\s+|\n\s*private\s+(sub)\s+|\n\s*public\s+(sub)\s+|)"
    LR"(\n\s*(function)\s+|\n\s*friend\s+(function)\s+|\n\s*private\s+(function)\s+|)"
    LR"(\n\s*public\s+(function)\s+|<%\s*(sub)\s+|<%\s*friend\s+(sub)\s+|)"
    LR"(<%\s*private\s+(sub)\s+|<%\s*public\s+(sub)\s+|<%\s*(function)\s+|)"
    LR"(<%\s*friend\s+(function)\s+|<%\s*private\s+(function)\s+|<%\s*public\s+(function)\s+|)"
    LR"(^\s*(sub)\s+|^\s*friend\s+(sub)\s+|^\s*private\s+(sub)\s+|^\s*public\s+(sub)\s+|)"
    LR"(^\s*(function)\s+|^\s*friend\s+(function)\s+|^\s*private\s+(function)\s+|)"
    LR"(^\s*public\s+(function)\s+|<%\s*(sub)\s+|<%\s*friend\s+(sub)\s+|)"
    LR"(<%\s*private\s+(sub)\s+|<%\s*public\s+(sub)\s+|<%\s*(function)\s+|)"
    LR"(<%\s*friend\s+(function)\s+|<%\s*private\s+(function)\s+|<%\s*public\s+(function)\s+|)"
    LR"(=\s*function\s*\()";

// The "()" of an array parameter, with the "," or ")" after it. The character after it is
// kept, so that a declaration whose last parameter is an array still ends at its ")".
constexpr std::wstring_view kArrayParamPattern = LR"(\(\s*\)\s*([,\)]))";

constexpr std::wstring_view kEventMarker = L"_on";

std::wstring WithoutLineBreaks(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    if (c != L'\r' && c != L'\n') out += c;
  }
  return out;
}

// The text as written: the array-parameter mark back as "()".
std::wstring RestoreArrayParams(std::wstring_view text) {
  return Replace(text, ArrayParamMark, L"()");
}

// The sorted positions of one fixed text, for "the next one at or after" questions that the
// walks ask once per declaration: a page of many declarations and few parentheses would
// otherwise be searched to its end for each of them.
class Occurrences {
 public:
  Occurrences(std::wstring_view text, std::wstring_view needle) {
    for (size_t at = text.find(needle); at != kNone; at = text.find(needle, at + 1))
      positions_.push_back(at);
  }
  // The 0-based position of the first occurrence at or after `from`, or kNone.
  size_t Next(size_t from) const {
    auto found = std::lower_bound(positions_.begin(), positions_.end(), from);
    return found == positions_.end() ? kNone : *found;
  }
  // The 0-based position just after the last occurrence that starts before `before`, or 0.
  size_t AfterPrevious(size_t before, size_t length) const {
    auto found = std::lower_bound(positions_.begin(), positions_.end(), before);
    return found == positions_.begin() ? 0 : *(found - 1) + length;
  }
  // How many occurrences start before `end`.
  size_t CountBefore(size_t end) const {
    return static_cast<size_t>(std::lower_bound(positions_.begin(), positions_.end(), end) -
                               positions_.begin());
  }

 private:
  std::vector<size_t> positions_;
};

// For each needle, the position just after its first occurrence in `text`, or kNone; an empty
// needle is not looked for. One rolling-hash pass over the text per distinct needle length,
// which ends once every needle of that length is found: asking each needle from the start of
// the text would make a page of thousands of declarations quadratic.
std::vector<size_t> FirstOccurrenceEnds(std::wstring_view text,
                                        const std::vector<std::wstring>& needles) {
  constexpr uint64_t kBase = 1000003;
  auto hash_of = [](std::wstring_view piece) {
    uint64_t h = 0;
    for (wchar_t c : piece)
      h = h * kBase + static_cast<uint32_t>(c);
    return h;
  };
  std::vector<size_t> ends(needles.size(), kNone);
  // Length -> hash -> the needles of that length and hash.
  std::map<size_t, std::unordered_map<uint64_t, std::vector<size_t>>> by_length;
  for (size_t i = 0; i < needles.size(); ++i) {
    const std::wstring& needle = needles[i];
    if (needle.empty() || needle.size() > text.size()) continue;
    by_length[needle.size()][hash_of(needle)].push_back(i);
  }
  for (auto& [length, table] : by_length) {
    size_t open = 0;
    for (const auto& entry : table)
      open += entry.second.size();
    uint64_t power = 1;  // kBase to the power length - 1
    for (size_t i = 1; i < length; ++i)
      power *= kBase;
    uint64_t h = hash_of(text.substr(0, length));
    for (size_t at = 0;; ++at) {
      if (const auto found = table.find(h); found != table.end()) {
        for (size_t i : found->second) {
          if (ends[i] == kNone && text.compare(at, length, needles[i]) == 0) {
            ends[i] = at + length;
            --open;
          }
        }
      }
      if (open == 0 || at + length >= text.size()) break;
      h = (h - static_cast<uint32_t>(text[at]) * power) * kBase +
          static_cast<uint32_t>(text[at + length]);
    }
  }
  return ends;
}

// The end of a line: the first carriage return or line feed at or after `from`, or the end.
size_t LineEnd(std::wstring_view text, size_t from) {
  const size_t end = text.find_first_of(L"\r\n", from);
  return end == kNone ? text.size() : end;
}

// The start of the line after the line break at `end` (a CR LF pair is one break).
size_t NextLineStart(std::wstring_view text, size_t end) {
  if (end >= text.size()) return text.size();
  if (text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') return end + 2;
  return end + 1;
}

bool IsTargetCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
         c == L'_' || c == L'$' || c == L'.' || c > 0x7F;
}

// The 0-based start of what an "=" at `equals` assigns to: the name or member chain right
// before it ("x.onclick", "w.fx[3]"), blanks between them allowed, within the line that
// starts at `line_start`. Without such a name the whole line before the "=" is the target.
// A minified script holds many assignments on one line: each is named by its own target.
size_t AssignmentTarget(std::wstring_view text, size_t line_start, size_t equals) {
  size_t at = equals;
  while (at > line_start && (text[at - 1] == L' ' || text[at - 1] == L'\t'))
    --at;
  const size_t end = at;
  while (at > line_start) {
    const wchar_t c = text[at - 1];
    if (IsTargetCharacter(c)) {
      --at;
    } else if (c == L']') {
      const size_t open = text.substr(line_start, at - 1 - line_start).rfind(L'[');
      if (open == kNone) break;
      at = line_start + open;
    } else {
      break;
    }
  }
  return at == end ? line_start : at;
}

// What the keyword form of a declaration gives.
struct Signature {
  std::wstring name;
  std::wstring parameters;
};

// The name and parameters of a declaration whose text (after the keyword match) is `decl`,
// read from its first line and the lines that " _" continues it onto.
Signature ReadSignature(std::wstring_view decl) {
  Signature signature;
  size_t line_end = LineEnd(decl, 0);
  const std::wstring line = RestoreArrayParams(decl.substr(0, line_end));
  size_t paren = line.find(L'(');
  if (paren != kNone) {
    // A "(" inside an ASP block of the line does not count: the first one after the block.
    const size_t open = paren >= 2 ? line.rfind(L"<%", paren - 2) : kNone;
    if (open != kNone) {
      const size_t close = line.find(L"%>", open + 2);
      if (close != kNone && close > paren) paren = line.find(L'(', close + 2);
    }
  }
  if (paren == kNone || paren == 0) {
    signature.name = Trim(line);
    return signature;
  }
  signature.name = Trim(std::wstring_view(line).substr(0, paren));
  signature.parameters = line.substr(paren + 1);
  while (EndsWith(signature.parameters, L" _") && line_end < decl.size()) {
    const size_t next = NextLineStart(decl, line_end);
    line_end = LineEnd(decl, next);
    signature.parameters.pop_back();
    signature.parameters += Trim(RestoreArrayParams(decl.substr(next, line_end - next)));
  }
  return signature;
}

// The 1-based position inside a declaration match at which the ASP test is made: the first
// character after its "<%", else its second character.
std::ptrdiff_t InsideMatch(const RegExpMatch& match) {
  const bool asp_open = StartsWith(match.Value, L"<%");
  return static_cast<std::ptrdiff_t>(match.FirstIndex + (asp_open ? 3 : 2));
}

// Whether the text after a declaration's parameter list opens a JavaScript body ("{"):
// VBScript never has one there.
bool OpensWithBrace(std::wstring_view after_list) {
  const size_t first = after_list.find_first_not_of(L" \t\r\n");
  return first != std::wstring_view::npos && after_list[first] == L'{';
}

}  // namespace

std::wstring ASPParser::GetMethodType(std::wstring_view declaration) {
  return WithErrorContext(L"ASPParser::GetMethodType::", [&] {
    std::wstring text = Replace(declaration, L"<%", L"");
    text = LCase(Trim(WithoutLineBreaks(text)));
    if (text == L"sub" || EndsWith(text, L" sub")) text += L"routine";
    if (!text.empty()) text[0] = UCase(text.substr(0, 1))[0];
    const size_t space = text.rfind(L' ');
    if (space != kNone && space + 1 < text.size())
      text[space + 1] = UCase(text.substr(space + 1, 1))[0];
    return text;
  });
}

void ASPParser::LocateProcs(std::wstring_view page, std::wstring_view runat, Procs& procs) const {
  WithErrorContext(L"ASPParser::LocateProcs::", [&] {
    const std::wstring text =
        RegExp(kArrayParamPattern, true, true).Replace(page, std::wstring(ArrayParamMark) + L"$1");
    const RegExpMatches matches = RegExp(kLocateStartPattern, true, true).Execute(text);
    if (matches.empty()) return;

    const bool runat_server = SameText(runat, L"server");
    const Occurrences closers(text, L")");
    const Occurrences openers(text, L"<%");
    const Occurrences enders(text, L"%>");
    const Occurrences line_feeds(text, L"\n");
    const Occurrences returns(text, L"\r");
    const ASPPositions asp(text);
    // Script blocks that run on the server (global.asa's events): 0-based body ranges.
    std::vector<std::pair<size_t, size_t>> server_blocks;
    if (runat.empty()) {
      const RegExp server_script(LR"(<script\b[^>]*\brunat\s*=\s*["']?server\b[^>]*>)", true, true);
      for (const RegExpMatch& block : server_script.Execute(text)) {
        const size_t body = block.FirstIndex + block.Length;
        const size_t close = InStr(text, L"</script", body + 1, Case::kInsensitive);
        server_blocks.emplace_back(body, close == 0 ? text.size() : close - 1);
      }
    }
    const auto in_server_block = [&server_blocks](size_t at) {
      for (const auto& [first, last] : server_blocks) {
        if (at >= first && at < last) return true;
      }
      return false;
    };
    // Each procedure with its folded declaration text, whose first occurrence in the text
    // gives its line number once every declaration is known.
    std::vector<std::pair<std::shared_ptr<Proc>, std::wstring>> numbered;

    for (size_t m = 0; m < matches.size(); ++m) {
      YieldToHost();
      const RegExpMatch& match = matches[m];
      const size_t p = match.FirstIndex;
      const size_t after = p + match.Length;
      bool server = false;
      if (runat_server) {
        server = true;
      } else if (runat.empty()) {
        server = asp.IsASP(InsideMatch(match)) || in_server_block(p);
      }

      size_t source_start = p;
      std::wstring name;
      std::wstring parameters;
      std::wstring declaration;
      std::wstring kind;
      // A function whose body opens with "{" is JavaScript, which passes by value.
      Proc::Passing passing = Proc::Passing::kByReference;
      if (StartsWith(match.Value, L"=")) {
        passing = Proc::Passing::kByValue;
        // A function assigned to a property: named by what it is assigned to.
        const size_t line_start =
            std::max(returns.AfterPrevious(p, 1), line_feeds.AfterPrevious(p, 1));
        const size_t target = AssignmentTarget(text, line_start, p);
        name = Trim(std::wstring_view(text).substr(target, p - target));
        const size_t close = closers.Next(after);
        if (close != kNone)
          parameters = Trim(RestoreArrayParams(
              WithoutLineBreaks(std::wstring_view(text).substr(after, close - after))));
        kind = L"Function";
        declaration = text.substr(target, after - target);
      } else {
        size_t close = closers.Next(after);
        const size_t open = openers.Next(after);
        if (open != kNone && close != kNone && open < close) {
          const size_t block_end = enders.Next(open + 2);
          if (block_end == kNone) {
            close = kNone;
          } else if (close < block_end) {
            close = closers.Next(block_end + 2);
          }
        }
        std::wstring_view decl;
        if (close != kNone && close > after) {
          decl = std::wstring_view(text).substr(after, close - after);
          if (OpensWithBrace(std::wstring_view(text).substr(close + 1))) {
            passing = Proc::Passing::kByValue;
          }
        } else {
          const size_t space = text.find(L' ', after);
          if (space != kNone) {
            const size_t line_end = LineEnd(text, after);
            decl = std::wstring_view(text).substr(after, std::min(space, line_end) - after);
          }
        }
        if (decl.empty()) {
          WriteLog(L"LocateProcs: Zero length function block");
          continue;
        }
        Signature signature = ReadSignature(decl);
        name = std::move(signature.name);
        parameters = std::move(signature.parameters);
        declaration = Trim(WithoutLineBreaks(match.Value) + name);
        if (StartsWith(declaration, L"<%")) {
          declaration.erase(0, 2);
          source_start += 2;
        }
        kind = GetMethodType(match.Value);
      }
      if (name.empty()) continue;

      const size_t region_end = m + 1 < matches.size() ? matches[m + 1].FirstIndex : text.size();

      WriteLog(L"Located procedure [" + name + L"] in file [" + SourceFile() + L"]",
               kLogFoundItems);
      const std::shared_ptr<Proc> proc = procs.Add(name);
      if (region_end > source_start) {
        proc->SetSourceText(RestoreArrayParams(
            std::wstring_view(text).substr(source_start, region_end - source_start)));
      }
      proc->SetLineNumber(0);
      numbered.emplace_back(proc, FoldCase(declaration));
      proc->SetMethodType(kind);
      proc->SetLocation(server ? L"Server " : L"Client ");
      if (const size_t u = InStr(name, kEventMarker, 1, Case::kInsensitive); u != 0) {
        proc->SetEventDescription(L"The " + Mid(name, u + 1) + L" event of the " +
                                  Left(name, u - 1) + L" object.");
      }
      if (!parameters.empty()) proc->AddParameters(parameters, passing);
    }

    std::vector<std::wstring> declarations;
    declarations.reserve(numbered.size());
    for (const auto& entry : numbered)
      declarations.push_back(entry.second);
    const std::vector<size_t> ends = FirstOccurrenceEnds(FoldCase(text), declarations);
    for (size_t i = 0; i < numbered.size(); ++i) {
      if (ends[i] != kNone) {
        numbered[i].first->SetLineNumber(static_cast<int32_t>(line_feeds.CountBefore(ends[i])));
      }
    }
  });
}

std::wstring ASPParser::ExtractProcs(std::wstring_view text, Procs& procs) const {
  // The state marker put between the context and the description of an error.
  return WithErrorContext(L"ASPParser::ExtractProcs::", L"(True) Line ( 0) ", [&] {
    const RegExpMatches ends = RegExp(kEndPattern, true, true).Execute(text);
    if (ends.empty()) return std::wstring(text);
    const RegExpMatches starts = RegExp(kExtractStartPattern, true, true).Execute(text);
    if (ends.size() > starts.size()) {
      WriteLog(L"ExtractProcs: More End Matches than Starts !!!!  File:  " + SourceFile());
    }

    const ASPPositions asp(text);
    std::wstring result;
    result.reserve(text.size() + 64);
    size_t k = 0;         // the next end statement
    size_t consumed = 1;  // 1-based: the text before it is in the result
    for (const RegExpMatch& start : starts) {
      YieldToHost();
      const size_t position = start.FirstIndex + 1;
      if (position < consumed) {
        WriteLog(L"ExtractProcs: Start not after end, possible embedded function. File: " +
                 SourceFile() + L" Start: " + ToText(static_cast<long long>(position)) + L" End: " +
                 ToText(static_cast<long long>(consumed)));
        continue;
      }
      // An end statement before this declaration (one without its own declaration) cannot
      // close it.
      const size_t body_start = start.FirstIndex + start.Length;
      while (k < ends.size() && ends[k].FirstIndex < body_start)
        ++k;

      const std::wstring piece = Trim(text.substr(consumed - 1, position - consumed));
      result += L' ';
      result += piece;
      const bool asp_open = StartsWith(start.Value, L"<%");
      if (piece.empty()) {
        // Two procedures in a row: the second is server code too.
        if (k >= ends.size()) {
          WriteLog(L"ExtractProcs: Two Procs... At the end of the line. File:  " + SourceFile());
          consumed = position;
          break;
        }
        if (asp_open) result += L"<% ";
      } else {
        const bool server = asp.IsASP(InsideMatch(start));
        if (!server) {
          // Client script stays in the text, declaration included.
          ++k;
          consumed = position;
          continue;
        }
        if (k >= ends.size()) {
          WriteLog(L"ExtractProcs: At the end of the line. File:  " + SourceFile());
          consumed = position;
          break;
        }
        if (asp_open) result += L"<%";
      }

      const RegExpMatch& end = ends[k];
      const size_t body_end = end.FirstIndex + (StartsWith(end.Value, L"<%") ? 2 : 0);
      const std::wstring_view body = body_end > body_start
                                         ? text.substr(body_start, body_end - body_start)
                                         : std::wstring_view();
      result += L' ';
      result += ExtractProc(body, procs, start.Value, L"Server");
      consumed = end.FirstIndex + end.Length + 1;
      ++k;
    }
    if (consumed <= text.size()) result += text.substr(consumed - 1);
    return result;
  });
}

std::wstring ASPParser::ExtractProc(std::wstring_view procedure, Procs& procs,
                                    std::wstring_view declaration,
                                    std::wstring_view context) const {
  return WithErrorContext(L"ASPParser::ExtractProc::", [&] {
    std::wstring text = Replace(procedure, L"\r\n", L"\n");
    if (!text.empty() && text.back() == L'\r') text.pop_back();

    const size_t delimiter = text.find_first_of(L" (\n");
    const size_t asp_end = text.find(L"%>");
    const size_t name_end = std::min(delimiter, asp_end);
    if (name_end == kNone) return std::wstring();
    const std::wstring name = text.substr(0, name_end);
    const bool at_asp_end = name_end == asp_end && asp_end != delimiter;
    const std::wstring_view rest =
        std::wstring_view(text).substr(at_asp_end ? name_end : name_end + 1);

    std::wstring parameters;
    std::wstring body;
    const std::wstring_view list = TrimView(rest);
    const bool has_list = !at_asp_end && (text[name_end] == L'(' || StartsWith(list, L"("));
    const size_t close = has_list ? rest.find(L')') : kNone;
    if (close != kNone) {
      std::wstring_view inside = rest.substr(0, close);
      const size_t first = inside.find_first_not_of(L' ');
      if (first != kNone && inside[first] == L'(') inside = inside.substr(first + 1);
      parameters = Replace(inside, L"\n", L"\r\n");
      body = Replace(rest.substr(close + 1), L"\n", L"\r\n");
    } else {
      // The body follows the declaration's line, or its "%>": kept, it closes the
      // declaration's block where the body is written back. A declaration without a line
      // break has its body on the same line.
      const size_t line_feed = at_asp_end ? kNone : text.find(L'\n', name_end);
      body = Replace(line_feed == kNone ? rest : std::wstring_view(text).substr(line_feed + 1),
                     L"\n", L"\r\n");
    }

    const std::wstring lower = LCase(body);
    auto contains = [&lower](std::wstring_view what) { return lower.find(what) != kNone; };
    const bool uses_forms = contains(L"<input") || contains(L"<select") || contains(L"<textarea") ||
                            contains(L"<form") || contains(L"</form");
    const bool uses_html = contains(L"<a") || contains(L"<map") || contains(L"<frame") ||
                           contains(L"<area") || uses_forms;
    const bool uses_asp = contains(L"request") || contains(L"response") ||
                          contains(L"application") || contains(L"server");

    if (InStr(name, kEventMarker, 1, Case::kInsensitive) != 0) return body;
    if (uses_html || uses_asp) {
      WriteLog(L"Found " + std::wstring(context) + L" procedure [" + name + L"] in file [" +
                   SourceFile() + L"]",
               kLogFoundItems);
      const std::shared_ptr<Proc> proc = procs.Add(name);
      proc->SetSourceText(body);
      proc->SetUsesForms(uses_forms);
      proc->SetUsesHTML(uses_html);
      proc->SetLineNumber(0);
      proc->SetMethodType(GetMethodType(declaration));
      proc->SetLocation(context);
      proc->AddParameters(Replace(parameters, L"\n", L""), OpensWithBrace(body)
                                                               ? Proc::Passing::kByValue
                                                               : Proc::Passing::kByReference);
    }
    return std::wstring();
  });
}

}  // namespace quillet
