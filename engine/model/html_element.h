// One element of a found item: a form element or a query-string item, with what the page
// writer shows about it.
#pragma once

#include <string>
#include <string_view>

#include "engine/common/rare_texts.h"
#include "engine/model/value_description.h"
#include "platform/text/markers.h"

namespace quillet {

// Separates an element's name from its running number when a tag holds the same name twice,
// so both can be stored; the element is still shown under its name alone.
inline constexpr wchar_t kDuplicateElementMark = Marker(150);
// Hidden in an element's shown name.
inline constexpr wchar_t kHiddenNameMark = Marker(1);

class HTMLElement {
 public:
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key) { key_ = key; }
  const std::wstring& Value() const { return rare_.Get(&Rare::value); }
  void SetValue(std::wstring_view value) { rare_.Set(&Rare::value, value); }
  // The value followed by one space and `text`.
  void AppendValue(std::wstring_view text);
  // Where the element's value comes from, and its text (plain; the page writer words it).
  const ValueDescription& Description() const { return description_; }
  void SetDescription(ValueKind kind, std::wstring_view text) {
    description_.kind = kind;
    description_.text = text;
  }
  // Always upper case, whatever was set.
  std::wstring Type() const;
  void SetType(std::wstring_view type) { rare_.Set(&Rare::type, type); }

  // The key as the page shows it: without hidden marks and without a duplicate number.
  std::wstring ShownName() const;

 private:
  // The texts a query item (most elements of a large site) leaves empty, held apart and made
  // when one of them is first set to a text.
  struct Rare {
    std::wstring value;
    std::wstring type;
  };

  std::wstring key_;
  ValueDescription description_;
  RareTexts<Rare> rare_;
};

}  // namespace quillet
