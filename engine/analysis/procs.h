// The procedures of a file, in the order they were found, keyed by name: those a page
// declares (for the documentation) or those taken out of its processed text (for expansion
// at their calls).
//
// Keys are trimmed and compared without regard to case; adding a name that exists replaces
// that procedure by the new, empty one at the end. The collection members never raise: a
// failure while adding is logged with the source "Procs" and otherwise ignored. AddHelp and
// SortByKey log an unexpected failure with "Procs::<member>::" in front of its description
// and raise it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/analysis/proc.h"
#include "engine/common/keyed_collection.h"

namespace quillet {

class Procs {
 public:
  using Collection = KeyedCollection<Proc>;

  // Stores a new procedure whose Key and Name are `key` (trimmed) and returns it.
  std::shared_ptr<Proc> Add(std::wstring_view key);
  // Stores a copy of `proc` (every field, its parameters, its found items) under its Key and
  // returns the copy.
  std::shared_ptr<Proc> AddProc(const Proc& proc);
  // AddProc for every procedure of `other`, in order, yielding to the host per procedure.
  void AddProcs(const Procs& other);
  // Stores the procedures of `other` themselves, in order, not copies: an include's
  // procedures, taken into every page that includes it. They stay as the include has them:
  // OwnProc gives the page a copy to change, ReleaseSourceTexts leaves them alone.
  void ShareProcs(const Procs& other);
  // `proc` (stored here) ready to be changed: a procedure taken in by ShareProcs is first
  // replaced, in its place, by a copy of this collection's own.
  std::shared_ptr<Proc> OwnProc(const std::shared_ptr<Proc>& proc);
  // Empties the source texts of this collection's own procedures and gives their memory back.
  void ReleaseSourceTexts();

  // The stored procedure, or a new empty one (not stored).
  std::shared_ptr<Proc> Item(std::wstring_view key) const { return items_.Item(key); }
  bool Exists(std::wstring_view key) const { return items_.Exists(key); }
  void Remove(std::wstring_view key) { items_.Remove(key); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }
  // The procedure at a 0-based place in order.
  const std::shared_ptr<Proc>& ItemAt(size_t place) const { return items_.ItemAt(place); }

  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

  // Reorders the procedures by key through the in-memory table: ascending when `order` is 1,
  // else descending, without regard to case; equal keys keep their order.
  void SortByKey(int32_t order);

  // For each procedure with source text: appends each @description comment's line to its
  // Description (after one space), then runs its own AddHelp.
  void AddHelp();

  // Set by the generator before AddHelp; no member reads them.
  void SetFileName(std::wstring_view name) { file_name_ = name; }
  void SetAnnotateOnly(bool on) { annotate_only_ = on; }

 private:
  std::shared_ptr<Proc> Store(std::shared_ptr<Proc> proc);

  Collection items_;
  // The procedures that ShareProcs took in, which belong to another collection.
  std::unordered_set<std::shared_ptr<const Proc>> shared_;
  std::wstring file_name_;
  bool annotate_only_ = false;
};

}  // namespace quillet
