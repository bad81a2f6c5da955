// The sections of configuration values wrapped in "<morvane:" + name + ">" and
// "</morvane:" + name + ">" tags: the tags go, and the wrapped text gets its comment
// delimiters back.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Unwraps, in place, every section of `text` wrapped in the tags of `tag_name` (ignoring
// case): an opening tag starts a section when none is open, a closing tag ends the open one,
// and the section becomes its content with UnmaskCommentDelimiters applied. Other tags are
// left as they are. Only the name "SQL" is known: any other is logged as "Unknown morvane tag
// [" + name + "] encountered." and changes nothing. A failure is logged and raised with
// "modGlobals::ProcessMorvaneTag::" in front of its description.
void ProcessMorvaneTag(std::wstring& text, std::wstring_view tag_name);

}  // namespace quillet
