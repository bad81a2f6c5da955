// What the browsable site's search box finds on each documented page: the page itself, its
// request and state variables, its forms and their elements, and its procedures, each
// leading to the page's topic.
#pragma once

#include <memory>
#include <vector>

#include "engine/output/browsable_site.h"

namespace quillet {

class PageKeys;
class WebPages;

// The entries of every page with a Name, page by page in the pages' order; names as the
// page shows them (marks restored, a repeated element under its name alone), each name once
// per kind and page. The forms and procedures are those the page's links keep (page_links.h,
// gathered against `known_pages` where the page has not kept them).
std::vector<SiteSearchEntry> SiteSearchEntries(const WebPages& pages,
                                               const std::shared_ptr<const PageKeys>& known_pages);

}  // namespace quillet
