/*
 * Keeps a page's windows along with the base path and known pages they share. Add gives each new
 * window the current values, and each setter passes the new value on to every window already
 * stored.
 */
#include "engine/model/client_windows.h"

namespace quillet {

std::shared_ptr<ClientWindow> ClientWindows::Add(std::wstring_view key, std::wstring_view location,
                                                 int32_t type) {
  auto window = std::make_shared<ClientWindow>();
  window->SetKey(key);
  window->SetLocation(location);
  window->SetType(type);
  window->SetBasePath(base_path_);
  window->SetKnownPages(known_pages_);
  return windows_.Add(key, std::move(window));
}

void ClientWindows::SetBasePath(std::wstring_view base_path) {
  base_path_ = base_path;
  for (const auto& entry : windows_)
    entry.item->SetBasePath(base_path);
}

void ClientWindows::SetKnownPages(std::shared_ptr<const PageKeys> pages) {
  known_pages_ = std::move(pages);
  for (const auto& entry : windows_)
    entry.item->SetKnownPages(known_pages_);
}

}  // namespace quillet
