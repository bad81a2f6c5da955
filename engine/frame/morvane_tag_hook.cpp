#include "engine/frame/morvane_tag_hook.h"

namespace quillet {

void ProcessMorvaneTagHook(std::wstring& text, std::wstring_view tag_name) {
  // Placeholder: the documentation-tag module does not exist yet (see the header).
  (void)text;
  (void)tag_name;
}

}  // namespace quillet
