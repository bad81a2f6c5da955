// The value routines of the element parser: cutting tags and attribute values out of masked
// page text, and resolving the ASP expressions in them.
#include <algorithm>
#include <optional>

#include "engine/analysis/asp_parser.h"
#include "engine/analysis/attribute_reader.h"
#include "engine/analysis/marks.h"
#include "engine/analysis/masking.h"
#include "engine/common/attributes.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/link_method_resolver.h"
#include "engine/model/site_text.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// Masked text holds each ASP delimiter as one character, so every scan below compares single
// characters with the first character of each mark.
constexpr wchar_t kOpen = ASPOpenMark.front();
constexpr wchar_t kClose = ASPCloseMark.front();
constexpr wchar_t kExpr = ASPExprMark.front();
constexpr wchar_t kAspQuote = ASPQuoteMark.front();

// Nesting of ResolveVariable beyond this leaves the value as it is: link methods resolve
// their arguments through it again, and a hostile value must not exhaust the stack.
constexpr int kMaxResolveDepth = 32;

// These are the characters that open a block, expression or code, for the find_first_of in
// RemoveQuotesInASP. kBlockMarks adds the closing mark for the backward search that seeds
// ASPBlockWalk.
const std::wstring kBlockOpeners{kExpr, kOpen};
const std::wstring kBlockMarks{kExpr, kOpen, kClose};

// Answers, for non-decreasing 1-based positions of one masked text, whether the position
// lies inside an ASP block: the later of the last opening and expression marks at or before
// it comes after the last closing mark at or before it. The walk starts at a 0-based offset
// (the marks before it count too) and is linear from there on.
class ASPBlockWalk {
 public:
  // scanned_ starts at `from`, so Inside reads only from that offset on, and the backward search
  // below stands in for what lies before it. Example: for a, open mark, b and from 2, the last
  // mark at index 1 is an opener, so last_open_ becomes 2 and Inside(3) answers true.
  explicit ASPBlockWalk(std::wstring_view text, size_t from = 0) : text_(text), scanned_(from) {
    // Only the nearest mark before the offset tells whether the walk starts inside a block.
    if (from == 0) return;
    // With pos from - 1, find_last_of looks only at indices 0 to from - 1. The early return above
    // keeps from - 1 from wrapping below zero.
    const size_t last = text.find_last_of(kBlockMarks, from - 1);
    if (last == std::wstring_view::npos) return;
    (text[last] == kClose ? last_close_ : last_open_) = last + 1;
  }
  // A walk from `from` whose caller already knows whether that offset lies inside a block.
  ASPBlockWalk(std::wstring_view text, size_t from, bool inside) : text_(text), scanned_(from) {
    // As if the nearest mark stood just before `from`: a mark at `from` itself wins over it.
    if (inside) {
      // A start at 0 still needs last_open_ above last_close_ (0), hence 1. A closing mark at
      // index 0 then sets last_close_ to 1 as well, and the walk reads outside.
      last_open_ = from > 0 ? from : 1;
    } else {
      last_close_ = from;
    }
  }

  // Positions are 1-based, as InStr gives them: Inside(p) covers the character at 0-based p - 1.
  // scanned_ only moves forward, so a call with a smaller position than an earlier one gets the
  // answer for the earlier, larger one.
  bool Inside(size_t position) {
    for (; scanned_ < position && scanned_ < text_.size(); ++scanned_) {
      const wchar_t c = text_[scanned_];
      if (c == kOpen || c == kExpr) {
        last_open_ = scanned_ + 1;
      } else if (c == kClose) {
        last_close_ = scanned_ + 1;
      }
    }
    return last_open_ > last_close_;
  }

 private:
  std::wstring_view text_;
  size_t scanned_;
  // last_open_ and last_close_ hold the 1-based positions of the latest marks seen, 0 for none.
  // scanned_ is the next 0-based index to read.
  size_t last_open_ = 0;
  size_t last_close_ = 0;
};

