#include "engine/output/color_coder.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

constexpr wchar_t kMarkupOpen = Marker(170);
constexpr wchar_t kMarkupClose = Marker(171);
constexpr wchar_t kMarkupSpace = Marker(130);

// The host gets a turn every this many comment tokens and tags.
constexpr size_t kCommentTokensPerYield = 50;
constexpr size_t kTagsPerYield = 100;

// The keywords, in the order the colourer tries them; the two entries with "\s+" are
// pattern fragments.
constexpr std::wstring_view kVBScriptKeywords[] = {
    L"And",      L"Array",      L"As",
    L"Boolean",  L"ByRef",      L"Byte",
    L"ByVal",    L"Call",       L"Case",
    L"CBool",    L"CByte",      L"CCur",
    L"CDate",    L"CDbl",       L"CDec",
    L"Class",    L"Close",      L"CInt",
    L"CLng",     L"Compare",    L"Const",
    L"CSng",     L"CStr",       L"Currency",
    L"CVar",     L"CVErr",      L"Date",
    L"Decimal",  L"Declare",    L"DefBool",
    L"DefByte",  L"DefCur",     L"DefDate",
    L"DefDbl",   L"DefInt",     L"DefLng",
    L"DefObj",   L"DefSng",     L"DefStr",
    L"DefVar",   L"Dim",        L"Do",
    L"DoEvents", L"Double",     L"Each",
    L"Else",     L"ElseIf",     L"EndIf",
    L"Empty",    L"End",        L"Enum",
    L"Eqv",      L"Erase",      L"On\\s+Error",
    L"Event",    L"Exit",       L"Option\\s+Explicit",
    L"False",    L"Fix",        L"For",
    L"Friend",   L"Function",   L"Get",
    L"Global",   L"GoSub",      L"GoTo",
    L"If",       L"Imp",        L"Implements",
    L"In",       L"Input",      L"InputB",
    L"Int",      L"Integer",    L"Is",
    L"LBound",   L"Len",        L"LenB",
    L"Let",      L"Like",       L"Local",
    L"Lock",     L"Long",       L"Loop",
    L"LSet",     L"Me",         L"Mod",
    L"New",      L"Next",       L"Not",
    L"Nothing",  L"Null",       L"Open",
    L"Option",   L"Optional",   L"Or",
    L"On",       L"Public",     L"Print",
    L"Private",  L"Property",   L"PSet",
    L"Put",      L"RaiseEvent", L"ReDim",
    L"Resume",   L"Return",     L"Seek",
    L"Select",   L"Set",        L"Sgn",
    L"Single",   L"Spc",        L"Static",
    L"Stop",     L"String",     L"Sub",
    L"Tab",      L"Text",       L"Then",
    L"To",       L"True",       L"Type",
    L"UBound",   L"UnLock",     L"Variant",
    L"Wend",     L"While",      L"With",
    L"Write"};

constexpr std::wstring_view kJScriptKeywords[] = {
    L"abstract",   L"boolean", L"break",     L"byte",       L"case",         L"catch",
    L"char",       L"class",   L"const",     L"continue",   L"debugger",     L"default",
    L"delete",     L"do",      L"double",    L"else",       L"enum",         L"export",
    L"extends",    L"false",   L"final",     L"finally",    L"float",        L"for",
    L"function",   L"goto",    L"if",        L"implements", L"import",       L"in",
    L"instanceof", L"int",     L"interface", L"long",       L"native",       L"new",
    L"null",       L"package", L"private",   L"protected",  L"public",       L"return",
    L"short",      L"static",  L"super",     L"switch",     L"synchronized", L"this",
    L"throw",      L"throws",  L"transient", L"true",       L"try",          L"typeof",
    L"var",        L"void",    L"volatile",  L"while",      L"with"};

// One pattern for all keywords of a language: a keyword preceded by "." (a member name) is
// not one. The alternatives keep the list order, so "On\s+Error" wins over "On"; one pass
// gives the same runs as a pass per keyword, without wrapping a run twice.
template <size_t N>
std::wstring KeywordPattern(const std::wstring_view (&keywords)[N]) {
  std::wstring pattern = L"([^\\.]|^)(\\b(?:";
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) pattern += L'|';
    pattern += keywords[i];
  }
  pattern += L")\\b)";
  return pattern;
}

