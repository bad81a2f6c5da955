// One attribute collection for each distinct content among many equal ones: the include
// lists of a site's pages are nearly all the same few entries, and each page holding its own
// copy costs what the entries do, a page at a time. A collection handed to the pool must not
// change afterwards (its holders read it only); who needs to change one copies it first.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace quillet {

class Attributes;

class AttributesPool {
 public:
  // The pooled collection equal to `list` (same settings, and the same items in the same
  // order under the same stored keys), or `list` itself, pooled from now on, when none is.
  // A null `list` is given back as it is.
  std::shared_ptr<Attributes> Share(std::shared_ptr<Attributes> list);

  // How many distinct collections the pool holds.
  size_t Count() const { return lists_.size(); }
  void Clear() { lists_.clear(); }

  // Whether `a` and `b` would be one pooled collection.
  static bool Same(const Attributes& a, const Attributes& b);

 private:
  static size_t HashOf(const Attributes& list);

  std::unordered_multimap<size_t, std::shared_ptr<Attributes>> lists_;
};

}  // namespace quillet
