/*
 * Rewrites ASP page text. With blocks are expanded so that member references starting with a dot
 * carry their object. Response.Write statements become page text and "<%= %>" expressions. Client
 * script elements are cut out, and empty "<% %>" tags are removed. Inside string literals, "(",
 * ")", "+", "&" and spaces are swapped for marker characters (StringTokens), so searches for
 * operators see only code; they are swapped back afterwards. Position helpers mix 0-based string
 * indices with the 1-based positions InStr and InStrRev return, where 0 means not found. Most
 * methods run their body inside WithErrorContext under their own name.
 */
#include "engine/analysis/asp_parser.h"

#include <algorithm>
#include <memory>

#include "engine/analysis/marks.h"
#include "engine/analysis/text_blocks.h"
#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/markers.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// A With statement, as a test and as the cut tokens (which take the object expression and
// what ends it along).
constexpr std::wstring_view kWithStatement = LR"([\n\r]+[ \t]*with\s+|<%\s*with\s+)";
// The token takes in the object expression and the white space or comment mark after it, so
// RecurseWithBlocks can read the object back from the token text.
constexpr std::wstring_view kWithStartToken =
    LR"([\n\r]+[ \t]*with\s+\S+['\n\r\t ]+|<%\s*with\s+\S+['\n\r\t ]+)";
constexpr std::wstring_view kWithEndToken =
    LR"([\n\r]+[ \t]*end\s+with\s+['\n\r]+|<%\s*end\s+with\s+['\n\r]+)";
// Used only as a test on a block's token, never for splitting.
constexpr std::wstring_view kEndWithStatement = LR"([\n\r]+[ \t]*end\s+with\s+|<%\s*end\s+with\s+)";
// A dot that begins a member reference: after "(", white space, "+" or "&".
constexpr std::wstring_view kLeadingDot = LR"(\(\s*\.|\s+\.|\+\s*\.|&\s*\.)";

// Code of an argument as the script writes it: a quote a string literal holds stays doubled.
void AppendCode(std::wstring& out, std::wstring_view code) {
  // EscapedQuoteMark stands for a quote doubled inside a literal (set by AdjustASPStrings); here
  // it becomes "" again, so the code reads as the script wrote it.
  for (wchar_t c : code) {
    if (c == EscapedQuoteMark[0]) {
      out += L"\"\"";
    } else {
      out += c;
    }
  }
}

constexpr std::wstring_view kResponseWrite =
    LR"(\s+response.write\s*|<%\s*response.write\s*|'[ \t]*response.write\s*)";
constexpr std::wstring_view kEmptyASPTag = LR"(<%\s*%>)";
constexpr std::wstring_view kServerRunat = LR"(runat\s*=\s*"?server"?|runat\s*=\s*'?server'?)";

// Passed as the statement text to GetBracketedLine for a fragment known to begin in page
// text (it followed a "%>"): such a fragment is never wrapped as code.
constexpr std::wstring_view kPageTextFollows = L"<%";

constexpr size_t kNone = std::wstring_view::npos;

std::wstring SourceMessage(std::wstring_view text, std::wstring_view file) {
  std::wstring line(text);
  line += file;
  return line;
}

// Finds the next occurrence of a fixed text at or after a position, remembering the last
// answer: the scans of one pass move forward, so each part of the text is searched once
// even when the text does not hold the needle at all.
class ForwardFinder {
 public:
  enum Mode { kText, kAnyChar };
  ForwardFinder(std::wstring_view text, std::wstring_view needle, Case c = Case::kSensitive,
                Mode mode = kText)
      : text_(text), needle_(needle), case_(c), mode_(mode) {}

  // 0-based position of the needle (kAnyChar: of any of its characters), or kNone.
  size_t Find(size_t from) {
    // A search from at or after the previous start reuses the stored answer while it is still at
    // or after `from`. Found at 40 from 10: Find(25) returns 40 without searching, while Find(45)
    // searches again.
    if (searched_ && from >= from_ && (found_ == kNone || found_ >= from)) return found_;
    searched_ = true;
    from_ = from;
    if (mode_ == kAnyChar) {
      // kAnyChar finds the first character of the needle that occurs, as used for "+&".
      found_ = from < text_.size() ? text_.find_first_of(needle_, from) : kNone;
    } else {
      // InStr takes and returns 1-based positions, with 0 for not found, so both ends are shifted.
      const size_t at = InStr(text_, needle_, from + 1, case_);
      found_ = at == 0 ? kNone : at - 1;
    }
    return found_;
  }

 private:
  std::wstring_view text_;
  std::wstring_view needle_;
  Case case_;
  Mode mode_;
  bool searched_ = false;
  size_t from_ = 0;
  size_t found_ = kNone;
};

// Line breaks of an argument become spaces.
void AppendWithBreaksAsSpaces(std::wstring& out, std::wstring_view piece) {
  for (wchar_t c : piece)
    out += (c == L'\r' || c == L'\n') ? L' ' : c;
}

