// The sections of one table of contents, keyed by Key (trimmed, letter case ignored), in
// insertion order; and the step that gives every section its ancestors.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/output/toc_section.h"
#include "platform/table/table.h"

namespace quillet {

// The separator of the levels of a section key.
constexpr std::wstring_view kSectionLevelSeparator = L"__";

class TOCSections {
 public:
  using Collection = KeyedCollection<TOCSection>;

  // Creates a section with Key and CollectionKey = the trimmed key, Value = the trimmed
  // value, the two flags and every other field at its default, and stores it, replacing a
  // section of the same key (the new one goes to the end). Returns the section.
  std::shared_ptr<TOCSection> Add(std::wstring_view sKey, std::wstring_view sValue,
                                  bool blnDataSorted, int32_t enmLeadFixedContent);
  // Stores a copy of `objSection` (all fields) under its CollectionKey.
  std::shared_ptr<TOCSection> AddSection(const TOCSection& objSection);
  // Copies every section of `objSections`, in order.
  void AddSections(const TOCSections& objSections);
  // Stores `section` itself under its CollectionKey, by the same replacement rule: a working
  // list that is only read and taken from holds the sections of another without copies.
  void ShareSection(std::shared_ptr<TOCSection> section);
  // ShareSection of every section of `sections`, in order.
  void ShareSections(const TOCSections& sections);

  // The section, or a new default section (not stored) for an unknown key.
  std::shared_ptr<TOCSection> Item(std::wstring_view sKey) const { return items_.Item(sKey); }
  // The stored section, or nullptr.
  TOCSection* Find(std::wstring_view sKey) const { return items_.Find(sKey); }
  // A number that orders the section among the others as iteration does, or nullopt.
  std::optional<size_t> OrderOf(std::wstring_view sKey) const { return items_.OrderOf(sKey); }
  bool Exists(std::wstring_view sKey) const { return items_.Exists(sKey); }
  void Remove(std::wstring_view sKey) { items_.Remove(sKey); }
  void RemoveAll() { items_.RemoveAll(); }
  size_t Count() const { return items_.Count(); }
  bool Empty() const { return items_.Empty(); }
  Collection::const_iterator begin() const { return items_.begin(); }
  Collection::const_iterator end() const { return items_.end(); }

  // The tabular view: one row per section, in order, with the columns Key (fixed, 4096),
  // Value, DataSorted, LeadFixedContent, DisplayText, ChildDescription and
  // SuppressDataInTOC. Raises after logging "TOCSections::RecordSet::".
  Table RecordSet() const;

  // With a key: when no section `strItem` exists, adds every missing level of it, each
  // titled by its parent's title pattern (ChildDescription, else Value) with "%s" replaced
  // by `strReplacement`, and inheriting the parent's DataSorted, LeadFixedContent,
  // ChildDescription, DisplayText and SuppressDataInTOC.
  // With an empty key: normalises the whole collection, so that every section's ancestors
  // exist and keys differing only in the letter case of a level are merged onto the
  // spelling met first.
  // Raises after logging "TOCSections::EnsureContinuity::".
  void EnsureContinuity(std::wstring_view strItem, std::wstring_view strReplacement);

 private:
  void Normalise();

  Collection items_;
};

}  // namespace quillet
