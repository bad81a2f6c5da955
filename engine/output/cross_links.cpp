#include "engine/output/cross_links.h"

#include <optional>

#include "engine/analysis/file.h"
#include "engine/analysis/files.h"
#include "engine/analysis/include_links.h"
#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/common/page_key.h"
#include "engine/common/yield.h"
#include "engine/model/link_details.h"
#include "engine/output/page_links.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

// The catalogued include that an entry of `file`'s include list leads to, resolved as the
// catalogue resolved it.
File* ResolveInclude(Files& files, const File& file, const std::wstring& reference,
                     const std::wstring& type) {
  const std::wstring path = files.ResolveListedReference(file, reference, type).path;
  if (path.empty()) return nullptr;
  File* target = files.Find(path);
  return target != nullptr && !target->Key().empty() ? target : nullptr;
}

// What a page shows in the lists of the pages it calls and of the includes it takes in.
LinkDetails::Source PageSource(const WebPage& page) {
  return LinkDetails::MakeSource(PageShownName(page.Name()), page.Description(),
                                 HexName(page.Name()));
}

}  // namespace

void LinkCallingPages(WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages) {
  for (const auto& entry : pages) {
    WebPage& page = *entry.item;
    // Shared by the lists of every page this one calls.
    const LinkDetails::Source source = PageSource(page);
    for (const std::wstring& key : GatherPageLinks(page, known_pages, false).linked_pages) {
      if (WebPage* target = pages.Find(key)) target->CallingPages()->Add(source);
    }
    YieldToHost();
  }
}

void LinkIncludesToPages(const WebPages& pages, Files& files) {
  for (const auto& entry : pages) {
    const WebPage& page = *entry.item;
    const File& page_file = *page.PageFile();
    std::optional<LinkDetails::Source> source;  // shared by the lists of its includes
    for (const auto& include : *page_file.Includes()) {
      File* target = ResolveInclude(files, page_file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      if (!source) source = PageSource(page);
      target->IncludedInPages().Add(*source);
    }
    YieldToHost();
  }
}

void LinkIncludesToIncludes(Files& files) {
  for (const auto& entry : files) {
    File& file = *entry.item;
    std::optional<LinkDetails::Source> source;  // shared by the lists of its includes
    for (const auto& include : *file.Includes()) {
      File* target = ResolveInclude(files, file, include.item->Key(), include.item->Value());
      if (target == nullptr) continue;
      if (!source) {
        source = LinkDetails::MakeSource(file.VirtualPath(), file.Description(),
                                         HexName(files.TopicStem(Trim(file.FilePath()))));
      }
      target->IncludedInIncludes().Add(*source);
    }
    YieldToHost();
  }
}

}  // namespace quillet