size_t Find(std::wstring_view text, wchar_t c, size_t from = 0) {
  return text.find(c, from);
}

// The first `quote` at or after `from` outside ASP blocks: in value="<%= rs("x") %> <b>" the
// quotes of the code do not close the value.
size_t FindQuoteOutsideASP(std::wstring_view text, wchar_t quote, size_t from) {
  // A closing mark ends the block whichever mark opened it, as in ASPBlockWalk.
  bool inside = false;
  for (size_t i = from; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == kOpen || c == kExpr) {
      inside = true;
    } else if (c == kClose) {
      inside = false;
    } else if (c == quote && !inside) {
      return i;
    }
  }
  return std::wstring_view::npos;
}

std::wstring ReplaceChar(std::wstring_view text, wchar_t from, wchar_t to) {
  std::wstring out(text);
  std::replace(out.begin(), out.end(), from, to);
  return out;
}

std::wstring WithoutChar(std::wstring_view text, wchar_t c) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t ch : text) {
    if (ch != c) out += ch;
  }
  return out;
}

// True when a value starts with an empty quoted pair such as "" or ''. Callers treat such a value
// as empty.
bool StartsWithTwo(std::wstring_view text, wchar_t c) {
  return text.size() >= 2 && text[0] == c && text[1] == c;
}

// The text of `name` as a literal inside a pattern: a page's expression is not a pattern.
std::wstring EscapePattern(std::wstring_view name) {
  // Each character that has a meaning in a regular expression gets a backslash before it. For the
  // name a) this gives a\), so the search finds "a) =" as written.
  static constexpr std::wstring_view kSpecial = L"\\^$.|?*+()[]{}/";
  std::wstring out;
  out.reserve(name.size() * 2);
  for (wchar_t c : name) {
    if (kSpecial.find(c) != std::wstring_view::npos) out += L'\\';
    out += c;
  }
  return out;
}

// What an assignment on the page gives a variable: the assigned text up to the end of its
// line and before any "%>"; a quoted literal without its quotes; any other expression (not a
// number) wrapped as an expression block.
std::wstring AssignedValue(std::wstring_view after) {
  // find_first_of gives npos when there is no line break, and substr(0, npos) then keeps the whole
  // remainder.
  const size_t line_end = after.find_first_of(L"\r\n");
  std::wstring value = Trim(after.substr(0, line_end));
  // InStr is 1-based and gives 0 for no match, so Left(value, close - 1) keeps what comes before
  // "%>". Example: "home.asp" %> becomes "home.asp" after Trim.
  if (size_t close = InStr(value, L"%>"); close != 0) value = Trim(Left(value, close - 1));
  if (IsNumeric(value)) return value;
  if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
    return value.substr(1, value.size() - 2);
  }
  // A value such as sBase & "list.asp" becomes expression mark, text, closing mark, which later
  // resolution treats as an expression written on the page. A value that opens a quote without
  // closing it comes back unchanged.
  if (!StartsWith(value, L"\"")) {
    std::wstring expression(ASPExprMark);
    expression += value;
    expression += ASPCloseMark;
    return expression;
  }
  return value;
}

}  // namespace

// start is 1-based. A start of 0 is taken as 1, and a start past the end gives an empty string.
// With no state passed, the walk finds by itself whether the start lies inside an ASP block.
std::wstring InlineHTMLParser::GetXMLElement(std::wstring_view text, size_t start) {
  return WithErrorContext(L"InlineHTMLParser::GetXMLElement::", [&] {
    if (start == 0) start = 1;
    if (start > text.size()) return std::wstring();
    return XMLElementFrom(text, start, std::nullopt);
  });
}

