// The collection of documented pages.
#include "engine/output/web_pages.h"

#include "engine/common/log.h"
#include "platform/error/error.h"
#include "platform/fs/spool_file.h"

namespace quillet {

WebPages::WebPages() = default;
WebPages::~WebPages() = default;

// The spool is made on the first call only; later calls return that same spool and ignore
// `folder`.
SpoolFile& WebPages::TopicSpool(const std::wstring& folder) {
  if (!topic_spool_) topic_spool_ = std::make_unique<SpoolFile>(folder);
  return *topic_spool_;
}

// The page is copied before it is stored, so the stored page is always the copy, never `input`. A
// storing error is logged and the copy is still returned.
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
