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
      : key_(std::move(key)), value_(std::move(value)) {
    SetCollectionKey(collection_key);
  }

  // The key under which the item is stored: the key, or its hexadecimal form in a
  // case-sensitive collection.
  const std::wstring& CollectionKey() const { return same_keys_ ? key_ : collection_key_; }
  void SetCollectionKey(std::wstring_view collection_key) {
    // Most collections store an item under its key itself: that key is not held twice.
    same_keys_ = collection_key == key_;
    if (same_keys_)
      std::wstring().swap(collection_key_);
    else
      collection_key_ = collection_key;
  }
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
  std::wstring collection_key_;  // unless it is the key (same_keys_)
  std::wstring key_;
  std::wstring value_;
  bool same_keys_ = true;
  bool resolved_ = false;
};

}  // namespace quillet
