// The hook through which configuration texts get their "<morvane:SQL>" sections unwrapped.
//
// TODO(documentation tags): call ProcessMorvaneTag(text, tag_name) here once the
// documentation-tag module provides it. Until then the text is left as it is.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Unwraps the sections of `text` wrapped in "<morvane:" + tag_name + ">" tags, in place.
void ProcessMorvaneTagHook(std::wstring& text, std::wstring_view tag_name);

}  // namespace quillet
