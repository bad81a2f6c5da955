// One cross-reference entry of the summary pages (an including or calling page): a name, a
// description and the help page to link to (the writer renders the link).
#pragma once

#include <string>
#include <string_view>

namespace quillet {

class LinkDetail {
 public:
  const std::wstring& ObjectName() const { return object_name_; }
  void SetObjectName(std::wstring_view name) { object_name_ = name; }
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view description) { description_ = description; }
  const std::wstring& CollectionKey() const { return collection_key_; }
  void SetCollectionKey(std::wstring_view key) { collection_key_ = key; }
  // The key of the help page; the page file is the key followed by ".html".
  const std::wstring& IndexKey() const { return index_key_; }
  void SetIndexKey(std::wstring_view key) { index_key_ = key; }
  bool CreateLink() const { return create_link_; }
  void SetCreateLink(bool create) { create_link_ = create; }

 private:
  std::wstring object_name_;
  std::wstring description_;
  std::wstring collection_key_;
  std::wstring index_key_;
  bool create_link_ = true;
};

}  // namespace quillet
