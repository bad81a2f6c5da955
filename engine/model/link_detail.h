// One cross-reference entry of the summary pages (an including or calling page): a name, a
// description and the help page to link to (the writer renders the link).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/common/shared_text.h"

namespace quillet {

// The texts are shared (SharedText): an entry made for a page shares the page's texts with
// the page's other entries; a text set from a string is held by this entry alone.
class LinkDetail {
 public:
  const std::wstring& ObjectName() const { return object_name_.Text(); }
  void SetObjectName(SharedText name) { object_name_ = std::move(name); }
  const std::wstring& Description() const { return description_.Text(); }
  void SetDescription(SharedText description) { description_ = std::move(description); }
  const std::wstring& CollectionKey() const { return collection_key_.Text(); }
  void SetCollectionKey(SharedText key) { collection_key_ = std::move(key); }
  // The key of the help page; the page file is the key followed by ".html".
  const std::wstring& IndexKey() const { return index_key_.Text(); }
  void SetIndexKey(SharedText key) { index_key_ = std::move(key); }
  bool CreateLink() const { return create_link_; }
  void SetCreateLink(bool create) { create_link_ = create; }

 private:
  SharedText object_name_;
  SharedText description_;
  SharedText collection_key_;
  SharedText index_key_;
  bool create_link_ = true;
};

}  // namespace quillet
