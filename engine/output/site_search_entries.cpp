#include "engine/output/site_search_entries.h"

#include <set>
#include <string>

#include "engine/analysis/file.h"
#include "engine/analysis/procs.h"
#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/elements/inline_html_parser.h"
#include "engine/model/site_text.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

class PageEntries {
 public:
  PageEntries(std::vector<SiteSearchEntry>& out, const WebPage& page)
      : out_(out), topic_(TopicFileName(page.Name())), page_(page.Name()) {}

  void Add(std::wstring_view kind, std::wstring_view raw_name) {
    // A name read from a complete call is stored with a Tab in front.
    std::wstring name = Trim(RestoreMarks(raw_name));
    while (!name.empty() && name.front() == L'\t')
      name.erase(0, 1);
    if (name.empty()) return;
    if (!seen_.insert(std::wstring(kind) + L'\n' + FoldCase(name)).second) return;
    out_.push_back({std::move(name), std::wstring(kind), topic_, page_});
  }

  void AddAll(std::wstring_view kind, const std::shared_ptr<Attributes>& variables) {
    if (!variables) return;
    for (const auto& entry : *variables)
      Add(kind, entry.item->Key());
  }

 private:
  std::vector<SiteSearchEntry>& out_;
  std::wstring topic_;
  std::wstring page_;
  std::set<std::wstring> seen_;
};

}  // namespace

std::vector<SiteSearchEntry> SiteSearchEntries(const WebPages& pages) {
  std::vector<SiteSearchEntry> entries;
  for (const auto& item : pages) {
    const WebPage& page = *item.item;
    if (page.Name().empty()) continue;
    PageEntries add(entries, page);
    add.Add(L"Page", page.Name());
    add.AddAll(L"Form variable", page.FormVariables());
    add.AddAll(L"Query string variable", page.QueryStringVariables());
    add.AddAll(L"Request variable", page.RequestVariables());
    add.AddAll(L"Cookie", page.CookieKeys());
    add.AddAll(L"Session variable", page.SessionVariables());
    add.AddAll(L"Application variable", page.ApplicationVariables());
    if (const auto& parser = page.HTMLParser()) {
      for (const auto& form : parser->Forms()) {
        add.Add(L"Form", form.item->Name());
        for (const auto& element : form.item->Elements())
          add.Add(L"Form element", element.item->ShownName());
      }
    }
    if (const auto& file = page.PageFile()) {
      if (const auto& procs = file->LocatedProcs()) {
        for (const auto& proc : *procs)
          add.Add(L"Procedure", proc.item->Name());
      }
    }
  }
  return entries;
}

}  // namespace quillet