void TrimInPlace(std::wstring& text) {
  // Trims only spaces; tabs and line breaks stay.
  while (!text.empty() && text.back() == L' ')
    text.pop_back();
  const size_t first = text.find_first_not_of(L' ');
  if (first == kNone) {
    text.clear();
  } else if (first > 0) {
    text.erase(0, first);
  }
}

size_t SkipSpaces(std::wstring_view text, size_t at) {
  while (at < text.size() && text[at] == L' ')
    ++at;
  return at;
}

}  // namespace

// GetFullFunction for the suffixes of one Response.Write argument, with the results of
// GetFullFunction (text from a position on) at a cost that does not grow with the length of
// the argument for each piece.
//
// A suffix pairs its double quotes from its own first one, so whether a character lies in a
// string depends only on the parity of the quotes before the suffix starts: the scanner keeps
// the masked argument for both parities, and remembers forward searches and parenthesis
// matches per parity.
class ASPParser::ArgumentScanner {
 public:
  ArgumentScanner(const ASPParser& parser, std::wstring_view argument)
      : parser_(parser), argument_(argument) {
    // Quote positions are recorded in increasing order, which the lower_bound in FullFunction
    // relies on.
    for (size_t i = 0; i < argument_.size(); ++i) {
      if (argument_[i] == L'"') quotes_.push_back(i);
    }
  }

  std::wstring FullFunction(size_t start, bool operator_branch) {
    if (start >= argument_.size()) return {};
    // Outside an operator branch, a suffix starting with a comment mark has no operand, as in
    // RemoveTokensInStrings.
    if (!operator_branch && argument_[start] == L'\'') {
      WriteLog(SourceMessage(L"RemoveTokensInStrings: End of line comment ", parser_.SourceFile()));
      return {};
    }
    // The number of quotes before `start`; its parity says whether the suffix's first quote opens
    // a string in the whole argument's pairing.
    const size_t quotes_before =
        std::lower_bound(quotes_.begin(), quotes_.end(), start) - quotes_.begin();
    const size_t count = quotes_.size() - quotes_before;
    if (count % 2 == 1) {
      WriteLog(L"RemoveTokensInStrings: Mismatched string quotes in file: " + parser_.SourceFile() +
               L" i=" + ToText(static_cast<long long>(count)) + L" count=" +
               ToText(static_cast<long long>(count)));
    }
    // Each parity's view is built once and shared by every suffix with that parity.
    View& view = ViewFor(quotes_before % 2);
    const std::wstring& masked = view.masked;
    // With no operator ahead, the rest of the argument is the operand.
    const size_t op = view.operators.Find(start);
    std::wstring operand;
    if (op == kNone) {
      operand.assign(masked, start);
    } else {
      const size_t paren = view.opens.Find(start);
      // A "(" before the operator makes the operand a call. For `Left(a+b, 2) & c`, the "+" comes
      // after the "(", giving "Left" plus a space plus "(a+b, 2)".
      if (paren != kNone && paren < op) {
        operand.assign(masked, start, paren - start);
        operand += L' ';
        const size_t close = MatchingClose(view, paren);
        if (close != kNone) operand.append(masked, paren, close - paren + 1);
      } else {
        operand.assign(masked, start, op - start);
      }
    }
    // Swaps the markers back to the characters they hide.
    return ReplaceTokens(operand, parser_.StringTokens());
  }

 private:
  struct View {
    // The finders keep views into `masked`, which is declared first so it is built before them.
    // The View lives behind a unique_ptr, so those views stay valid.
    explicit View(std::wstring text)
        : masked(std::move(text)),
          operators(masked, L"+&", Case::kSensitive, ForwardFinder::kAnyChar),
          opens(masked, L"(") {}
    std::wstring masked;
    ForwardFinder operators;
    ForwardFinder opens;
    bool matched = false;
    std::vector<std::pair<size_t, size_t>> closes;  // each "(" with its matching ")" or kNone
    size_t last_close = kNone;
  };

  View& ViewFor(size_t parity) {
    std::unique_ptr<View>& view = views_[parity];
    // Built lazily: a parity no suffix needs is never masked.
    if (!view) view = std::make_unique<View>(Masked(parity));
    return *view;
  }

  // The argument with the token characters masked in the strings of a suffix whose quotes
  // before it have this parity. Past the last quote nothing is masked: either the suffix's
  // strings are closed there, or its last quote has no partner.
  std::wstring Masked(size_t parity) const {
    // A character lies in a string of the suffix when the number of quotes before it differs in
    // parity from the suffix's. With parity 0, a character after one quote is masked.
    std::wstring masked(argument_);
    const size_t last_quote = quotes_.empty() ? 0 : quotes_.back();
    size_t seen = 0;
    for (size_t i = 0; i < last_quote; ++i) {
      if (masked[i] == L'"') {
        ++seen;
        continue;
      }
      if ((seen % 2) == parity) continue;
      for (const auto& [key, value] : parser_.StringTokens()) {
        // Only one-character entries are swapped, position for position, so the masked text keeps
        // the argument's length and indices.
        if (key.size() == 1 && value.size() == 1 && masked[i] == key[0]) {
          masked[i] = value[0];
          break;
        }
      }
    }
    return masked;
  }