const std::wstring& VBScriptKeywordPattern() {
  static const std::wstring pattern = KeywordPattern(kVBScriptKeywords);
  return pattern;
}

const std::wstring& JScriptKeywordPattern() {
  static const std::wstring pattern = KeywordPattern(kJScriptKeywords);
  return pattern;
}

bool IsKeywordMarker(wchar_t c) {
  return c == kBlueOpen || c == kBlueClose;
}

bool IsColourMarker(wchar_t c) {
  return (c >= kMaroonOpen && c <= kMagentaClose) || c == kBlueOpen || c == kBlueClose ||
         (c >= kCommentOpen && c <= kStringClose);
}

template <typename Drop>
void AppendWithout(std::wstring& out, std::wstring_view text, Drop drop) {
  for (wchar_t c : text) {
    if (!drop(c)) out += c;
  }
}

// A tag spelled with the markup markers: "<", `inner` with its blanks as MarkupSpaceMark,
// ">".
std::wstring MarkupTag(std::wstring_view inner) {
  std::wstring tag(1, kMarkupOpen);
  for (wchar_t c : inner)
    tag += c == L' ' ? kMarkupSpace : c;
  tag += kMarkupClose;
  return tag;
}

enum class Scheme { kMarkup, kComment, kScript };

// The tag of every colour marker in each of the three colour tables (empty: not a marker
// of that table).
struct TagTables {
  std::wstring markup[256];
  std::wstring comment[256];
  std::wstring script[256];

  TagTables() {
    const std::wstring blue = MarkupTag(L"FONT color='blue'");
    const std::wstring close = MarkupTag(L"/FONT");
    for (std::wstring* table : {markup, comment}) {
      table[222] = blue;
      for (unsigned code : {223u, 193u, 195u, 197u})
        table[code] = close;
      table[194] = MarkupTag(L"FONT color='red'");
      table[196] = MarkupTag(L"FONT color='magenta'");
    }
    markup[192] = MarkupTag(L"FONT color='maroon'");
    comment[192] = MarkupTag(L"FONT color='lightgrey'");
    // Script keywords are blue and bold; the two close in the reverse order of opening, so
    // that the tags nest.
    script[222] = blue + MarkupTag(L"b");
    script[223] = MarkupTag(L"/b") + close;
    script[226] = MarkupTag(L"FONT color='green'");
    script[228] = MarkupTag(L"FONT color='red'");
    script[227] = close;
    script[229] = close;
  }
};

const std::wstring* TagTable(Scheme scheme) {
  static const TagTables tables;
  switch (scheme) {
    case Scheme::kMarkup:
      return tables.markup;
    case Scheme::kComment:
      return tables.comment;
    case Scheme::kScript:
      break;
  }
  return tables.script;
}

std::wstring ToTags(std::wstring_view text, Scheme scheme) {
  const std::wstring* table = TagTable(scheme);
  std::wstring out;
  out.reserve(text.size() + text.size() / 4);
  for (wchar_t c : text) {
    if (c >= Marker(0) && c <= Marker(255) && IsColourMarker(c)) {
      out += table[c - Marker(0)];  // a marker of another table simply disappears
    } else {
      out += c;
    }
  }
  return out;
}

// The yellow highlight of ASP delimiters and directives.
const std::wstring& HighlightOpen() {
  static const std::wstring tag = MarkupTag(L"FONT color='black' style='background-color:yellow;'");
  return tag;
}

const std::wstring& HighlightClose() {
  static const std::wstring tag = MarkupTag(L"/FONT");
  return tag;
}

// Where a line comment that starts at `from` ends: before its line break, before an ASP
// closing delimiter (which ends the comment as it ends the script), or at the end.
size_t LineCommentEnd(std::wstring_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') return i;
    if (c == L'%' && i + 1 < text.size() && text[i + 1] == L'>') return i;
  }
  return text.size();
}

