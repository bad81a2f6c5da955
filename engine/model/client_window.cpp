/*
 * ClientWindow trims its key and location. Its three location readers resolve the location lazily
 * through ProcessAction, which sets up a temporary HTMLItem with the location as a dynamic action,
 * guessed hyperlinks, and this window's base path and known pages. It then copies that item's
 * text, link and page key.
 */
#include "engine/model/client_window.h"

#include "engine/common/error_context.h"
#include "engine/model/html_item.h"
#include "platform/text/text.h"

namespace quillet {

void ClientWindow::SetKey(std::wstring_view key) {
  key_ = Trim(key);
}

void ClientWindow::SetLocation(std::wstring_view location) {
  location_ = Trim(location);
}

const std::wstring& ClientWindow::LocationText() {
  // The check holds only while text and link are both empty. If resolving an empty location leaves
  // them empty, every read resolves again.
  if (location_text_.empty() && location_href_.empty()) ProcessAction();
  return location_text_;
}

const std::wstring& ClientWindow::LocationHref() {
  if (location_text_.empty() && location_href_.empty()) ProcessAction();
  return location_href_;
}

const std::wstring& ClientWindow::LinkedPageKey() {
  if (location_text_.empty() && location_href_.empty()) ProcessAction();
  return linked_page_key_;
}

void ClientWindow::ProcessAction() {
  WithErrorContext(L"ClientWindow::ProcessAction::", [&] {
    HTMLItem item;
    item.SetAction(location_);
    item.SetIsDynamic(true);
    item.SetGuessHyperLinks(true);
    item.SetBasePath(base_path_);
    item.SetKnownPages(known_pages_);
    item.ProcessAction();
    location_text_ = item.ActionText();
    location_href_ = item.ActionHref();
    linked_page_key_ = item.LinkedPageKey();
  });
}

}  // namespace quillet