// This is for callers that already know whether `start` lies inside an ASP block, and it skips the
// backward search for the nearest mark.
std::wstring InlineHTMLParser::GetXMLElementAt(std::wstring_view text, size_t start,
                                               bool inside_asp) {
  return WithErrorContext(L"InlineHTMLParser::GetXMLElement::", [&] {
    if (start == 0) start = 1;
    if (start > text.size()) return std::wstring();
    return XMLElementFrom(text, start, inside_asp);
  });
}

std::wstring InlineHTMLParser::XMLElementFrom(std::wstring_view text, size_t start,
                                              std::optional<bool> inside_asp) {
  {
    const size_t from = start - 1;  // 0-based start of the tag
    // end stays at text.size() when no '>' lies outside a block, so the rest of the text is
    // returned. Otherwise it holds the latest candidate, so an unclosed quote yields the text up
    // to the last '>'.
    size_t end = text.size();       // 0-based end (exclusive) of the result
    ASPBlockWalk asp =
        inside_asp ? ASPBlockWalk(text, from, *inside_asp) : ASPBlockWalk(text, from);
    // The last "=" followed by a double quote and by an apostrophe within the candidate,
    // kept up to date as the candidate grows.
    size_t scanned = from;
    std::optional<size_t> last_double;
    std::optional<size_t> last_single;
    // The first quote after the opening quote of the last "=" + quote seen.
    std::optional<size_t> cached_for;
    // Caching by "=" position means each quoted value is searched only once, which keeps the loop
    // linear even with many '>' inside one value.
    size_t cached_close = std::wstring_view::npos;

    // Each '>' outside ASP blocks is a candidate end. It is taken when no "=" plus quote comes
    // before it, or when the quote opened by the latest such "=" closes before it. Otherwise the
    // '>' lies in a quoted value and the next one is tried. Example: in <a href="x>y" title=z>,
    // the first '>' comes before the quote that closes x>y, and the second comes after it and ends
    // the tag.
    for (size_t gt = Find(text, L'>', from); gt != std::wstring_view::npos;
         gt = Find(text, L'>', gt + 1)) {
      if (asp.Inside(gt + 1)) continue;
      end = gt;
      // Only characters left unread by earlier candidates are read. The scan stops before gt - 1
      // because it also reads the character after each "=".
      for (; scanned + 1 < gt; ++scanned) {
        if (text[scanned] != L'=') continue;
        if (text[scanned + 1] == L'"') last_double = scanned;
        if (text[scanned + 1] == L'\'') last_single = scanned;
      }
      if (!last_double && !last_single) break;
      // value_or(0) does no harm here. With one of the two unset, max picks the set one, and with
      // both set the later "=" decides.
      const size_t equals = std::max(last_double.value_or(0), last_single.value_or(0));
      const wchar_t quote = text[equals + 1];
      if (cached_for != equals) {
        cached_for = equals;
        cached_close = FindQuoteOutsideASP(text, quote, equals + 2);
      }
      if (cached_close != std::wstring_view::npos && cached_close < gt) break;
    }
    return Trim(text.substr(from, end - from));
  }
}

// start is 1-based (Mid). The delimiter is looked for from the second character on, ignoring case,
// so a leading delimiter or space does not end the name, and a delimiter inside an ASP block is
// passed over. With no delimiter outside a block, the whole rest is trimmed and returned.
std::wstring InlineHTMLParser::GetName(std::wstring_view delimiter, std::wstring_view text,
                                       size_t start) {
  return WithErrorContext(L"InlineHTMLParser::GetName::", [&] {
    std::wstring s = Mid(text, start);
    if (delimiter.empty()) return Trim(s);
    ASPBlockWalk asp(s);
    for (size_t at = InStr(s, delimiter, 2, Case::kInsensitive); at != 0;
         at = InStr(s, delimiter, at + 1, Case::kInsensitive)) {
      if (asp.Inside(at)) continue;
      // at is 1-based, so at - 1 characters come before the delimiter.
      s.resize(at - 1);
      break;
    }
    return Trim(s);
  });
}