// The comment and string scan of one script text (see ColorCodeComments). Coloured spans
// and unchanged text are appended to one buffer in order, so the scan stays linear however
// many spans a text has.
class CommentScan {
 public:
  CommentScan(std::wstring_view text, bool is_vbscript, std::wstring& stage)
      : text_(text), vb_(is_vbscript), stage_(stage) {
    out_.reserve(text.size() + text.size() / 4);
    quotes_before_.reserve(text.size() + 1);
    size_t quotes = 0;
    quotes_before_.push_back(0);
    for (wchar_t c : text) {
      if (c == L'"') ++quotes;
      quotes_before_.push_back(quotes);
    }
  }

  std::wstring Run(std::wstring& carry) {
    Start(carry);
    static const std::wstring js_pattern =
        std::wstring(L"\\*/|/\\*|//|'+|\"+|") + kMarkupOpen + L"|" + kMarkupClose;
    static const std::wstring vb_pattern =
        std::wstring(L"'+|\"+|\\brem\\b|") + kMarkupOpen + L"|" + kMarkupClose;
    const RegExp tokens(vb_ ? vb_pattern : js_pattern, true, true);
    size_t count = 0;
    for (const RegExpMatch& token : tokens.Execute(text_)) {
      if (++count % kCommentTokensPerYield == 0) YieldToHost();
      if (token.FirstIndex < copied_) continue;  // inside a span coloured already
      stage_ = L" [" + ToText(static_cast<long long>(token.FirstIndex)) + L"]";
      Act(token.FirstIndex, token.Value);
    }
    return Finish(carry);
  }

 private:
  enum class State { kNone, kDouble, kSingle, kBlock };

  void Start(const std::wstring& carry) {
    if (carry == L"/*") {
      state_ = State::kBlock;
      span_start_ = 0;
    } else if (carry == L"//") {
      const size_t end = LineCommentEnd(text_, 0);
      Colour(0, end, kCommentOpen, kCommentClose);
      line_comment_to_end_ = end == text_.size();
    } else if (!vb_ && (carry == L"'" || SameText(carry, L"rem"))) {
      state_ = State::kSingle;
      span_start_ = 0;
    } else if (carry == L"\"") {
      state_ = State::kDouble;
      span_start_ = 0;
    } else if (carry.size() == 1 && carry[0] == kMarkupOpen) {
      in_markup_ = true;
      markup_start_ = 0;
    }
  }

  void Act(size_t pos, const std::wstring& token) {
    const wchar_t first = token[0];
    if (first == kMarkupOpen) {
      if (state_ != State::kBlock && !in_markup_) {
        in_markup_ = true;
        markup_start_ = pos;
      }
      return;
    }
    if (first == kMarkupClose) {
      if (!in_markup_) return;
      in_markup_ = false;
      // Inside a string the string's own span drops the keyword runs later.
      if (state_ == State::kNone) Strip(markup_start_, pos + 1);
      return;
    }
    if (in_markup_) return;
    if (token == L"/*") {
      if (state_ == State::kNone &&
          !(last_double_slash_ != kNone && last_double_slash_ >= copied_)) {
        state_ = State::kBlock;
        span_start_ = pos;
      }
      return;
    }
    if (token == L"*/") {
      if (state_ == State::kBlock) {
        Colour(span_start_, pos + 2, kCommentOpen, kCommentClose);
        state_ = State::kNone;
      }
      return;
    }
    if (token == L"//") {
      last_double_slash_ = pos;
      if (state_ == State::kNone && QuotesBefore(pos) % 2 == 0) {
        const size_t end = LineCommentEnd(text_, pos);
        Colour(pos, end, kCommentOpen, kCommentClose);
        line_comment_to_end_ = end == text_.size();
      }
      return;
    }
    const bool odd = token.size() % 2 == 1;
    if (first == L'\'' && !vb_) {
      if (state_ == State::kNone) {
        if (odd) {
          state_ = State::kSingle;
          span_start_ = pos;
        } else {
          Colour(pos, pos + token.size(), kStringOpen, kStringClose);
        }
      } else if (state_ == State::kSingle && odd) {
        Colour(span_start_, pos + token.size(), kStringOpen, kStringClose);
        state_ = State::kNone;
      }
      return;
    }
    if (first == L'"') {
      if (state_ == State::kNone) {
        if (odd) {
          state_ = State::kDouble;
          span_start_ = pos;
        } else {
          Colour(pos, pos + token.size(), kStringOpen, kStringClose);
        }
      } else if (state_ == State::kDouble && odd) {
        Colour(span_start_, pos + token.size(), kStringOpen, kStringClose);
        state_ = State::kNone;
      }
      return;
    }
    // VBScript: an apostrophe run or "rem" starts a comment to the end of its line.
    if (vb_ && state_ == State::kNone) {
      const size_t end = LineCommentEnd(text_, pos);
      Colour(pos, end, kCommentOpen, kCommentClose);
    }
  }

