/*
 * Lists the keys of the wrapped generator's project files, in the order ProjectFiles yields them.
 */
#include "engine/frame/engine_run_generator.h"

namespace quillet {

std::vector<std::wstring> EngineRunGenerator::ProjectFileKeys() {
  std::vector<std::wstring> keys;
  for (const auto& entry : g_.ProjectFiles())
    keys.push_back(entry.item->Key());
  return keys;
}

}  // namespace quillet