// Double quotes inside each ASP block, from an opening or expression mark to the next closing
// mark, become the ASP quote mark, so later cuts at quotes do not stop inside code. Text between
// blocks is trimmed as it is copied, while text after the last block is copied untrimmed. Example:
// x <%= f("a") %> y gives x<%= f(~a~) %> y, where ~ stands for the quote mark.
std::wstring InlineHTMLParser::RemoveQuotesInASP(std::wstring_view text) {
  return WithErrorContext(L"InlineHTMLParser::RemoveQuotesInASP::", [&] {
    std::wstring result;
    result.reserve(text.size());
    size_t p = 0;  // 0-based start of the text still to copy
    bool no_close_left = false;
    for (size_t m = text.find_first_of(kBlockOpeners); m != std::wstring_view::npos;
         m = text.find_first_of(kBlockOpeners, m + 1)) {
      // m == 0 leaves a block at the very start unchanged. An opener at or before p lies inside a
      // block already copied.
      if (m <= p) continue;  // at the start, or inside a block already copied
      result += Trim(text.substr(p, m - p));
      const size_t c = no_close_left ? std::wstring_view::npos : Find(text, kClose, m);
      if (c != std::wstring_view::npos) {
        result += ReplaceChar(text.substr(m, c - m), L'"', kAspQuote);
        p = c;  // the closing mark starts the next piece
      } else {
        // If no closing mark follows m, none follows any later opener either, so later searches
        // are skipped. Each such opener is logged and dropped from the output, and the text after
        // it is copied as it is.
        no_close_left = true;
        WriteLog(L"RemoveQuotesInASP: No end ASP in context start at " +
                 ToText(static_cast<long long>(m + 1)) + L" File: " + file_name_);
        p = m + 1;
      }
    }
    if (p < text.size()) result += text.substr(p);
    return result;
  });
}

// Reads the attribute value that follows `match`, the attribute name and "=" found in the masked
// tag, with FirstIndex taken as 0-based. A quoted value ends at its closing quote, and an unquoted
// one at the first space outside ASP. A value that opens with a code block is dropped. Otherwise
// variables are resolved and code blocks become spaces. Unless skip_conversion is set, expressions
// are then rewritten as a concatenation and labelled as a script value. With skip_conversion and
// cut_at_expression, the value ends before its first expression.
std::wstring InlineHTMLParser::GetDetailName(std::wstring_view tag, const RegExpMatch& match,
                                             bool skip_conversion, bool cut_at_expression) {
  return WithErrorContext(L"InlineHTMLParser::GetDetailName::", [&] {
    const size_t after = match.FirstIndex + match.Length;
    std::wstring value =
        RemoveQuotesInASP(after < tag.size() ? tag.substr(after) : std::wstring_view());
    // Backslash-escaped quotes count as plain quotes, so name=\"esc\" x reads as esc.
    ReplaceAll(value, L"\\\"", L"\"");

    // An empty quoted pair gives an empty value rather than whatever follows it.
    if (StartsWithTwo(value, L'"') || StartsWithTwo(value, L'\'')) {
      value.clear();
    } else if (StartsWith(value, L"\"")) {
      // Position 2 skips the opening quote, and GetName then cuts at the closing quote outside
      // ASP.
      value = GetName(L"\"", value, 2);
    } else if (StartsWith(value, L"'")) {
      value = GetName(L"'", value, 2);
    } else {
      value = GetName(L" ", value, 1);
    }
    // The quotes masked by RemoveQuotesInASP are put back once the cut is made.
    value = ReplaceChar(value, kAspQuote, L'"');

    bool from_script = false;
    // A value that opens with a code block rather than an expression, such as an If statement, has
    // no single value and is dropped.
    if (!value.empty() && value.front() == kOpen) {
      value.clear();
    } else if (!value.empty()) {
      value = ResolveVariable(value);
      value = SkipASPBlocks(value);
      if (!skip_conversion) {
        value = ResolveASPAssignmentBlocks(value, from_script);
      } else if (cut_at_expression) {
        if (size_t expr = Find(value, kExpr); expr != std::wstring::npos) value.resize(expr);
      }
    }
    // Only ResolveASPAssignmentBlocks sets from_script, so a value read with skip_conversion is
    // never labelled as a script value.
    if (!value.empty() && from_script) {
      value = ScriptBlockValue(value);
    }
    return value;
  });
}