  std::wstring Finish(std::wstring& carry) {
    carry.clear();
    switch (state_) {
      case State::kBlock:
        Colour(span_start_, text_.size(), kCommentOpen, kCommentClose);
        carry = L"/*";
        break;
      case State::kDouble:
        Colour(span_start_, text_.size(), kStringOpen, kStringClose);
        carry = L"\"";
        break;
      case State::kSingle:
        Colour(span_start_, text_.size(), kStringOpen, kStringClose);
        carry = L"'";
        break;
      case State::kNone:
        if (in_markup_) {
          Strip(markup_start_, text_.size());
          carry.assign(1, kMarkupOpen);
        } else if (line_comment_to_end_ && copied_ == text_.size()) {
          carry = L"//";
        }
        break;
    }
    CopyTo(text_.size());
    return std::move(out_);
  }

  // Double quotes before `pos` outside the coloured spans.
  size_t QuotesBefore(size_t pos) const {
    return quotes_outside_ + quotes_before_[pos] - quotes_before_[copied_];
  }

  void CopyTo(size_t pos) {
    if (pos <= copied_) return;
    quotes_outside_ += quotes_before_[pos] - quotes_before_[copied_];
    out_.append(text_.substr(copied_, pos - copied_));
    copied_ = pos;
  }

  void Colour(size_t from, size_t to, wchar_t open, wchar_t close) {
    CopyTo(from);
    out_ += open;
    AppendWithout(out_, text_.substr(from, to - from), IsKeywordMarker);
    out_ += close;
    copied_ = to;
  }

  // Generated markup keeps its text but loses the keyword runs inside it.
  void Strip(size_t from, size_t to) {
    CopyTo(from);
    quotes_outside_ += quotes_before_[to] - quotes_before_[from];
    AppendWithout(out_, text_.substr(from, to - from), IsKeywordMarker);
    copied_ = to;
  }

  static constexpr size_t kNone = static_cast<size_t>(-1);

  std::wstring_view text_;
  bool vb_;
  std::wstring& stage_;
  std::wstring out_;
  std::vector<size_t> quotes_before_;  // double quotes in text_ before each position
  size_t copied_ = 0;                  // text_ before this is in out_
  size_t quotes_outside_ = 0;          // double quotes in out_ outside coloured spans
  State state_ = State::kNone;
  size_t span_start_ = 0;
  bool in_markup_ = false;
  size_t markup_start_ = 0;
  size_t last_double_slash_ = kNone;
  bool line_comment_to_end_ = false;
};

