// The client navigation sections of a page topic: the dialogs, location changes and windows
// that the page's client script opens (ClientNavigation), each window with its description,
// location, dialog type or target, and a table of its query items.
#pragma once

#include <string>

namespace quillet {

class ClientNavigation;

// The sections "Dialog windows opened", "Client navigation" and "Windows opened" of
// `navigation`, in that order, each with its closing "</blockquote>"; a section with
// nothing to list is left out. The locations resolve against the base path and known pages
// the navigation was given. Site values are escaped here. Raises, after logging
// "ClientWindows::HTMLString::", what an unexpected failure raised.
std::wstring ClientNavigationHTML(ClientNavigation& navigation);

}  // namespace quillet
