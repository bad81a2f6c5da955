// The browsable form of the help, for reading it in a web browser without a help viewer:
// "index.html" in the output folder shows the contents tree (the tree the contents file
// holds), the index entries and a search box in a left pane and the topic on the right. The
// search runs in the browser over "site_search.js", which assigns the search entries to a
// variable (a page opened from a folder cannot fetch a data file). The page's style and
// behaviour come from the install data "site.css" and "site.js", written beside it. None of
// these files belongs in the compiled help.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/shared_text.h"
#include "engine/output/contents_text.h"
#include "engine/output/help_project_files.h"

namespace quillet {

class TopicSink;

// One thing the search box finds: a name, what kind of thing it is ("Page", "Form element",
// ...), the topic that documents it and the page it belongs to.
// The kind, topic and page are shared by the entries of one page (a large site has tens of
// thousands of entries).
struct SiteSearchEntry {
  std::wstring Name;
  SharedText Kind;
  SharedText Topic;  // topic file name, as links name it
  SharedText Page;   // the page's name
};

struct BrowsableSite {
  std::wstring Title;
  std::wstring FirstTopic;  // shown when the page opens
  std::vector<ContentsEntry> Contents;
  IndexEntryList Index;  // as the index file lists them: key, page Name
  std::vector<SiteSearchEntry> Search;
  std::wstring StyleSheet;  // text of site.css
  std::wstring Script;      // text of site.js
};

// About how many characters the site's large files are made in at a time.
inline constexpr size_t kSiteTextPiece = 16384;

// The names of the files the site adds to the output folder.
inline constexpr std::wstring_view kSiteIndexName = L"index.html";
inline constexpr std::wstring_view kSiteSearchName = L"site_search.js";
inline constexpr std::wstring_view kSiteStyleName = L"site.css";
inline constexpr std::wstring_view kSiteScriptName = L"site.js";

// A topic file name as a link: percent-encoded where a URL needs it ("%", "#", "?", spaces,
// characters beyond ASCII as their UTF-8 bytes), so that the link names the file exactly.
std::wstring SiteHref(std::wstring_view topic);

// The text of index.html.
std::wstring SiteIndexHTML(const BrowsableSite& site);
// The same text handed to `append` in pieces of about kSiteTextPiece characters.
void StreamSiteIndexHTML(const BrowsableSite& site,
                         const std::function<void(std::wstring_view)>& append);

// The text of site_search.js: "var quilletSearch = " and the entries as JSON, each
// [name, kind number, link, page] with the kind names listed once.
std::wstring SiteSearchScript(const std::vector<SiteSearchEntry>& entries);
// The same text handed to `append` in pieces of about kSiteTextPiece characters, so that
// the script of a large site is never held whole.
void StreamSiteSearchScript(const std::vector<SiteSearchEntry>& entries,
                            const std::function<void(std::wstring_view)>& append);

// Writes the four files through `sink`. Raises after logging "HTMLGenerator::WriteSite::"
// when a file cannot be written.
void WriteBrowsableSite(const BrowsableSite& site, TopicSink& sink);

}  // namespace quillet
