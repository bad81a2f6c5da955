/*
 * Lists the search entries of each page with a Name: the page itself, its six kinds of request and
 * state variables, and the forms, form elements and procedures that GatherPageLinks returns. Each
 * entry carries a shared kind name plus the page's topic file and Name. MostEntries first walks
 * the same sources so the vector is sized once. SiteSearchEntries then makes one PageEntries per
 * page, which cleans each name and drops those already given for that kind on that page.
 */
#include "engine/output/site_search_entries.h"

#include <set>
#include <string>

#include "engine/common/attributes.h"
#include "engine/common/hex_name.h"
#include "engine/model/site_text.h"
#include "engine/output/page_links.h"
#include "engine/output/web_page.h"
#include "engine/output/web_pages.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The kinds of entries, each name held once for all entries.
struct SearchKinds {
  SharedText page{L"Page"};
  SharedText form_variable{L"Form variable"};
  SharedText query_string_variable{L"Query string variable"};
  SharedText request_variable{L"Request variable"};
  SharedText cookie{L"Cookie"};
  SharedText session_variable{L"Session variable"};
  SharedText application_variable{L"Application variable"};
  SharedText form{L"Form"};
  SharedText form_element{L"Form element"};
  SharedText procedure{L"Procedure"};
};

// Adds one page's entries to `out`, each with the page's topic file name and Name. seen_ lives
// only as long as this object, so duplicates are dropped within one page only.
class PageEntries {
 public:
  PageEntries(std::vector<SiteSearchEntry>& out, const WebPage& page)
      : out_(out), topic_(TopicFileName(page.Name())), page_(page.Name()) {}

  void Add(const SharedText& kind, std::wstring_view raw_name) {
    // A name read from a complete call is stored with a Tab in front.
    std::wstring name = Trim(RestoreMarks(raw_name));
    while (!name.empty() && name.front() == L'\t')
      name.erase(0, 1);
    if (name.empty()) return;
    // The key is the kind, a newline and the case-folded name. "UserID" and "userid" as form
    // variables share a key, so only the first is kept; the same name under another kind is kept.
    if (!seen_.insert(*kind + L'\n' + FoldCase(name)).second) return;
    out_.push_back({std::move(name), kind, topic_, page_});
  }

  void AddAll(const SharedText& kind, const std::shared_ptr<Attributes>& variables) {
    // A page without that list adds nothing.
    if (!variables) return;
    for (const auto& entry : *variables)
      Add(kind, entry.item->Key());
  }

 private:
  std::vector<SiteSearchEntry>& out_;
  SharedText topic_;
  SharedText page_;
  std::set<std::wstring> seen_;
};

size_t CountOf(const std::shared_ptr<Attributes>& list) {
  return list ? static_cast<size_t>(list->Count()) : 0;
}

// At least as many as the entries SiteSearchEntries makes (it leaves out repeated and empty
// names): the list of a large site is megabytes, made once at its size instead of through
// copies that double it.
size_t MostEntries(const WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages) {
  // One for the page name, then one per variable, form, element and procedure. A page with 3 form
  // variables and one form of 2 elements counts 1 + 3 + (1 + 2) = 7.
  size_t most = 0;
  for (const auto& item : pages) {
    WebPage& page = *item.item;
    // Pages without a Name are skipped here as in the filling loop, so the count covers the same
    // pages.
    if (page.Name().empty()) continue;
    most += 1 + CountOf(page.FormVariables()) + CountOf(page.QueryStringVariables()) +
            CountOf(page.RequestVariables()) + CountOf(page.CookieKeys()) +
            CountOf(page.SessionVariables()) + CountOf(page.ApplicationVariables());
    const PageLinks& links = GatherPageLinks(page, known_pages, false);
    for (const PageLinks::Form& form : links.forms)
      most += 1 + form.elements.size();
    most += links.procedures.size();
  }
  return most;
}

}  // namespace

std::vector<SiteSearchEntry> SiteSearchEntries(const WebPages& pages,
                                               const std::shared_ptr<const PageKeys>& known_pages) {
  // One set of kind texts for the whole call, shared by every entry.
  const SearchKinds kinds;
  std::vector<SiteSearchEntry> entries;
  // Reserving the upper bound keeps the vector from growing while entries are added.
  entries.reserve(MostEntries(pages, known_pages));
  for (const auto& item : pages) {
    const WebPage& page = *item.item;
    if (page.Name().empty()) continue;
    PageEntries add(entries, page);
    add.Add(kinds.page, page.Name());
    add.AddAll(kinds.form_variable, page.FormVariables());
    add.AddAll(kinds.query_string_variable, page.QueryStringVariables());
    add.AddAll(kinds.request_variable, page.RequestVariables());
    add.AddAll(kinds.cookie, page.CookieKeys());
    add.AddAll(kinds.session_variable, page.SessionVariables());
    add.AddAll(kinds.application_variable, page.ApplicationVariables());
    // Gathered with the same arguments as in MostEntries, so both see the same forms and
    // procedures.
    const PageLinks& links = GatherPageLinks(*item.item, known_pages, false);
    for (const PageLinks::Form& form : links.forms) {
      add.Add(kinds.form, form.name);
      for (const std::wstring& element : form.elements)
        add.Add(kinds.form_element, element);
    }
    for (const std::wstring& procedure : links.procedures)
      add.Add(kinds.procedure, procedure);
  }
  return entries;
}

}  // namespace quillet
