// Test helper: documents a list of pages with a prepared generator in the order of a batch
// run (project files, their includes, includes taken out of the page list, each page, the
// include topics and the page topics).
#pragma once

#include <string>
#include <vector>

#include "engine/frame/html_generator.h"

namespace quillet::testing {

inline void DocumentPages(HTMLGenerator& g, const std::vector<std::wstring>& pages) {
  for (const std::wstring& page : pages)
    g.ProjectFile(page);
  for (const std::wstring& page : pages)
    g.GetIncludes(page);
  g.RemoveIncludesFromFiles();
  for (const auto& entry : g.ProjectFiles()) {
    g.options().FileName = entry.item->Value();
    g.ProcessFile(L"");
  }
  g.WriteIncludes();
  g.WriteOutput();
}

}  // namespace quillet::testing