// Each code block, from an opening mark to the next closing mark, becomes one space. Expression
// blocks use a different mark and stay. Example: a<% x %>b<% y %>c gives a b c. An opening mark
// with no closing mark after it is logged with up to 50 characters of the output so far plus the
// unread text, and everything from that mark on becomes one space.
std::wstring InlineHTMLParser::SkipASPBlocks(std::wstring_view text) {
  return WithErrorContext(L"InlineHTMLParser::SkipASPBlocks::", [&] {
    if (Find(text, kOpen) == std::wstring_view::npos) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (true) {
      const size_t o = Find(text, kOpen, i);
      if (o == std::wstring_view::npos) {
        out += text.substr(i);
        break;
      }
      const size_t c = Find(text, kClose, o + 1);
      if (c == std::wstring_view::npos) {
        const std::wstring fragment = Left(out + std::wstring(text.substr(i)), 50);
        WriteLog(L"SkipASPBlocks, end before start.  File: " + file_name_ +
                 L" Input fragment is: [" + fragment + L"]");
        out += text.substr(i, o - i);
        out += L' ';
        break;
      }
      out += text.substr(i, o - i);
      out += L' ';
      i = c + 1;
    }
    return out;
  });
}

// Rewrites text containing expression blocks as a concatenation: literal runs are quoted,
// expression contents are left bare, and the parts are joined by " & ". Example:
// edit.asp?id=<%=nID%> gives "edit.asp?id=" & nID. Text with no expression mark comes back
// untrimmed, and from_script stays false for it.
std::wstring InlineHTMLParser::ResolveASPAssignmentBlocks(std::wstring_view text,
                                                          bool& from_script) {
  // from_script is cleared before the body runs, so whatever the caller passed in, it is false for
  // text without expressions.
  from_script = false;
  return WithErrorContext(L"InlineHTMLParser::ResolveASPAssignmentBlocks::", [&] {
    if (Find(text, kExpr) == std::wstring_view::npos) return std::wstring(text);
    from_script = true;
    std::wstring out;
    std::wstring_view rest = text;
    bool closed = true;
    for (size_t e = Find(rest, kExpr); e != std::wstring_view::npos; e = Find(rest, kExpr)) {
      const std::wstring_view literal = rest.substr(0, e);
      const size_t c = Find(rest, kClose, e + 1);
      if (c == std::wstring_view::npos) {
        // An unclosed expression ends the output. The literal before it and everything after it
        // are dropped, so x<%=b gives an empty string while from_script stays true.
        closed = false;
        break;
      }
      const std::wstring_view expression = rest.substr(e + 1, c - e - 1);
      rest = rest.substr(c + 1);
      if (!out.empty()) out += L" & ";
      if (!literal.empty()) {
        out += L'"';
        out += literal;
        out += L"\" & ";
      }
      out += expression;
    }
    // Only literal text after the last closed expression is appended, in quotes.
    if (closed && !rest.empty()) {
      out += L" & \"";
      out += rest;
      out += L'"';
    }
    return Trim(out);
  });
}

// Past kMaxResolveDepth the value comes back as it is. The guard's destructor lowers the depth on
// every exit, including an exception, so a failed resolution does not leave the count raised for
// later calls.
std::wstring InlineHTMLParser::ResolveVariable(std::wstring_view value) {
  return WithErrorContext(L"InlineHTMLParser::ResolveVariable::", [&] {
    if (resolve_depth_ >= kMaxResolveDepth) return std::wstring(value);
    ++resolve_depth_;
    struct DepthGuard {
      int& depth;
      ~DepthGuard() { --depth; }
    } guard{resolve_depth_};
    return ResolveVariableAt(value);
  });
}

