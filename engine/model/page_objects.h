// The COM components one source file uses, keyed (trimmed, without regard to letter case) so
// that a component created twice under the same key is listed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"
#include "engine/model/page_object.h"

namespace quillet {

class PageObjects {
 public:
  using Collection = KeyedCollection<PageObject>;

  // The file's name, for log texts.
  const std::wstring& FileName() const { return file_name_; }
  void SetFileName(std::wstring_view name) { file_name_ = name; }

  // Stores a new object under `key` (trimmed; replacing one of that key, which moves to the
  // end) and returns it.
  std::shared_ptr<PageObject> Add(std::wstring_view key);
  // Stores a copy of `object` under its key.
  std::shared_ptr<PageObject> AddPageObject(const PageObject& object);
  // Stores copies of every object of `other`, in its order.
  void AddPageObjects(const PageObjects& other);
  // The stored object, or a new empty one (not stored).
  std::shared_ptr<PageObject> Item(std::wstring_view key) const { return objects_.Item(key); }
  bool Exists(std::wstring_view key) const { return objects_.Exists(key); }
  void Remove(std::wstring_view key) { objects_.Remove(key); }
  void RemoveAll() { objects_.RemoveAll(); }
  size_t Count() const { return objects_.Count(); }
  Collection::const_iterator begin() const { return objects_.begin(); }
  Collection::const_iterator end() const { return objects_.end(); }

  // Reorders the objects by key through the in-memory table: ascending for 1, descending
  // otherwise. Logs a failure with "PageObjects::SortByKey::" and raises it again.
  void SortByKey(int32_t order);

 private:
  std::wstring file_name_;
  Collection objects_;
};

}  // namespace quillet
