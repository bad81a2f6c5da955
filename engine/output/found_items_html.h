// The page topic's sections of found items: anchors, forms, redirections and frames (one
// section per collection, every item with its details and element table) and image maps
// with their areas. Every value of an item is site text, escaped here; only an element's
// description goes in as the parser made it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/model/html_items.h"

namespace quillet {

class PageKeys;

// The section for `items`: the header of its kind, every item with its details and element
// table, and the closing "</blockquote>"; empty text for an empty collection. Each item's
// action is resolved against `base_path` and `known_pages` (see HTMLItem). Raises, after
// logging "HTMLItems::HTMLString::", what an unexpected failure raised.
std::wstring ItemsSectionHTML(const HTMLItems& items, std::wstring_view base_path,
                              const std::shared_ptr<const PageKeys>& known_pages);

// The image-map section: every map with its description and its areas; empty text when
// there are no maps.
std::wstring ImageMapsSectionHTML(const HTMLItems& maps, std::wstring_view base_path,
                                  const std::shared_ptr<const PageKeys>& known_pages);

}  // namespace quillet
