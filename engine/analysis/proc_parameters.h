// The parameters of one procedure, in the order they are declared, keyed by name.
//
// Keys are trimmed and compared without regard to case; adding a name that exists replaces
// that parameter by the new, empty one at the end. No member raises: a failure while adding
// is logged with the source "ProcParameters" and otherwise ignored.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/analysis/proc_parameter.h"
#include "engine/common/keyed_collection.h"

namespace quillet {

class ProcParameters {
 public:
  using Collection = KeyedCollection<ProcParameter>;

  // Stores a new parameter whose Key and Name are `key` (trimmed) and returns it.
  std::shared_ptr<ProcParameter> Add(std::wstring_view key);
  // Stores a copy of `parameter` (every field) under its Key and returns the copy.
  std::shared_ptr<ProcParameter> AddProcParameter(const ProcParameter& parameter);
  // AddProcParameter for every parameter of `other`, in order.
  void AddProcParameters(const ProcParameters& other);

  // The stored parameter, or a new empty one (not stored).
  std::shared_ptr<ProcParameter> Item(std::wstring_view key) const { return items_.Item(key); }
  bool Exists(std::wstring_view key) const { return items_.Exists(key); }
  void Remove(std::wstring_view key) { items_.Remove(key); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }
  // The parameter at a 0-based place in order.
  const std::shared_ptr<ProcParameter>& ItemAt(size_t place) const { return items_.ItemAt(place); }

  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

 private:
  std::shared_ptr<ProcParameter> Store(std::shared_ptr<ProcParameter> parameter);

  Collection items_;
};

}  // namespace quillet
