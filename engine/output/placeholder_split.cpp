/*
 * SectionShape gathers, piece by piece, what the split test reads of a section; SplitAtPlaceholder
 * checks that shape, the character before the placeholder and that the placeholder occurs once,
 * then cuts the text in two.
 */
#include "engine/output/placeholder_split.h"

#include "platform/text/text.h"

namespace quillet {

namespace {

// A character that can be part of no placeholder and of no escape mark. Only ASCII is taken:
// case folding maps some other characters to ASCII letters.
bool Neutral(wchar_t c) {
  if (c >= 128) return false;
  if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
    return false;
  return c != L'#' && c != L'_' && c != L'\\';
}

}  // namespace

void SectionShape::Add(std::wstring_view piece) {
  if (piece.empty()) return;
  if (!started_) front_ = piece.front();
  if ((started_ && back_ == L'#' && piece.front() == L'#') ||
      piece.find(L"##") != std::wstring_view::npos) {
    hashes_ = true;
  }
  started_ = true;
  back_ = piece.back();
}

bool SplitAtPlaceholder(std::wstring& text, std::wstring_view placeholder,
                        std::wstring_view section, std::wstring& after) {
  SectionShape shape;
  shape.Add(section);
  return SplitAtPlaceholder(text, placeholder, shape, after);
}

bool SplitAtPlaceholder(std::wstring& text, std::wstring_view placeholder,
                        const SectionShape& section, std::wstring& after) {
  if (section.Empty() || placeholder.empty()) return false;
  if (section.HoldsHashes()) return false;
  if (!Neutral(section.Front()) || !Neutral(section.Back())) return false;
  // InStr is 1-based with 0 for not found: in "a ##TemplateMethods b" it returns 3, so at is 2 and
  // rest is 19, text keeps "a " and after gets " b".
  const size_t found = InStr(text, placeholder, 1, Case::kInsensitive);
  if (found == 0) return false;
  const size_t at = found - 1;
  if (at > 0 && !Neutral(text[at - 1])) return false;
  const size_t rest = at + placeholder.size();
  if (InStr(text, placeholder, rest + 1, Case::kInsensitive) != 0) return false;
  after.assign(text, rest, std::wstring::npos);
  text.resize(at);
  return true;
}

}  // namespace quillet