  // The ")" that closes the "(" at `paren`; when it never closes, the last ")" after it.
  size_t MatchingClose(View& view, size_t paren) {
    // Pairs every "(" with its ")" once per view, using a stack of unclosed opens. Entries are
    // pushed in text order, so `closes` is sorted by "(" position.
    if (!view.matched) {
      std::vector<size_t> open;
      for (size_t i = 0; i < view.masked.size(); ++i) {
        if (view.masked[i] == L'(') {
          open.push_back(view.closes.size());
          view.closes.emplace_back(i, kNone);
        } else if (view.masked[i] == L')') {
          view.last_close = i;
          if (!open.empty()) {
            view.closes[open.back()].second = i;
            open.pop_back();
          }
        }
      }
      view.matched = true;
    }
    // The pair with second 0 sorts at or before any entry for the same "(", so lower_bound lands
    // on it.
    auto found =
        std::lower_bound(view.closes.begin(), view.closes.end(), std::make_pair(paren, size_t{0}));
    if (found != view.closes.end() && found->first == paren && found->second != kNone) {
      return found->second;
    }
    // An unclosed "(" runs through the last ")" after it, as GetFullFunction does.
    return view.last_close != kNone && view.last_close > paren ? view.last_close : kNone;
  }

  const ASPParser& parser_;
  std::wstring_view argument_;
  std::vector<size_t> quotes_;
  std::unique_ptr<View> views_[2];
};

// Each entry maps one character to one marker character. The table is built once, on the first
// call.
const StringTokenTable& ASPParser::StringTokens() {
  static const StringTokenTable tokens = {
      {L"(", std::wstring(1, Marker(kOpenParenMarkCode))},
      {L")", std::wstring(1, Marker(kCloseParenMarkCode))},
      {L"+", std::wstring(1, Marker(kPlusMarkCode))},
      {L"&", std::wstring(1, Marker(kAmpersandMarkCode))},
      {L" ", std::wstring(1, Marker(kSpaceMarkCode))},
  };
  return tokens;
}

void ASPParser::SetSourceFile(std::wstring_view path) {
  source_file_ = path;
  // The folder keeps its trailing separator, and it is empty when the path has none.
  const size_t last = source_file_.find_last_of(L"/\\");
  source_folder_ = last == kNone ? std::wstring() : source_file_.substr(0, last + 1);
}

std::wstring ASPParser::PrepareWithBlocks(std::wstring_view text) const {
  return WithErrorContext(L"ASPParser::PrepareWithBlocks::", [&] {
    const RegExp with_statement(kWithStatement, false, true);
    // A quick test avoids splitting texts that hold no With statement.
    if (!with_statement.Test(text)) return std::wstring(text);
    return ExpandWithBlocks(text);
  });
}

std::wstring ASPParser::ExpandWithBlocks(std::wstring_view text) const {
  return WithErrorContext(L"ASPParser::ExpandWithBlocks::", [&] {
    TextBlocks blocks;
    blocks.SetAddStartToken(kWithStartToken);
    blocks.SetAddEndToken(kWithEndToken);
    blocks.SetSearchASP(false);
    blocks.SplitByTokens(text);
    size_t index = 0;
    // `index` is shared by reference, so RecurseWithBlocks advances through the blocks and returns
    // where it stopped.
    RecurseWithBlocks(blocks, index);
    return blocks.JoinFromTokens();
  });
}

void ASPParser::RecurseWithBlocks(TextBlocks& blocks, size_t& index) const {
  WithErrorContext(L"ASPParser::RecurseWithBlocks::", [&] {
    const RegExp with_statement(kWithStatement, false, true);
    const RegExp end_with_statement(kEndWithStatement, false, true);
    // The object expression of each open level, innermost last; the first is the caller's.
    std::vector<std::wstring> levels(1);
    while (index < blocks.Count()) {
      YieldToHost();
      TextBlock& block = *blocks.ItemAt(index);
      // A block without a token is skipped and pushes an empty level, so text after it is not
      // expanded until a With sets an object.
      if (block.Token().empty()) {
        ++index;
        levels.emplace_back();
        continue;
      }
      const RegExpMatches with = with_statement.Execute(block.Token());
      std::wstring& object = levels.back();
      if (!with.empty()) {
        // The object is the token text after "with ", cut at a "'" comment and trimmed. "\r\n
        // with rs ' loop" gives "rs".
        object = Trim(block.Token().substr(with[0].FirstIndex + with[0].Length));
        object = Trim(object.substr(0, object.find(L'\'')));
        block.SetText(ExpandWithSegment(block.Text(), object));
      } else if (!object.empty()) {
        // Text after a nested End With still lies inside this level's With.
        block.SetText(ExpandWithSegment(block.Text(), object));
      }
      ++index;
      if (index >= blocks.Count()) break;
      const std::wstring& next_token = blocks.ItemAt(index)->Token();
      // The next block's token decides its level: a With pushes a new level, and an End With pops
      // the current one. Popping the caller's own level returns.
      if (with_statement.Test(next_token)) {
        levels.emplace_back();
      } else if (end_with_statement.Test(next_token)) {
        levels.pop_back();
        if (levels.empty()) return;
      }
    }
  });
}

