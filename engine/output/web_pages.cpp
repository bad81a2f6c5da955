// The collection of documented pages.
#include "engine/output/web_pages.h"

#include "engine/common/log.h"
#include "platform/error/error.h"

namespace quillet {

std::shared_ptr<WebPage> WebPages::AddWebPage(const WebPage* input) {
  auto page = std::make_shared<WebPage>();
  if (input == nullptr) return page;
  page->CopyFrom(*input);
  try {
    pages_.Add(input->Key(), page);
  } catch (...) {
    const EngineError error = CurrentError();
    LogError(error.Number(), L"AddWebPage", error.Description());
  }
  return page;
}

}  // namespace quillet
