/*
 * AppendValue always adds the space, so an empty value becomes " text". ShownName keeps the key up
 * to the duplicate mark, skipping hidden marks.
 */
#include "engine/model/html_element.h"

#include "platform/text/text.h"

namespace quillet {

void HTMLElement::AppendValue(std::wstring_view text) {
  std::wstring value = Value();
  value += L' ';
  value += text;
  SetValue(value);
}

std::wstring HTMLElement::Type() const {
  return UCase(rare_.Get(&Rare::type));
}

std::wstring HTMLElement::ShownName() const {
  std::wstring name;
  name.reserve(key_.size());
  for (wchar_t c : key_) {
    if (c == kDuplicateElementMark) break;
    if (c != kHiddenNameMark) name += c;
  }
  return name;
}

}  // namespace quillet