std::wstring ASPParser::ExpandWithSegment(std::wstring_view text,
                                          std::wstring_view object_expression) const {
  std::wstring stage;
  return WithErrorContextDetail(L"ASPParser::ExpandWithSegment::", stage, [&] {
    std::wstring object;
    // Line breaks taken in by the start token are dropped before trimming.
    for (wchar_t c : object_expression) {
      if (c != L'\r' && c != L'\n') object += c;
    }
    TrimInPlace(object);
    TextBlocks blocks;
    blocks.SetAddStartToken(L"<%");
    blocks.SetAddEndToken(L"%>");
    blocks.SetSearchASP(true);
    blocks.SplitByTokens(text);
    // With no object, the blocks are only joined again.
    if (!object.empty()) {
      const RegExp leading_dot(kLeadingDot, true, true);
      for (const auto& entry : blocks) {
        TextBlock& block = *entry.item;
        // A block whose token is "%>" is skipped, and its text stays as it is.
        if (block.Token() == L"%>") continue;
        const std::wstring& block_text = block.Text();
        const RegExpMatches dots = leading_dot.Execute(block_text);
        if (dots.empty()) continue;
        std::wstring rebuilt;
        rebuilt.reserve(block_text.size() + dots.size() * object.size());
        size_t consumed = 0;
        for (const RegExpMatch& dot : dots) {
          stage = L" Block text";
          // `at` points at the dot, the last character of the match. With object "rs", "x =
          // (.Name" becomes "x = (rs.Name".
          const size_t at = dot.FirstIndex + dot.Length - 1;
          rebuilt.append(block_text, consumed, at - consumed);
          stage = L" With replacement";
          rebuilt += object;
          rebuilt += L'.';
          consumed = at + 1;
        }
        stage = L" Block remainder";
        rebuilt.append(block_text, consumed);
        block.SetText(std::move(rebuilt));
      }
    }
    return blocks.JoinFromTokens();
  });
}

