// What a page tells about the value of a form element or a query item: where the value comes
// from and its text. The text is plain, as read from the site (marker characters and all); the
// page writer makes the sentence a topic shows of it and escapes the text there.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

// Where a value comes from. Each kind has its own sentence in a topic.
enum class ValueKind : uint8_t {
  kNone,          // nothing is known: no sentence
  kFormDefault,   // a form element's "value" attribute, a literal or a ScriptBlockValue
  kAspDefault,    // written into the page by an ASP expression: the text is the expression
  kEmptyString,   // a query item written as an empty string: no text
  kWritten,       // a query item's value as the link writes it
  kHardCoded,     // a client location's query item written as it is
  kAspElement,    // a client location's query item written by an ASP expression
  kClientScript,  // a client location's query item computed by client script
  kTagText,       // the text of a documentation tag, shown as it is written
};

struct ValueDescription {
  ValueKind kind = ValueKind::kNone;
  std::wstring text;

  bool operator==(const ValueDescription&) const = default;
};

}  // namespace quillet
