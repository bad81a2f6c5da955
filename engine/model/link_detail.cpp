/*
 * Renders a cross-reference entry as HTML.
 */
#include "engine/model/link_detail.h"

#include "engine/common/hex_name.h"

namespace quillet {

std::wstring LinkDetail::LinkHTML() const {
  // No anchor when linking is off or no index key is set.
  if (!create_link_ || index_key_.empty()) return object_name_;
  std::wstring html = L"<a class='clsLink' href=\"";
  html += TopicFileName(index_key_);
  html += L"\">";
  html += object_name_;
  html += L"</a>";
  return html;
}

}  // namespace quillet
