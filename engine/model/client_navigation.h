// What the page writer asks of a page's client-side navigation analysis (the dialogs, window
// openings and location changes its client script performs): whether the page is itself a
// dialog, and the three collections of windows it renders once told where the page sits.
//
// The client script parser implements it; a page without that analysis holds none (null),
// and its client navigation section stays empty.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/client_windows.h"

namespace quillet {

class PageKeys;

class ClientNavigation {
 public:
  virtual ~ClientNavigation() = default;

  // True when the page reads dialog arguments or sets a return value.
  virtual bool IsWebDialog() const = 0;

  // Where links resolve from: the folder part of the page's key ("admin!", empty at the
  // root) and the project's pages by site path ("/admin/users.asp", page_keys.h). Set before the
  // sections are rendered.
  virtual void SetBasePath(std::wstring_view base_path) = 0;
  virtual void SetKnownPages(std::shared_ptr<const PageKeys> known_pages) = 0;

  // The dialogs opened, the location changes and the windows opened, in the order found;
  // their locations resolve against the base path and known pages set last.
  virtual ClientWindows& Dialogs() = 0;
  virtual ClientWindows& Navigations() = 0;
  virtual ClientWindows& Windows() = 0;

  // The keys of the project pages that the dialog windows, navigation targets and opened
  // windows lead to (as HTMLItem::LinkedPageKey gives them; "" for a window that leads to
  // no project page), in that order. Read after SetBasePath and SetKnownPages.
  virtual std::vector<std::wstring> LinkedPageKeys() { return {}; }
};

}  // namespace quillet
