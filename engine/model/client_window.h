// One dialog, window opening or location change that a page's client script performs: where
// it leads (resolved to the help page of a project page where it can be), its query items and
// its target. Values are plain text; the rendering escapes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/html_elements.h"

namespace quillet {

class PageKeys;

// The kinds of call (Type).
enum : int32_t {
  eModalDialog = 1,
  eModelessDialog = 2,
  eWindowOpened = 3,
  eWindowNavigated = 4,
};

class ClientWindow {
 public:
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key);
  // The target location as written, after the query was split off; trimmed.
  const std::wstring& Location() const { return location_; }
  void SetLocation(std::wstring_view location);
  int32_t Type() const { return type_; }
  void SetType(int32_t type) { type_ = type; }
  const std::wstring& Description() const { return description_; }
  void SetDescription(std::wstring_view description) { description_ = description; }
  // The window name a window opening passes (as written).
  const std::wstring& Target() const { return target_; }
  void SetTarget(std::wstring_view target) { target_ = target; }
  // The query items; an element's Description is HTML made by the parser.
  HTMLElements& Elements() { return elements_; }
  const HTMLElements& Elements() const { return elements_; }

  // Where links resolve from (as for HTMLItem); set before the location is first resolved.
  void SetBasePath(std::wstring_view base_path) { base_path_ = base_path; }
  void SetKnownPages(std::shared_ptr<const PageKeys> pages) { known_pages_ = std::move(pages); }

  // The resolved location, as HTMLItem resolves an action: its text, the link it leads to
  // (empty when it is shown as text only), and the key of the project page it leads to.
  // Reading any of them resolves the location first while the text and the link are both
  // empty.
  const std::wstring& LocationText();
  const std::wstring& LocationHref();
  const std::wstring& LinkedPageKey();

  // Resolves the location as HTMLItem resolves an action that is computed at run time with
  // hyperlinks guessed: the target is the stretch around the first "." between Tabs. Raises,
  // after logging with "ClientWindow::ProcessAction::", what an unexpected failure raised.
  void ProcessAction();

 private:
  std::wstring key_;
  std::wstring location_;
  int32_t type_ = 0;
  std::wstring description_;
  std::wstring target_;
  HTMLElements elements_;
  std::wstring base_path_;
  std::shared_ptr<const PageKeys> known_pages_;
  std::wstring location_text_;
  std::wstring location_href_;
  std::wstring linked_page_key_;
};

}  // namespace quillet