// The second pass resolves what the first one returns, so an assigned value that is itself an
// expression block, as AssignedValue wraps it, gets its own lookup.
std::wstring InlineHTMLParser::ResolveTwice(std::wstring_view value) {
  return ResolveVariable(ResolveVariable(value));
}

// The case is chosen by shape: a value starting with an expression mark, an expression later in
// the text, or a plain value with a '(' that goes to EvaluateConcatenation. Anything else comes
// back unchanged.
std::wstring InlineHTMLParser::ResolveVariableAt(std::wstring_view value) {
  if (!value.empty() && value.front() == kExpr) {
    const size_t close = Find(value, kClose);
    // A missing closing mark also counts as a single expression that runs to the end.
    const bool one_expression = close == std::wstring_view::npos || close + 1 == value.size();
    if (!one_expression) {
      // Resolve the leading expression; the text after it stays as it is.
      return ResolveTwice(value.substr(0, close + 1)) + std::wstring(value.substr(close + 1));
    }
    // inner is the expression's content, without the leading mark, any closing marks or the spaces
    // around it.
    const std::wstring inner = Trim(WithoutChar(value.substr(1), kClose));
    // The '(' test runs on the whole value. When there is none, the content is taken as a single
    // variable name.
    if (Find(value, L'(') != std::wstring_view::npos) return EvaluateConcatenation(inner, value);
    return ResolveVariableName(value, inner);
  }

  // Only the first expression is resolved, and the text before and after it is kept. Without a
  // closing mark the value is left alone, so pre <%= GetLink("c.asp") stays as written.
  const size_t expr = Find(value, kExpr);
  if (expr != std::wstring_view::npos) {
    const size_t close = Find(value, kClose, expr + 1);
    if (close == std::wstring_view::npos) return std::wstring(value);
    std::wstring out(value.substr(0, expr));
    out += ResolveTwice(value.substr(expr, close - expr + 1));
    out += value.substr(close + 1);
    return out;
  }
  // A value with no expression but a '(' is evaluated as if it were one. An unknown function then
  // comes back wrapped in expression marks, as javascript:go(1) does in the tests.
  if (Find(value, L'(') != std::wstring_view::npos) {
    return EvaluateConcatenation(Trim(WithoutChar(value, kClose)), value);
  }
  return std::wstring(value);
}

// The cache is checked first and wins over the page text. A resolved entry gives its value, and an
// unresolved one gives back the current expression text. An empty name is neither searched for nor
// cached.
std::wstring InlineHTMLParser::ResolveVariableName(std::wstring_view value,
                                                   const std::wstring& name) {
  if (resolved_variables_->Exists(name)) {
    auto known = resolved_variables_->Item(name);
    return known->Resolved() ? known->Value() : std::wstring(value);
  }
  if (name.empty()) return std::wstring(value);

  const std::wstring literal = EscapePattern(name);
  // The pattern matches, ignoring case, the first assignment that comes either right after an
  // opening <% or at the start of a line, after line breaks and spaces or tabs. The page text is
  // searched with its delimiters as written.
  RegExp assignment(L"<%\\s*" + literal + L"\\s*=|[\\n\\r]+[ \\t]*" + literal + L"\\s*=",
                    /*global=*/false, /*ignore_case=*/true);
  const RegExpMatches found = assignment.Execute(page_text_);
  if (found.empty()) {
    // Caching a miss means later lookups of the same name do not search the page again. The entry
    // stays unresolved.
    resolved_variables_->Add(name, value);
    return std::wstring(value);
  }
  const size_t after = found.front().FirstIndex + found.front().Length;
  std::wstring assigned = AssignedValue(std::wstring_view(page_text_).substr(after));
  resolved_variables_->Add(name, assigned)->SetResolved(true);
  return assigned;
}

