// The full path of every file a run writes, each once (letter case and surrounding spaces
// ignored, as the first one given is kept): the project file lists the topics among them,
// and the run's clean-up deletes them. A large site writes thousands of paths; each is held
// once, as its key.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/common/keyed_collection.h"

namespace quillet {

class WrittenFiles {
 public:
  // Records `path` unless a path equal to it in that sense is recorded.
  void Add(std::wstring_view path);
  bool Exists(std::wstring_view path) const { return paths_.Exists(path); }
  size_t Count() const { return paths_.Count(); }

  // Calls `visit` with every recorded path as it was given, in the order recorded.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& entry : paths_)
      visit(entry.item ? *entry.item : entry.key);
  }

 private:
  // Keyed by the trimmed path; an item holds the path only where it differs from its key.
  KeyedCollection<std::wstring> paths_;
};

}  // namespace quillet
