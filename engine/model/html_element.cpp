#include "engine/model/html_element.h"

#include "platform/text/text.h"

namespace quillet {

std::wstring HTMLElement::Type() const {
  return UCase(type_);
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