std::wstring ASPParser::ExpandResponseWrites(std::wstring_view text) const {
  std::wstring stage;
  return WithErrorContextDetail(L"ASPParser::ExpandResponseWrites::", stage, [&] {
    const RegExp response_write(kResponseWrite, true, true);
    const RegExpMatches statements = response_write.Execute(text);
    // A text without any Response.Write is returned unchanged.
    if (statements.empty()) return std::wstring(text);

    // Both finders only ever search forward, so each part of the text is scanned once over the
    // whole pass.
    ForwardFinder line_ends(text, L"\r\n");
    ForwardFinder asp_closes(text, L"%>");
    // The end of the line that starts at `from`, with the text taken to end at `limit`:
    // after its "\r\n", or at a "%>" that comes first, or at the limit.
    auto line_end = [&](size_t from, size_t limit) {
      size_t end = limit;
      const size_t crlf = line_ends.Find(from);
      if (crlf != kNone && crlf + 2 <= limit) end = crlf + 2;
      const size_t close = asp_closes.Find(from);
      // A "%>" before the line break ends the line before it, so the close is left in the
      // following text.
      if (close != kNone && close < end) end = close;
      return end;
    };
    std::wstring result;
    result.reserve(text.size() + text.size() / 4);
    // Every statement's argument ends at `next`, and the text between `next` and the next
    // statement goes through GetBracketedLine.
    size_t next = 0;  // the first character not yet consumed (0-based)
    for (size_t i = 0; i < statements.size(); ++i) {
      const RegExpMatch& statement = statements[i];
      YieldToHost();
      // A statement matched after a "'" is in a comment: it is skipped, and its text stays in the
      // fragment before the next statement.
      if (statement.Value.front() == L'\'') continue;
      // A statement written inside a string of the previous argument was consumed with it.
      if (statement.FirstIndex < next) continue;

      stage = L" Line: 100";
      std::wstring fragment = Trim(text.substr(next, statement.FirstIndex - next));
      if (!fragment.empty()) {
        bool page_text = false;
        // A ")" left over from a wrapped argument is dropped.
        if (fragment.front() == L')') fragment.erase(0, 1);
        // A fragment starting with "%>" lies in page text; the close is dropped and the fragment
        // is never wrapped as code.
        if (StartsWith(fragment, L"%>")) {
          fragment.erase(0, 2);
          page_text = true;
        }
        stage = L" Line: 120";
        // Page text before a "<%"-opened statement stays as it is; other fragments are wrapped in
        // "<% %>" as needed.
        result += GetBracketedLine(fragment, page_text ? kPageTextFollows : statement.Value);
      }

      stage = L" Line: 125";
      // The argument runs through the end of its line and its continuation lines. A later
      // statement that begins within it, outside its strings, ends it there: each statement
      // writes its own text, and no text is rewritten twice.
      const size_t start = statement.FirstIndex + statement.Length;
      // Shared by every call to segment_end for this statement: `later` is the next candidate
      // statement, and `quotes` counts quotes from `start` up to it, each character counted once.
      size_t later = i + 1;
      size_t counted = start;
      size_t quotes = 0;
      bool stopped = false;
      auto segment_end = [&](size_t from) {
        const size_t end = line_end(from, text.size());
        for (; later < statements.size() && statements[later].FirstIndex < end; ++later) {
          const RegExpMatch& next_statement = statements[later];
          for (; counted < next_statement.FirstIndex; ++counted) {
            if (text[counted] == L'"') ++quotes;
          }
          // A later statement ends the argument only when it starts at or after this segment, is
          // not a commented one, and follows an even number of quotes, so it lies outside a
          // string.
          if (next_statement.FirstIndex >= from && next_statement.Value.front() != L'\'' &&
              quotes % 2 == 0) {
            stopped = true;
            return next_statement.FirstIndex;
          }
        }
        return end;
      };
      size_t end = segment_end(start);
      std::wstring argument;
      AppendWithBreaksAsSpaces(argument, text.substr(start, end - start));
      TrimInPlace(argument);
      stage = L" Line: 150";
      // A trailing "_" is a VBScript line continuation: it is dropped and the next line's text is
      // added. A stopped argument or the end of the text ends the chain.
      while (!argument.empty() && argument.back() == L'_' && !stopped && end < text.size()) {
        stage = L" Line: 180";
        argument.pop_back();
        const bool was_empty = argument.empty();
        const size_t next_end = segment_end(end);
        AppendWithBreaksAsSpaces(argument, text.substr(end, next_end - end));
        end = next_end;
        while (!argument.empty() && argument.back() == L' ')
          argument.pop_back();
        // An argument that was only "_" also loses the leading spaces of its continuation.
        if (was_empty) TrimInPlace(argument);
      }

      stage = L" Line: 200";
      // Each statement's text ends with "\r\n".
      result += AdjustResponse(argument);
      result += L"\r\n";
      next = end;
    }

    stage = L" Line: 200";
    // InStrRev returns 0 for not found. A result whose last "<%" comes after its last "%>" is left
    // open, so a close is added.
    const size_t last_open = InStrRev(result, L"<%");
    if (last_open > 0 && last_open > InStrRev(result, L"%>")) {
      result += L"%>";
      WriteLog(SourceMessage(L"ExpandResponseWrites: Replacing %> in ", source_file_));
    }

    stage = L" Line: 220";
    // `next` can equal the text's length, and min keeps the substr start in range.
    std::wstring rest = Trim(text.substr(std::min(next, text.size())));
    bool page_text = false;
    if (StartsWith(rest, L"%>")) {
      rest.erase(0, 2);
      page_text = true;
    }
    result += L' ';
    // An empty statement view wraps text without delimiters in "<% %>", while kPageTextFollows
    // leaves it as page text.
    result += GetBracketedLine(rest, page_text ? kPageTextFollows : std::wstring_view());

    stage = L" Line: 240";
    return RemoveEmptyASPTags(kEmptyASPTag, result);
  });
}

std::wstring ASPParser::GetBracketedLine(std::wstring_view fragment,
                                         std::wstring_view statement) const {
  return WithErrorContext(L"ASPParser::GetBracketedLine::", [&] {
    const size_t first_open = InStr(fragment, L"<%");
    const size_t first_close = InStr(fragment, L"%>");
    const size_t last_open = InStrRev(fragment, L"<%");
    const size_t last_close = InStrRev(fragment, L"%>");
    std::wstring bracketed;
    // With no delimiters, the fragment is code, unless the statement opened with "<%", which shows
    // that the fragment before it was page text.
    if (first_open == 0 && first_close == 0) {
      if (StartsWith(statement, L"<%")) return std::wstring(fragment);
      bracketed.reserve(fragment.size() + 4);
      bracketed += L"<%";
      bracketed += fragment;
      bracketed += L"%>";
      return bracketed;
    }
    // The first delimiter is a "%>" when there is no "<%" before it; the last is a "<%" when
    // it lies after every "%>".
    const bool opens_with_close = first_close != 0 && (first_open == 0 || first_close < first_open);
    const bool ends_with_open = last_open != 0 && last_open > last_close;
    if (opens_with_close) bracketed += L"<%";
    bracketed += fragment;
    if (ends_with_open) bracketed += L"%>";
    return bracketed;
  });
}

