// The links of the found-item model as topic HTML: an item's action, a client window's
// location and a cross-reference entry. The model holds their text and where they lead; the
// parts that come from the site are escaped here.
#pragma once

#include <string>

namespace quillet {

class ClientWindow;
class HTMLItem;
class LinkDetail;

// The target of `item`'s action: a link showing the target's text when the action leads to
// a project page's topic or to a web or mail address, else the text alone. Resolves the
// action first (see HTMLItem).
std::wstring ActionHTML(HTMLItem& item);

// The location of `window`, shown as ActionHTML shows an action.
std::wstring LocationHTML(ClientWindow& window);

// A link to the help page of `detail` showing its name, or the plain name when no link is
// wanted or the index key is empty. The name is text, escaped here.
std::wstring LinkDetailHTML(const LinkDetail& detail);

}  // namespace quillet