// Evaluates expression as pieces joined by &. Quoted literals are appended without their quotes,
// and calls to known link methods are replaced by what the resolver gives. Other calls are kept as
// expression blocks joined by " & ". A piece that is neither a literal nor a call, or a call with
// no ')', makes the evaluation give up and return `value`. Example: "/x (1).asp" &
// GetLink("b.asp") gives /x (1).asp/b.asp?.
std::wstring InlineHTMLParser::EvaluateConcatenation(std::wstring_view expression,
                                                     std::wstring_view value) {
  ASPParser asp;
  asp.SetSourceFile(file_name_);
  // Operators and parentheses inside string literals must not count.
  const std::wstring guarded =
      asp.RemoveTokensInStrings(expression, asp.StringTokens(), L"\"", /*operator_branch=*/true);
  std::wstring out;
  for (const std::wstring& piece : Split(guarded, L"&")) {
    const size_t paren = InStr(piece, L"(");
    if (paren == 0) {
      // A bare name, such as x in x & GetLink("b"), cannot be evaluated here.
      if (!StartsWith(Trim(piece), L"\"")) return std::wstring(value);
      out += Trim(WithoutChar(piece, L'"'));
      continue;
    }
    const size_t close = InStr(piece, L")", paren + 1);
    if (close == 0) return std::wstring(value);
    const std::wstring function = Trim(Left(piece, paren - 1));
    const std::wstring argument = Trim(Mid(piece, paren + 1, close - paren - 1));
    if (methods_ && methods_->Exists(function)) {
      // The resolver gets ResolveVariable as its callback, so arguments recurse through this
      // parser and the depth limit bounds how deep they go.
      out += methods_->Resolve(function, source_path_, file_name_, argument,
                               [this](std::wstring_view name) { return ResolveVariable(name); });
    } else {
      if (!out.empty()) out += L" & ";
      out += ASPExprMark;
      out += piece;
      out += ASPCloseMark;
    }
  }
  // This puts back the string contents that RemoveTokensInStrings had replaced with tokens.
  return ASPParser::ReplaceTokens(out, asp.StringTokens());
}