std::wstring ASPParser::AdjustResponse(std::wstring_view argument) const {
  return WithErrorContext(L"ASPParser::AdjustResponse::",
                          [&] { return AdjustResponseWith(argument, true); });
}

std::wstring ASPParser::AdjustResponseWith(std::wstring_view raw_argument, bool fast) const {
  std::wstring trimmed(raw_argument);
  // Outer parentheses are removed from the "(" through the last ")": `("a" & b)` becomes `"a" &
  // b`.
  if (!trimmed.empty() && trimmed.front() == L'(') {
    trimmed.erase(0, 1);
    const size_t close = trimmed.rfind(L')');
    if (close != kNone) trimmed.resize(close);
  }
  TrimInPlace(trimmed);
  // Doubled quotes become EscapedQuoteMark, so each remaining quote is a literal's boundary.
  const std::wstring argument = AdjustASPStrings(trimmed);

  std::unique_ptr<ArgumentScanner> scanner;
  // The fast path reuses one ArgumentScanner for every operand; the other path calls
  // GetFullFunction on each suffix.
  if (fast) scanner = std::make_unique<ArgumentScanner>(*this, argument);
  auto measure = [&](size_t from, bool operator_branch) {
    if (scanner) return scanner->FullFunction(from, operator_branch);
    return GetFullFunction(std::wstring_view(argument).substr(from), operator_branch);
  };
  ForwardFinder ampersands(argument, L"&");
  ForwardFinder pluses(argument, L"+");

  std::wstring out;
  size_t at = 0;  // where the rest of the argument starts
  bool first_piece = true;
  // Runs while at least two characters remain; a last single character is not written.
  while (argument.size() - at >= 2) {
    const wchar_t lead = argument[at];
    // A literal's contents go out as page text. An empty literal "" writes nothing and is logged.
    if (lead == L'"') {
      const size_t close = argument.find(L'"', at + 1);
      if (close == kNone) {
        WriteLog(SourceMessage(
            L"AdjustResponse: Closing double quote not found, adjusting... File: ", source_file_));
        at = argument.size();
      } else {
        if (close == at + 1) {
          WriteLog(
              SourceMessage(L"AdjustResponse: Unbounded response.write in file: ", source_file_));
        } else {
          out.append(argument, at + 1, close - at - 1);
        }
        at = SkipSpaces(argument, close + 1);
      }
    } else if (lead == L'&' || lead == L'+') {
      const size_t operand_start = SkipSpaces(argument, at + 1);
      const std::wstring operand = measure(operand_start, true);
      ForwardFinder& same = lead == L'&' ? ampersands : pluses;
      ForwardFinder& other = lead == L'&' ? pluses : ampersands;
      const size_t after = std::min(operand_start + operand.size(), argument.size());
      // The next piece starts at the first operator of the same kind after the operand, or else at
      // the other kind, or else at the end.
      size_t continues = same.Find(after);
      if (continues == kNone) continues = other.Find(after);
      at = continues == kNone ? argument.size() : continues;
      std::wstring piece = Trim(operand);
      if (!piece.empty()) {
        // A literal operand loses its quotes, and any other code becomes an expression: `"Hi " &
        // name` gives "Hi <%=name%>".
        if (piece.front() == L'"') {
          piece.erase(std::remove(piece.begin(), piece.end(), L'"'), piece.end());
          out += piece;
        } else if (piece.front() == L'\'') {
          out += Replace(piece, L"'\"", L"'");
        } else {
          out += L"<%=";
          AppendCode(out, piece);
          out += L"%>";
        }
      }
    } else {
      // Code at the argument's start is an expression ("<%="); code later on is a statement
      // ("<%").
      out += first_piece ? L"<%=" : L"<%";
      const std::wstring operand = measure(at, false);
      if (operand.empty()) {
        at = argument.size();
      } else {
        AppendCode(out, operand);
        at = SkipSpaces(argument, std::min(at + operand.size(), argument.size()));
      }
      // An empty operand ends the argument, but the tag is still closed.
      if (!EndsWith(out, L"%>")) out += L"%>";
    }
    first_piece = false;
  }
  if (!out.empty() && out.back() == L'"') out.pop_back();
  // A quote a string literal holds is written to the page as a double quote: the attribute
  // onclick=""go('a')"" of the script is onclick="go('a')" on the page.
  ReplaceAll(out, EscapedQuoteMark, L"\"");
  return out;
}

std::wstring ASPParser::AdjustASPStrings(std::wstring_view text) {
  return WithErrorContext(L"ASPParser::AdjustASPStrings::", [&] {
    // Text without a quote holds no literal and is returned unchanged.
    if (text.find(L'"') == kNone) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    bool in_literal = false;
    for (size_t i = 0; i < text.size(); ++i) {
      const wchar_t c = text[i];
      if (c != L'"') {
        out += c;
      } else if (!in_literal) {
        in_literal = true;
        out += c;
      } else if (i + 1 < text.size() && text[i + 1] == L'"') {
        out += EscapedQuoteMark;
        ++i;
      } else {
        in_literal = false;
        out += c;
      }
    }
    return out;
  });
}

