// The engine's public key/value collection ("A collection of Attribute"), and its
// marshalled text form (key, field delimiter, value, record delimiter), which is the
// storage format of project files, file lists and "ProjectSettings.ini".
//
// Keys and values passed in are trimmed (spaces only) and, with TrimString, cut to
// AttributeLength characters. Keys compare without regard to case unless CaseSensitive is
// set; then an item is stored under the hexadecimal form of its key (CollectionKey). Items
// are held by shared pointers because callers keep references to them. No operation raises
// for a missing key. Members are declared in the order of the public interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/attribute_item.h"
#include "engine/common/keyed_collection.h"
#include "platform/table/table.h"

namespace quillet {

enum enumSortOrder : int32_t { eAscending = 1, eDescending = 2 };

class Attributes {
 public:
  using const_iterator = KeyedCollection<AttributeItem>::const_iterator;

  // Separates key and value in the marshalled text; "=" by default.
  const std::wstring& FieldDelimiterToken() const { return field_delimiter_; }
  void SetFieldDelimiterToken(std::wstring_view token) { field_delimiter_ = token; }
  // Separates entries in the marshalled text; CR LF by default.
  const std::wstring& RecordDelimiterToken() const { return record_delimiter_; }
  void SetRecordDelimiterToken(std::wstring_view token) { record_delimiter_ = token; }

  // The marshalled attribute list: key + field delimiter + value + record delimiter for
  // every item in order.
  std::wstring AttributeString() const;
  // Empties the collection and adds every record of `sAttributeList` that holds the field
  // delimiter (split at its first occurrence); other records are skipped. ContentsChanged is
  // false afterwards.
  void SetAttributeString(std::wstring_view sAttributeList);
  // As SetAttributeString without emptying; a key that exists gets its old value, a space
  // and the new value. ContentsChanged is false afterwards.
  void AppendAttributeString(std::wstring_view sAttributeList);

  // The maximum length of a key or value (255 by default); setting a smaller value than the
  // current one first empties the collection.
  int16_t AttributeLength() const { return attribute_length_; }
  void SetAttributeLength(int16_t length);

  int32_t Count() const { return static_cast<int32_t>(items_.Count()); }
  // True after a change through Add, Remove or RemoveAll; false after loading or appending
  // the marshalled text.
  bool ContentsChanged() const { return contents_changed_; }
  // A number that every addition or removal of an item changes, however it is made (loading
  // the marshalled text as well): one who holds something made from the keys knows by it
  // whether the keys may have changed since.
  uint64_t Revision() const { return revision_; }

  // Removes the item; nothing happens when it is missing.
  void Remove(std::wstring_view sKey);
  // Reorders the items by key, ascending for eAscending and descending for any other value,
  // without regard to case; items with equal keys keep their order. Resolved flags are not
  // kept.
  void SortByKey(int32_t eso);
  // A new table with the text columns "Key" and "Value" (at least 255 characters wide, wider
  // when an item needs it) holding one row per item in order, positioned on its first row.
  Table RecordSet() const;
  void RemoveAll();

  // Enumeration over the items in order: entries of (stored key, item).
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  // The stored item, or a new empty item (not stored) when the key is missing.
  std::shared_ptr<AttributeItem> Item(std::wstring_view sKey) const;
  bool Exists(std::wstring_view sKey) const;
  // Stores a new item, replacing one with the same key, and returns it. A failure while
  // storing is logged with the source "Attributes"; the item is still returned.
  std::shared_ptr<AttributeItem> Add(std::wstring_view sKey, std::wstring_view sValue);

  bool CaseSensitive() const { return case_sensitive_; }
  void SetCaseSensitive(bool case_sensitive) { case_sensitive_ = case_sensitive; }
  // Exists(Tab + strKey): variables whose name was read from a complete call are stored
  // with a Tab in front of the name.
  bool Dynamic(std::wstring_view strKey) const;
  // When true (the default), keys and values are cut to AttributeLength characters.
  void SetTrimString(bool trim_string) { trim_string_ = trim_string; }
  bool TrimString() const { return trim_string_; }

  // A new collection with the same settings and copies of the items (key, value and
  // resolved flag), in order: changing one does not change the other.
  std::shared_ptr<Attributes> Copy() const;

  // The item at a 0-based place in order.
  const std::shared_ptr<AttributeItem>& ItemAt(size_t place) const { return items_.ItemAt(place); }

  // The storage key of a normalised key: itself, or with CaseSensitive its hexadecimal form
  // (each Windows-1252 character as two upper-case hex digits, any other character as "U"
  // and eight hex digits of its code, so that no two keys share a form).
  std::wstring StorageKey(std::wstring_view key) const;

 private:
  std::wstring Normalise(std::wstring_view text) const;
  void AddRecords(std::wstring_view list, bool append);

  std::wstring field_delimiter_ = L"=";
  std::wstring record_delimiter_ = L"\r\n";
  int16_t attribute_length_ = 255;
  bool trim_string_ = true;
  bool case_sensitive_ = false;
  bool contents_changed_ = false;
  uint64_t revision_ = 0;
  KeyedCollection<AttributeItem> items_;
};

}  // namespace quillet