// Splits an href into location, query and bookmark. The value is cut at the delimiter outside ASP
// and its outer delimiters are removed. Then ASP quotes are restored and variables are resolved
// twice. Each line break or tab becomes one space, and a trailing & is dropped. The bookmark is
// taken only from the query, so page.asp#sec keeps #sec in the location.
InlineHTMLParser::HrefParts InlineHTMLParser::SplitHref(std::wstring_view delimiter,
                                                        std::wstring_view href, size_t start) {
  return WithErrorContext(L"InlineHTMLParser::SplitHref::", [&] {
    HrefParts parts;
    std::wstring h = RemoveQuotesInASP(href);
    if (!delimiter.empty()) {
      h = GetName(delimiter, h, 1);
      if (StartsWith(h, delimiter)) h.erase(0, delimiter.size());
      if (EndsWith(h, delimiter)) h.resize(h.size() - delimiter.size());
    }
    h = ReplaceChar(h, kAspQuote, L'"');
    h = ResolveTwice(h);
    for (wchar_t& c : h) {
      if (c == L'\r' || c == L'\n' || c == L'\t') c = L' ';
    }
    h = Trim(h);
    if (EndsWith(h, L"&")) h.pop_back();

    // The query: after a literal "?", but not one inside an expression.
    if (const size_t e = Find(h, kExpr); e != std::wstring::npos) {
      // When an expression leads, there is a query only where '?' directly follows its closing
      // mark. For <%= sPage %>?id=3 the query is id=3, and the location keeps the closing mark.
      if (e == 0) {
        const size_t c = Find(h, kClose);
        if (c != std::wstring::npos && c + 1 < h.size() && h[c + 1] == L'?') {
          parts.query = Trim(std::wstring_view(h).substr(c + 2));
          h = Trim(std::wstring_view(h).substr(0, c + 1));
        }
      } else if (const size_t q = Find(std::wstring_view(h).substr(0, e), L'?');
                 q != std::wstring::npos) {
        // A '?' before the first expression starts the query, and the expression then lies in the
        // query, as in edit.asp?id=<%= nID %>.
        parts.query = h.substr(q + 1);
        h = Trim(std::wstring_view(h).substr(0, q));
      }
    } else if (const size_t q = InStr(h, L"?", start); q != 0) {
      parts.query = h.substr(q);
      h = Trim(Left(h, q - 1));
    }

    // InStrRev finds the last '#', which splits the bookmark off the query.
    if (const size_t hash = InStrRev(parts.query, L"#"); hash != 0) {
      parts.bookmark = parts.query.substr(hash);
      parts.query = Trim(Left(parts.query, hash - 1));
    }

    bool from_script = false;
    h = ResolveASPAssignmentBlocks(h, from_script);
    if (EndsWith(h, L";")) h.pop_back();
    h = Trim(h);
    // Script values, and values with a '+' at either end as in '+ sUrl +', lose the '+' and are
    // labelled as script values.
    if ((!h.empty() && from_script) || StartsWith(h, L"+") || EndsWith(h, L"+")) {
      if (StartsWith(h, L"+")) h = Trim(Mid(h, 2));
      if (EndsWith(h, L"+")) h = Trim(Left(h, h.size() - 1));
      h = ScriptBlockValue(h);
    }
    parts.location = std::move(h);
    return parts;
  });
}

// Adds an element for each name=value piece of query, after &amp; has been read as &. Pieces
// without '=' are skipped. An expression gives kAspDefault with its content. Any value starting
// with a quote gives kEmptyString with an empty value. Other non-empty text is kWritten, and an
// empty value is kNone.
void InlineHTMLParser::AddQueryItems(std::wstring_view query, HTMLItem& item) {
  WithErrorContext(L"InlineHTMLParser::AddQueryItems::", [&] {
    const std::vector<std::wstring> pieces = Split(Replace(query, L"&amp;", L"&"), L"&");
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::wstring& piece = pieces[i];
      const size_t equals = InStr(piece, L"=");
      if (equals == 0) continue;
      const std::wstring name = Left(piece, equals - 1);
      std::wstring value = Mid(piece, equals + 1);
      if (StartsWithTwo(value, L'"') || StartsWithTwo(value, L'\'')) {
        value.clear();
      } else {
        value = ResolveVariable(value);
      }

      ValueKind kind = ValueKind::kNone;
      if (!value.empty() && value.front() == kExpr) {
        // Anything after the first closing mark is dropped before the marks are stripped.
        if (size_t close = Find(value, kClose); close != std::wstring::npos) value.resize(close);
        kind = ValueKind::kAspDefault;
        value = StripASPMarks(value);
      } else if (StartsWith(value, L"\"")) {
        kind = ValueKind::kEmptyString;
        value.clear();
      } else if (!value.empty()) {
        kind = ValueKind::kWritten;
      }

      WriteLog(L"Found query string item [" + name + L"] of HTML object [" + item.Key() +
                   L"] in file [" + file_name_ + L"]",
               kLogFoundSubItems);
      std::wstring key = name;
      // A repeated name gets kDuplicateElementMark and the piece's 0-based index, which counts
      // skipped pieces too. Example: with the second a at index 7, its key is a, the mark, then 7.
      if (item.Elements().Exists(name)) {
        key += kDuplicateElementMark;
        key += ToText(static_cast<long long>(i));
      }
      item.Elements().Add(key, L"")->SetDescription(kind, value);
    }
  });
}

}  // namespace quillet
