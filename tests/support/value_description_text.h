// A ValueDescription as the parser tests compare it: the kind's name, then the value's text
// as the model holds it ("hard coded: edit"); empty for ValueKind::kNone.
#pragma once

#include <string>
#include <string_view>

#include "engine/model/value_description.h"

namespace quillet::testing {

inline std::wstring ValueDescriptionText(const ValueDescription& description) {
  std::wstring_view name;
  switch (description.kind) {
    case ValueKind::kNone:
      return {};
    case ValueKind::kFormDefault:
      name = L"default";
      break;
    case ValueKind::kAspDefault:
      name = L"asp default";
      break;
    case ValueKind::kEmptyString:
      name = L"empty string";
      break;
    case ValueKind::kWritten:
      name = L"written";
      break;
    case ValueKind::kHardCoded:
      name = L"hard coded";
      break;
    case ValueKind::kAspElement:
      name = L"asp element";
      break;
    case ValueKind::kClientScript:
      name = L"client script";
      break;
    case ValueKind::kTagText:
      name = L"tag";
      break;
  }
  std::wstring text(name);
  if (!description.text.empty()) text += L": " + description.text;
  return text;
}

}  // namespace quillet::testing
