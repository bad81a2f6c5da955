/*
 * Wraps a keyed collection of shared elements and sets the changed flag on every Add, Remove and
 * RemoveAll. Copy makes new elements, so changing the copy leaves these untouched, and it carries
 * the flag over.
 */
#include "engine/model/html_elements.h"

#include "platform/text/text.h"

namespace quillet {

std::shared_ptr<HTMLElement> HTMLElements::Add(std::wstring_view key, std::wstring_view value) {
  auto element = std::make_shared<HTMLElement>();
  element->SetKey(Trim(key));
  element->SetValue(Trim(value));
  contents_changed_ = true;
  // The key used for storing is the trimmed one, not the text passed in.
  return elements_.Add(element->Key(), element);
}

HTMLElements HTMLElements::Copy() const {
  HTMLElements copy;
  for (const auto& [key, element] : elements_)
    copy.elements_.Add(key, std::make_shared<HTMLElement>(*element));
  copy.contents_changed_ = contents_changed_;
  return copy;
}

void HTMLElements::Remove(std::wstring_view key) {
  elements_.Remove(key);
  contents_changed_ = true;
}

void HTMLElements::RemoveAll() {
  elements_.RemoveAll();
  contents_changed_ = true;
}

}  // namespace quillet