// The attribute colouring of one markup text (see ColorCodeHTMLAttributes).
class AttributeScan {
 public:
  explicit AttributeScan(std::wstring_view text) : text_(text) {
    out_.reserve(text.size() + text.size() / 4);
    // The generated markup regions (links, bookmarks): no attribute is looked for inside.
    size_t open = kNone;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == kMarkupOpen && open == kNone) {
        open = i;
      } else if (text[i] == kMarkupClose && open != kNone) {
        markup_.emplace_back(open, i + 1);
        open = kNone;
      }
    }
    if (open != kNone) markup_.emplace_back(open, text.size());
  }

  std::wstring Run(std::wstring& carry) {
    size_t pos = 0;
    if (carry == L"\"" || carry == L"'") {
      pos = Value(0, 0, carry[0]);
    } else if (carry == L"=") {
      pos = UnquotedOrQuotedValue(0);
    }
    size_t tags = 0;
    bool at_tag = pos < text_.size() && text_[pos] == L'<';
    while (pos < text_.size()) {
      if (at_tag && ++tags % kTagsPerYield == 0) YieldToHost();
      // A segment runs to the first ">" (included) or "<" (excluded) more than three
      // characters after a "<", or after the current position elsewhere.
      const size_t search = at_tag ? pos + 4 : pos;
      size_t end = search < text_.size() ? text_.find_first_of(L"<>", search) : kNone;
      if (end == kNone) {
        end = text_.size();
      } else if (text_[end] == L'>') {
        ++end;
      }
      if (end <= pos) end = pos + 1;
      const size_t reached = Segment(pos, end);
      if (reached > end) {  // a quoted value ran past the segment: the tag goes on after it
        pos = reached;
        at_tag = false;
        continue;
      }
      const size_t next = text_.find(L'<', end);
      if (next == kNone) break;
      pos = next;
      at_tag = true;
    }
    CopyTo(text_.size());
    carry = open_carry_;
    return std::move(out_);
  }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  // Group numbers of the alternatives of the attribute pattern.
  enum Group {
    kLinkName = 0,    // name = ["']«170»  (a value that starts with generated markup)
    kDoubleName = 2,  // name = "
    kSingleName = 4,  // name = '
    kPlainName = 6,   // name = value
    kBareName = 8,    // name followed by a blank or a blue run
    kQuote = 10,      // a lone quote
    kOpenName = 11,   // name = at the end of the segment
  };

  static const RegExp& AttributePattern() {
    static const RegExp pattern(std::wstring(L"\\b([\\w:-]+)(\\s*=\\s*[\"']?") + kMarkupOpen +
                                    L")|\\b([\\w:-]+)(\\s*=\\s*\")|\\b([\\w:-]+)(\\s*=\\s*')|"
                                    L"\\b([\\w:-]+)(\\s*=\\s*[^\\s\"'" +
                                    kMarkupOpen + kBlueOpen + L"]+)|\\b([\\w:-]+)(\\s*[\\s" +
                                    kBlueOpen + L"])|([\"'])|\\b([\\w:-]+)(\\s*=\\s*$)",
                                true, true);
    return pattern;
  }

  bool InMarkup(size_t pos) const {
    auto it =
        std::upper_bound(markup_.begin(), markup_.end(), pos,
                         [](size_t p, const std::pair<size_t, size_t>& r) { return p < r.first; });
    if (it == markup_.begin()) return false;
    --it;
    return pos >= it->first && pos < it->second;
  }

  // The first `quote` at or after `from` outside generated markup, or kNone.
  size_t ClosingQuote(size_t from, wchar_t quote) const {
    for (size_t i = from; i < text_.size(); ++i) {
      if (text_[i] == kMarkupOpen) {
        const size_t close = text_.find(kMarkupClose, i);
        if (close == kNone) return kNone;
        i = close;
      } else if (text_[i] == quote) {
        return i;
      }
    }
    return kNone;
  }

  // Where an unquoted value that starts at `from` ends: at a blank, a quote, a ">" or a
  // blue run outside generated markup.
  size_t UnquotedEnd(size_t from) const {
    for (size_t i = from; i < text_.size(); ++i) {
      const wchar_t c = text_[i];
      if (c == kMarkupOpen) {
        const size_t close = text_.find(kMarkupClose, i);
        if (close == kNone) return text_.size();
        i = close;
      } else if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'>' ||
                 c == kBlueOpen || c == L'"' || c == L'\'') {
        return i;
      }
    }
    return text_.size();
  }

  void CopyTo(size_t pos) {
    if (pos <= copied_) return;
    out_.append(text_.substr(copied_, pos - copied_));
    copied_ = pos;
  }

  void Blue(size_t from, size_t to) {
    CopyTo(from);
    out_ += kBlueOpen;
    AppendWithout(out_, text_.substr(from, to - from), IsColourMarker);
    out_ += kBlueClose;
    copied_ = to;
  }

  void Red(size_t from, size_t to) {
    CopyTo(from);
    out_ += kRedOpen;
    out_.append(text_.substr(from, to - from));
    out_ += kRedClose;
    copied_ = to;
  }

  // Colours a quoted value: blue from `from` through the closing `quote` searched from
  // `search`; a value without its closing quote runs to the end and leaves the quote open.
  size_t Value(size_t from, size_t search, wchar_t quote) {
    const size_t close = ClosingQuote(search, quote);
    if (close == kNone) {
      Blue(from, text_.size());
      open_carry_.assign(1, quote);
      return text_.size();
    }
    Blue(from, close + 1);
    open_carry_.clear();
    return close + 1;
  }

  // A value carried by "=": it starts after any blanks.
  size_t UnquotedOrQuotedValue(size_t from) {
    size_t start = from;
    while (start < text_.size() && (text_[start] == L' ' || text_[start] == L'\t' ||
                                    text_[start] == L'\r' || text_[start] == L'\n')) {
      ++start;
    }
    if (start >= text_.size()) {
      open_carry_ = L"=";
      return text_.size();
    }
    if (text_[start] == L'"' || text_[start] == L'\'') return Value(start, start + 1, text_[start]);
    const size_t end = UnquotedEnd(start);
    if (end > start) Blue(start, end);
    return end;
  }

  // Colours the attributes of text_[from, to); returns how far the colouring reached (past
  // `to` when a quoted value runs on).
  size_t Segment(size_t from, size_t to) {
    size_t reached = to;
    const std::wstring_view segment = text_.substr(from, to - from);
    for (const RegExpMatch& match : AttributePattern().Execute(segment)) {
      const size_t pos = from + match.FirstIndex;
      if (pos < copied_ || InMarkup(pos)) continue;
      const auto& groups = match.SubMatches;
      auto has = [&](int group) { return !groups[group].empty(); };
      if (has(kQuote)) {
        reached = std::max(reached, Value(pos, pos + 1, groups[kQuote][0]));
        continue;
      }
      int name_group = kOpenName;
      for (int g : {kLinkName, kDoubleName, kSingleName, kPlainName, kBareName}) {
        if (has(g)) {
          name_group = g;
          break;
        }
      }
      const size_t name_end = pos + groups[name_group].size();
      const size_t match_end = pos + match.Length;
      Red(pos, name_end);
      open_carry_.clear();
      switch (name_group) {
        case kLinkName: {
          const std::wstring& rest = groups[kLinkName + 1];
          const wchar_t quote = rest.size() >= 2 ? rest[rest.size() - 2] : L'\0';
          if (quote == L'"' || quote == L'\'') {
            reached = std::max(reached, Value(name_end, match_end - 1, quote));
          } else {
            const size_t end = UnquotedEnd(match_end - 1);
            Blue(name_end, end);
            reached = std::max(reached, end);
          }
          break;
        }
        case kDoubleName:
          reached = std::max(reached, Value(name_end, match_end, L'"'));
          break;
        case kSingleName:
          reached = std::max(reached, Value(name_end, match_end, L'\''));
          break;
        case kPlainName:
          Blue(name_end, match_end);
          break;
        case kBareName:
          break;
        default:  // the value follows in the next block
          Blue(name_end, match_end);
          if (match_end == text_.size()) open_carry_ = L"=";
          break;
      }
    }
    CopyTo(std::min(reached, text_.size()));
    return reached;
  }

  std::wstring_view text_;
  std::wstring out_;
  size_t copied_ = 0;
  std::wstring open_carry_;
  std::vector<std::pair<size_t, size_t>> markup_;
};

