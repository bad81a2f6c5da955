// The link methods a project declares (in its site definitions or XML configuration), keyed
// by name; the attribute-value resolver turns calls of them into link targets.
//
// Keys are trimmed and compared without regard to case; adding a name that exists replaces
// that method. The collection members never raise: a failure while adding is logged with
// the source "Methods" and otherwise ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/analysis/method.h"
#include "engine/common/keyed_collection.h"
#include "engine/model/link_method_resolver.h"

namespace quillet {

class Methods : public LinkMethodResolver {
 public:
  using Collection = KeyedCollection<Method>;

  // Stores a new method `sKey` with the one pair (lngParamNumber, enmMode), replacing any
  // method of that name, and returns it.
  std::shared_ptr<Method> Add(std::wstring_view sKey, int32_t lngParamNumber, int32_t enmMode);
  // The stored method, or a new empty one (not stored).
  std::shared_ptr<Method> Item(std::wstring_view sKey) const { return items_.Item(sKey); }
  bool Exists(std::wstring_view sKey) const override { return items_.Exists(sKey); }
  void Remove(std::wstring_view sKey) { items_.Remove(sKey); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }

  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

  // Resolve of the method `name` (an empty text when there is no such method).
  std::wstring Resolve(std::wstring_view name, std::wstring_view source_path,
                       std::wstring_view file_name, std::wstring_view arguments,
                       const VariableResolver& resolve_variable) const override;

 private:
  Collection items_;
};

}  // namespace quillet
