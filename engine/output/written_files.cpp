/*
 * Records each written path once, keeping its first spelling.
 */
#include "engine/output/written_files.h"

#include "platform/text/text.h"

namespace quillet {

void WrittenFiles::Add(std::wstring_view path) {
  if (paths_.Exists(path)) return;
  // A copy is held only where trimming changes the path.
  paths_.Add(path, TrimView(path) == path ? nullptr : std::make_shared<std::wstring>(path));
}

}  // namespace quillet
