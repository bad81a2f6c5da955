// One cross-reference entry of the summary pages (an including or calling page): a name, a
// description and the help page to link to (the writer renders the link).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// A text that the entries showing it share: a page's name, description and topic key appear
// in the list of every page it calls and every include it takes in, held once.
using SharedText = std::shared_ptr<const std::wstring>;

inline SharedText ShareText(std::wstring_view text) {
  return std::make_shared<const std::wstring>(text);
}

class LinkDetail {
 public:
  const std::wstring& ObjectName() const { return Text(object_name_); }
  void SetObjectName(std::wstring_view name) { object_name_ = ShareText(name); }
  void SetObjectName(SharedText name) { object_name_ = std::move(name); }
  const std::wstring& Description() const { return Text(description_); }
  void SetDescription(std::wstring_view description) { description_ = ShareText(description); }
  void SetDescription(SharedText description) { description_ = std::move(description); }
  const std::wstring& CollectionKey() const { return Text(collection_key_); }
  void SetCollectionKey(std::wstring_view key) { collection_key_ = ShareText(key); }
  void SetCollectionKey(SharedText key) { collection_key_ = std::move(key); }
  // The key of the help page; the page file is the key followed by ".html".
  const std::wstring& IndexKey() const { return Text(index_key_); }
  void SetIndexKey(std::wstring_view key) { index_key_ = ShareText(key); }
  void SetIndexKey(SharedText key) { index_key_ = std::move(key); }
  bool CreateLink() const { return create_link_; }
  void SetCreateLink(bool create) { create_link_ = create; }

 private:
  static const std::wstring& Text(const SharedText& text) {
    static const std::wstring empty;
    return text ? *text : empty;
  }

  SharedText object_name_;
  SharedText description_;
  SharedText collection_key_;
  SharedText index_key_;
  bool create_link_ = true;
};

}  // namespace quillet