// CDATA sections of coloured markup: "<![" blue, "CDATA[" magenta, the content plain and
// "]]>" blue.
std::wstring ColourCDATA(std::wstring text) {
  static const RegExp cdata(L"(<!\\[)(cdata\\[)", true, true);
  const RegExpMatches matches = cdata.Execute(text);
  if (matches.empty()) return text;
  std::wstring out;
  out.reserve(text.size() + 64);
  size_t copied = 0;
  const std::wstring wrapped_close{kBlueOpen, L'>', kBlueClose};
  for (const RegExpMatch& match : matches) {
    if (match.FirstIndex < copied) continue;
    const size_t content = match.FirstIndex + match.Length;
    size_t end = std::wstring::npos;
    size_t after = 0;
    for (size_t i = text.find(L"]]", content); i != std::wstring::npos;
         i = text.find(L"]]", i + 1)) {
      if (i + 2 < text.size() && text[i + 2] == L'>') {
        end = i;
        after = i + 3;
        break;
      }
      if (text.compare(i + 2, wrapped_close.size(), wrapped_close) == 0) {
        end = i;
        after = i + 2 + wrapped_close.size();
        break;
      }
    }
    if (end == std::wstring::npos) continue;
    out.append(text, copied, match.FirstIndex - copied);
    out += kBlueOpen;
    out += L"<![";
    out += kBlueClose;
    out += kMagentaOpen;
    out += match.SubMatches[1];
    out += kMagentaClose;
    AppendWithout(out, std::wstring_view(text).substr(content, end - content), IsColourMarker);
    out += kBlueOpen;
    out += L"]]>";
    out += kBlueClose;
    copied = after;
  }
  out.append(text, copied, std::wstring::npos);
  return out;
}

}  // namespace