std::wstring ASPParser::GetFullFunction(std::wstring_view text, bool operator_branch) const {
  return WithErrorContext(L"ASPParser::GetFullFunction::", [&] {
    // Operators and parentheses inside literals are hidden first, so only code is found below.
    const std::wstring masked = RemoveTokensInStrings(text, StringTokens(), L"\"", operator_branch);
    if (masked.empty()) return std::wstring();
    const size_t paren = masked.find(L'(');
    const size_t op = masked.find_first_of(L"+&");
    if (op == kNone) return ReplaceTokensInStrings(masked, StringTokens());
    std::wstring operand;
    if (paren != kNone && paren < op) {
      operand.assign(masked, 0, paren);
      operand += L' ';
      // Count nesting from the "(" on; a "(" that never closes runs through the last ")".
      const size_t opens = CharCount(masked, L"(");
      size_t depth = 0;
      size_t close = kNone;
      for (size_t i = paren; i < masked.size(); ++i) {
        if (masked[i] == L'(') {
          if (++depth > opens) {
            WriteLog(L"GetFullFunction: NestCount (" + ToText(static_cast<long long>(depth)) +
                     L")grew beyond the found number of opens (" +
                     ToText(static_cast<long long>(opens)) + L").  File: " + source_file_);
            break;
          }
        } else if (masked[i] == L')') {
          close = i;
          if (--depth == 0) break;
        }
      }
      // A "(" with no ")" after it leaves the operand as the name and a space.
      if (close != kNone) operand.append(masked, paren, close - paren + 1);
    } else {
      operand.assign(masked, 0, op);
    }
    return ReplaceTokensInStrings(operand, StringTokens());
  });
}

std::wstring ASPParser::RemoveTokensInStrings(std::wstring_view text, const StringTokenTable& table,
                                              std::wstring_view quote_pattern,
                                              bool operator_branch) const {
  return WithErrorContext(L"ASPParser::RemoveTokensInStrings::", [&] {
    // A comment outside an operator branch has no operand, so empty text is returned.
    if (!operator_branch && StartsWith(text, L"'")) {
      WriteLog(SourceMessage(L"RemoveTokensInStrings: End of line comment ", source_file_));
      return std::wstring();
    }
    const RegExp quote(quote_pattern, true, true);
    const RegExpMatches quotes = quote.Execute(text);
    std::wstring masked;
    masked.reserve(text.size());
    size_t copied = 0;
    // Quotes pair in order, first with second and so on. An odd one out is logged, and the text
    // from it on is copied unmasked.
    for (size_t i = 0; i < quotes.size(); i += 2) {
      if (i + 1 >= quotes.size()) {
        WriteLog(L"RemoveTokensInStrings: Mismatched string quotes in file: " + source_file_ +
                 L" i=" + ToText(static_cast<long long>(i + 1)) + L" count=" +
                 ToText(static_cast<long long>(quotes.size())));
        break;
      }
      const size_t open = quotes[i].FirstIndex;
      const size_t close = quotes[i + 1].FirstIndex + quotes[i + 1].Length;
      // A pair that is misaligned with the text already copied is logged and skipped.
      if (close <= open || open < copied) {
        WriteLog(SourceMessage(L"RemoveTokensInStrings: Misaligned quotes ", source_file_));
        continue;
      }
      masked.append(text, copied, open - copied);
      std::wstring literal(text.substr(open, close - open));
      for (const auto& [key, value] : table)
        ReplaceAll(literal, key, value, Case::kInsensitive);
      masked += literal;
      copied = close;
    }
    masked.append(text, copied);
    return masked;
  });
}

std::wstring ASPParser::ReplaceTokensInStrings(std::wstring_view text,
                                               const StringTokenTable& table,
                                               std::wstring_view /*quote_pattern*/,
                                               bool /*operator_branch*/) const {
  return WithErrorContext(L"ASPParser::ReplaceTokensInStrings::",
                          [&] { return ReplaceTokens(text, table); });
}

std::wstring ASPParser::ReplaceTokens(std::wstring_view text, const StringTokenTable& table) {
  return WithErrorContext(L"ASPParser::ReplaceTokens::", [&] {
    std::wstring out(text);
    // Runs the table in reverse, replacing each marker with the character it stands for.
    for (const auto& [key, value] : table)
      ReplaceAll(out, value, key, Case::kInsensitive);
    return out;
  });
}

size_t ASPParser::CharCount(std::wstring_view text, std::wstring_view delimiter) {
  return WithErrorContext(L"ASPParser::CharCount::", [&] {
    size_t count = 0;
    if (delimiter.empty()) return count;
    // Counts non-overlapping occurrences: each search starts just past the previous match. An
    // empty delimiter counts 0.
    for (size_t at = InStr(text, delimiter, 1, Case::kInsensitive); at != 0;
         at = InStr(text, delimiter, at + delimiter.size(), Case::kInsensitive)) {
      ++count;
    }
    return count;
  });
}

