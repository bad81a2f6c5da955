// The documented pages of a run, in the order they were analysed, keyed by page key (trimmed,
// letter case ignored). The collection members never raise.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/output/web_page.h"

namespace quillet {

class SpoolFile;

class WebPages {
 public:
  using Collection = KeyedCollection<WebPage>;

  WebPages();
  ~WebPages();

  // Stores a new page holding every field of `input` (object-valued fields shared) under
  // the input's Key; a page of the same key is replaced and the new one goes to the end. A
  // failure while storing is logged with the source "AddWebPage" and the new page is still
  // returned. A null input gives a new empty page that is not stored.
  std::shared_ptr<WebPage> AddWebPage(const WebPage* input);

  // The stored page, or a new empty one (not stored).
  std::shared_ptr<WebPage> Item(std::wstring_view key) const { return pages_.Item(key); }
  WebPage* Find(std::wstring_view key) const { return pages_.Find(key); }
  bool Exists(std::wstring_view key) const { return pages_.Exists(key); }
  void Remove(std::wstring_view key) { pages_.Remove(key); }
  void RemoveAll() { pages_.RemoveAll(); }
  size_t Count() const { return pages_.Count(); }
  Collection::const_iterator begin() const { return pages_.begin(); }
  Collection::const_iterator end() const { return pages_.end(); }

  // The file the pages' made topics are set aside in (page_topic_writer.h): one for the
  // collection's life, made in `folder` on first use.
  SpoolFile& TopicSpool(const std::wstring& folder);

 private:
  Collection pages_;
  std::unique_ptr<SpoolFile> topic_spool_;
};

}  // namespace quillet
