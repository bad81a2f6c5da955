// One parameter of a documented procedure: its name, how it is passed, its data type and the
// text of the @param comments that describe it.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/text.h"

namespace quillet {

class ProcParameter {
 public:
  // The key in its collection: the name passed to Add, trimmed.
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key) { key_ = Trim(key); }
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring_view name) { name_ = Trim(name); }
  // Accumulated text of the @param comments.
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view description) { description_ = description; }
  // The type written after "as", or empty text.
  const std::wstring& DataType() const { return data_type_; }
  void SetDataType(std::wstring_view data_type) { data_type_ = data_type; }
  // "ByVal" or "ByRef".
  const std::wstring& Passed() const { return passed_; }
  void SetPassed(std::wstring_view passed) { passed_ = passed; }

 private:
  std::wstring key_;
  std::wstring name_;
  std::wstring description_;
  std::wstring data_type_;
  std::wstring passed_;
};

}  // namespace quillet