void ColorCoder::ColorCode(TextBlocks& blocks) {
  WithErrorContext(L"TextBlocks::ColorCode::", [&] {
    std::wstring server_carry;
    std::wstring other_carry;
    for (const auto& entry : blocks) {
      TextBlock& block = *entry.item;
      const int32_t type = block.BlockType();
      const bool server = (type >= eServerScript && type <= 5) || type == eDirective;
      std::wstring& carry = server ? server_carry : other_carry;
      ColorCode(block, carry);
      carry = block.ColorCarry();
      YieldToHost();
    }
  });
}

void ColorCoder::ColorCode(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCode::", [&] {
    const std::wstring used = block.Link() ? block.Link()->ColorCarry() : std::wstring(carry);
    block.SetColorCarry(L"");
    const int32_t language = block.Language();
    switch (block.BlockType()) {
      case eMarkup:
      case eScriptTag: {
        static const RegExp tag_open(
            L"(<\\?"
            L"?)([\\w:-]+)",
            true, false);
        static const RegExp declaration_open(L"(<!)([\\w:-]+)", true, false);
        static const RegExp end_tag_open(L"(</)([\\w:-]+)", true, false);
        static const RegExp empty_close(L"(/>)", true, false);
        static const RegExp tag_close(
            L"(\\?"
            L"?>)",
            true, false);
        static const RegExp named_entity(L"(&\\w{2,5};)", true, false);
        static const RegExp numeric_entity(L"(&#\\d{2,3};)", true, false);
        const std::wstring name_run =
            std::wstring{kBlueOpen} + L"$1" + kBlueClose + kMaroonOpen + L"$2" + kMaroonClose;
        const std::wstring blue_run = std::wstring{kBlueOpen} + L"$1" + kBlueClose;
        const std::wstring red_run = std::wstring{kRedOpen} + L"$1" + kRedClose;
        std::wstring text = tag_open.Replace(block.Text(), name_run);
        text = declaration_open.Replace(text, name_run);
        text = end_tag_open.Replace(text, name_run);
        text = empty_close.Replace(text, blue_run);
        text = tag_close.Replace(text, blue_run);
        text = named_entity.Replace(text, red_run);
        text = numeric_entity.Replace(text, red_run);
        std::wstring next_carry = used;
        text = ColorCodeHTMLAttributes(text, next_carry);
        block.SetText(MarkersToTags(text, block.BlockType()));
        block.SetColorCarry(next_carry);
        break;
      }
      case eHTMLComment: {
        const std::wstring& text = block.Text();
        const size_t open = text.find(L"<!");
        const size_t close = text.find(L"-->", open == std::wstring::npos ? 0 : open + 2);
        std::wstring out;
        out.reserve(text.size() + 8);
        size_t body = 0;
        if (open != std::wstring::npos) {
          out += kBlueOpen;
          out.append(text, 0, open + 2);
          out += kBlueClose;
          body = open + 2;
        }
        out += kMaroonOpen;
        // The comment's closing "--" stays in its grey body; only the ">" is blue.
        if (close != std::wstring::npos) {
          out.append(text, body, close + 2 - body);
          out += kMaroonClose;
          out += kBlueOpen;
          out += L'>';
          out += kBlueClose;
          out.append(text, close + 3, std::wstring::npos);
        } else {
          out.append(text, body, std::wstring::npos);
          out += kMaroonClose;
        }
        block.SetText(MarkersToTags(out, eHTMLComment));
        break;
      }
      case eServerScript:
        if (language == eNoLanguage || language == eVBScript) {
          ColorCodeVBScript(block, used);
        } else if (language == eJScript) {
          ColorCodeJScript(block, used);
        } else {
          WriteLog(L"TextBlock::ColorCode:: Unknown color code scheme [" +
                   ToText(static_cast<long long>(language)) + L"] for server script");
        }
        break;
      case eScriptContent:
        if (language == eNoLanguage || language == eJScript) {
          ColorCodeJScript(block, used);
        } else if (language == eVBScript) {
          ColorCodeVBScript(block, used);
        } else {
          WriteLog(L"TextBlock::ColorCode:: Unknown color code scheme [" +
                   ToText(static_cast<long long>(language)) + L"] for client script");
        }
        break;
      case eDirective:
        block.SetText(HighlightOpen() + block.Text() + HighlightClose());
        break;
      case eStyleContent: {
        static const RegExp selector(L"(\\s*[\\.\\w:-]+)(\\s*\\{)", true, false);
        static const RegExp property(
            L"(\\s*[\\.\\w-]+)(\\s*:\\s*)([\\w\\-,\\s&\\$#\\.%]+)(\\s*[;}])", true, false);
        std::wstring text = selector.Replace(
            block.Text(), std::wstring{kMaroonOpen} + L"$1" + kMaroonClose + L"$2");
        text = property.Replace(text, std::wstring{kRedOpen} + L"$1" + kRedClose + L"$2" +
                                          kBlueOpen + L"$3" + kBlueClose + L"$4");
        block.SetText(MarkersToTags(text, eStyleContent));
        break;
      }
      default:
        break;
    }
  });
}

