// One key/value pair of an attribute collection ("A Key Value structure"), one of the
// engine's public classes.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quillet {

class AttributeItem {
 public:
  AttributeItem() = default;
  AttributeItem(std::wstring key, std::wstring value, std::wstring collection_key)
      : collection_key_(std::move(collection_key)),
        key_(std::move(key)),
        value_(std::move(value)) {}

  // The key under which the item is stored: the key, or its hexadecimal form in a
  // case-sensitive collection.
  const std::wstring& CollectionKey() const { return collection_key_; }
  void SetCollectionKey(std::wstring_view collection_key) { collection_key_ = collection_key; }
  // The key, as normalised by the collection; read-only to clients.
  const std::wstring& Key() const { return key_; }
  // The value associated with the key.
  const std::wstring& Value() const { return value_; }
  void SetValue(std::wstring_view value) { value_ = value; }
  // The value followed by one space and `text`; appending keeps the value's buffer, so many
  // appends cost what their texts do.
  void AppendValue(std::wstring_view text) {
    value_ += L' ';
    value_ += text;
  }

  // Set by the variable resolver when the value was found in an assignment.
  bool Resolved() const { return resolved_; }
  void SetResolved(bool resolved) { resolved_ = resolved; }

 private:
  std::wstring collection_key_;
  std::wstring key_;
  std::wstring value_;
  bool resolved_ = false;
};

}  // namespace quillet
