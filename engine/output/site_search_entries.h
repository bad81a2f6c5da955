// What the browsable site's search box finds on each documented page: the page itself, its
// request and state variables, its forms and their elements, and its procedures, each
// leading to the page's topic.
#pragma once

#include <vector>

#include "engine/output/browsable_site.h"

namespace quillet {

class WebPages;

// The entries of every page with a Name, page by page in the pages' order; names as the
// page shows them (marks restored, a repeated element under its name alone), each name once
// per kind and page.
std::vector<SiteSearchEntry> SiteSearchEntries(const WebPages& pages);

}  // namespace quillet
