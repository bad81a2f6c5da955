// The dialogs, window openings or location changes of one page, keyed by their running
// number (or a tag's key), in the order they were found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/model/client_window.h"

namespace quillet {

class PageKeys;

class ClientWindows {
 public:
  using Collection = KeyedCollection<ClientWindow>;

  // Stores a new window under `key` (trimmed; replacing one of that key, which moves to the
  // end) with the location, the type and the collection's base path and known pages.
  std::shared_ptr<ClientWindow> Add(std::wstring_view key, std::wstring_view location,
                                    int32_t type);
  // The stored window, or a new empty one (not stored).
  std::shared_ptr<ClientWindow> Item(std::wstring_view key) const { return windows_.Item(key); }
  bool Exists(std::wstring_view key) const { return windows_.Exists(key); }
  void Remove(std::wstring_view key) { windows_.Remove(key); }
  void RemoveAll() { windows_.RemoveAll(); }
  size_t Count() const { return windows_.Count(); }
  Collection::const_iterator begin() const { return windows_.begin(); }
  Collection::const_iterator end() const { return windows_.end(); }

  // Where links resolve from; handed to every window stored and to those added later.
  void SetBasePath(std::wstring_view base_path);
  void SetKnownPages(std::shared_ptr<const PageKeys> pages);

 private:
  Collection windows_;
  std::wstring base_path_;
  std::shared_ptr<const PageKeys> known_pages_;
};

}  // namespace quillet