std::wstring ASPParser::Chop(std::wstring_view text, size_t start, size_t end) {
  // Takes `start` through `end` inclusive, 1-based, as end - start + 1 characters; a start of 0 or
  // an end before the start gives empty text.
  if (start < 1 || end < start) return {};
  return Mid(text, start, end - start + 1);
}

std::wstring ASPParser::RemoveEmptyASPTags(std::wstring_view pattern,
                                           std::wstring_view text) const {
  return WithErrorContext(L"ASPParser::RemoveEmptyASPTags::", [&] {
    const RegExp empty_tag(pattern, true, true);
    const RegExpMatches matches = empty_tag.Execute(text);
    std::wstring result;
    result.reserve(text.size());
    // A 1-based cursor, so it can be compared with match positions shifted by one.
    size_t start = 1;  // the first character not yet consumed (1-based)
    for (const RegExpMatch& match : matches) {
      const size_t position = match.FirstIndex + 1;
      // Each removed tag becomes "\r\n". "a<% %>b" becomes "a", "\r\n", then "b" from position 7.
      if (position > start) {
        result.append(text, start - 1, position - start);
        result += L"\r\n";
        start = match.FirstIndex + match.Length + 1;
        // A match that does not begin with "<" keeps its last character.
        if (!StartsWith(match.Value, L"<") && match.Length > 0) --start;
      } else if (position < start) {
        WriteLog(L"RemoveEmptyASPTags: End (" + ToText(static_cast<long long>(position)) +
                 L")is less than start (" + ToText(static_cast<long long>(start)) +
                 L"), pattern (" + std::wstring(pattern) + L")" + source_file_);
      }
    }
    // The text after the last removed tag is copied when any is left.
    if (start <= text.size()) result.append(text, start - 1);
    return result;
  });
}

std::wstring ASPParser::ExtractClientScript(std::wstring_view text,
                                            std::wstring& client_script) const {
  return WithErrorContext(L"ASPParser::ExtractClientScript::", [&] {
    const RegExp script_open(L"<script", true, true);
    const RegExpMatches scripts = script_open.Execute(text);
    if (scripts.empty()) return std::wstring(text);
    const RegExp server_runat(kServerRunat, false, false);
    const RegExp src(L"src=", false, false);
    ForwardFinder end_tags(text, L"</script>", Case::kInsensitive);
    ForwardFinder self_closes(text, L"/>", Case::kInsensitive);

    std::wstring result;
    result.reserve(text.size());
    std::wstring collected;
    size_t consumed = 0;  // the end of the previous script element (0-based)
    // Double quotes before the current match, counted once over the whole text: a "<script"
    // after an odd number of them lies in a string literal.
    size_t quotes = 0;
    size_t counted = 0;
    for (const RegExpMatch& script : scripts) {
      YieldToHost();
      // A "<script" inside the element just cut is skipped.
      if (script.FirstIndex < consumed) continue;  // inside the previous element
      // Quotes are counted up to and including the match's first character, each character only
      // once across the loop.
      for (; counted <= script.FirstIndex; ++counted) {
        if (text[counted] == L'"') ++quotes;
      }
      // A "<script" inside a string stays in the text and is copied with the following gap.
      if (quotes % 2 == 1) continue;

      result += L' ';
      // Text between elements is kept, trimmed, and preceded by a space.
      result += Trim(text.substr(consumed, script.FirstIndex - consumed));

      const size_t body = script.FirstIndex + script.Length;
      size_t terminator = end_tags.Find(body);
      size_t terminator_length = 9;
      const size_t self_close = self_closes.Find(body);
      // The element ends at "</script>" (9 characters), at an earlier "/>" (2), or else at the end
      // of the text.
      if (self_close != kNone && (terminator == kNone || self_close < terminator)) {
        terminator = self_close;
        terminator_length = 2;
      }
      if (terminator == kNone) {
        terminator = text.size();
        terminator_length = 0;
      }
      const std::wstring_view element = text.substr(body, terminator - body);
      const size_t tag_end = element.find(L'>');
      // The start tag runs through the element's first ">", and it is lowercased before the tests.
      const std::wstring start_tag =
          LCase(element.substr(0, tag_end == kNone ? element.size() : tag_end + 1));
      // Scripts with runat=server or a src attribute are not collected, but they are still cut
      // from the result.
      if (!server_runat.Test(start_tag) && !src.Test(start_tag)) {
        collected += L"\r\n";
        // The collected text keeps the "<script" and the body, but not the terminator.
        collected += script.Value;
        collected += element;
      }
      consumed = terminator + terminator_length;
    }
    result += L' ';
    result.append(text, std::min(consumed, text.size()));
    // Appended to the caller's client_script rather than replacing it, so one string can gather
    // several texts.
    client_script += collected;
    return result;
  });
}

}  // namespace quillet
