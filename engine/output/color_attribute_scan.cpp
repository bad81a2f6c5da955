#include "engine/output/color_attribute_scan.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/common/yield.h"
#include "engine/output/color_markers.h"
#include "platform/regexp/regexp.h"

namespace quillet {

namespace {

// The host gets a turn every this many tags.
constexpr size_t kTagsPerYield = 100;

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

}  // namespace

std::wstring ColourAttributes(std::wstring_view text, std::wstring& carry) {
  AttributeScan scan(text);
  return scan.Run(carry);
}

}  // namespace quillet
