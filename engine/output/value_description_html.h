// The sentence a topic shows about the value of a form element or a query item, made from
// the model's ValueDescription; the value's text is escaped here.
#pragma once

#include <string>

#include "engine/model/value_description.h"

namespace quillet {

// `description` as topic HTML: empty for ValueKind::kNone (and for a documentation tag's
// text that is empty once its marks are restored). The value's text goes through
// SiteTextHTML (SiteValueHTML for a form default, which may be a ScriptBlockValue).
std::wstring ValueDescriptionHTML(const ValueDescription& description);

}  // namespace quillet
