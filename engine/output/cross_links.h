// The cross-references the topics show, made from the analysed site before it is written:
// the pages that link to a page (its calling pages) and the pages and includes that include
// an include (its "included in" lists).
#pragma once

#include <memory>

namespace quillet {

class PageKeys;
class Files;
class WebPages;

// Resolves every link, form, frame, area, redirection and client window of every page
// against `known_pages` and adds the linking page to the target page's CallingPages.
void LinkCallingPages(WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages);

// Adds every page to the IncludedInPages list of each catalogued include it includes, the
// reference resolved as the catalogue resolved it.
void LinkIncludesToPages(const WebPages& pages, Files& files);

// Adds every catalogued include to the IncludedInIncludes list of each include it includes.
void LinkIncludesToIncludes(Files& files);

}  // namespace quillet
