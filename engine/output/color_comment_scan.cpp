#include "engine/output/color_comment_scan.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/common/yield.h"
#include "engine/output/color_markers.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The host gets a turn every this many comment tokens.
constexpr size_t kCommentTokensPerYield = 50;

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

}  // namespace

std::wstring ColourComments(std::wstring_view text, bool is_vbscript, std::wstring& carry,
                            std::wstring& stage) {
  CommentScan scan(text, is_vbscript, stage);
  return scan.Run(carry);
}

}  // namespace quillet