namespace {

void ColorCodeScript(TextBlock& block, std::wstring_view carry, bool vb) {
  const RegExp keywords(vb ? VBScriptKeywordPattern() : JScriptKeywordPattern(), true, vb);
  std::wstring text =
      keywords.Replace(block.Text(), std::wstring(L"$1") + kBlueOpen + L"$2" + kBlueClose);
  std::wstring next_carry(carry);
  text = ColorCoder::ColorCodeComments(text, vb, next_carry);
  text = ToTags(text, Scheme::kScript);
  if (vb) {
    text = Replace(text, L"<%", HighlightOpen() + L"<%" + HighlightClose());
    text = Replace(text, L"%>", HighlightOpen() + L"%>" + HighlightClose());
  }
  block.SetText(std::move(text));
  block.SetColorCarry(std::move(next_carry));
}

}  // namespace

void ColorCoder::ColorCodeVBScript(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCodeVBScript::", [&] { ColorCodeScript(block, carry, true); });
}

void ColorCoder::ColorCodeJScript(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCodeJScript::", [&] { ColorCodeScript(block, carry, false); });
}

std::wstring ColorCoder::ColorCodeComments(std::wstring_view text, bool is_vbscript,
                                           std::wstring& carry) {
  // The failure text names the position of the token being handled.
  std::wstring detail;
  return WithErrorContextDetail(L"TextBlock::ColorCodeComments::", detail, [&] {
    CommentScan scan(text, is_vbscript, detail);
    return scan.Run(carry);
  });
}

std::wstring ColorCoder::ColorCodeHTMLAttributes(std::wstring_view text, std::wstring& carry) {
  return WithErrorContext(L"TextBlock::ColorCodeHTMLAttributes::", [&] {
    AttributeScan scan(text);
    return ColourCDATA(scan.Run(carry));
  });
}

std::wstring ColorCoder::MarkersToTags(std::wstring_view text, int32_t block_type) {
  switch (block_type) {
    case eHTMLComment:
      return ToTags(text, Scheme::kComment);
    case eServerScript:
    case eScriptContent:
      return ToTags(text, Scheme::kScript);
    default:
      return ToTags(text, Scheme::kMarkup);
  }
}

}  // namespace quillet
