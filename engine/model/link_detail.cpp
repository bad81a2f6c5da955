#include "engine/model/link_detail.h"

#include "engine/common/hex_name.h"

namespace quillet {

std::wstring LinkDetail::LinkHTML() const {
  if (!create_link_ || index_key_.empty()) return object_name_;
  std::wstring html = L"<a class='clsLink' href=\"";
  html += LinkTarget(index_key_ + L".html");
  html += L"\">";
  html += object_name_;
  html += L"</a>";
  return html;
}

}  // namespace quillet
