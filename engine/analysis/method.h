// One link method of a project: a procedure of the site whose arguments form a link target,
// with the modes in which its arguments make up that target.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/common/attributes.h"
#include "engine/model/link_method_resolver.h"
#include "platform/text/text.h"

namespace quillet {

// How one argument of a link method contributes to the link target.
enum enumLinkMode : int32_t {
  eLinkPage = 0,             // value + "?", rooted with "/"
  eLinkQueryItem = 1,        // value + "&"
  eLinkQueryNames = 2,       // every second argument from it on as "value=", joined by "&"
  eLinkPageQuery = 4,        // value + "?"
  eLinkValue = 5,            // the value
  eLinkRootedValue = 6,      // the value, rooted with "/"
  eLinkRootedQueryItem = 7,  // value + "&", rooted with "/"
};

class Method {
 public:
  // The method's name, trimmed.
  const std::wstring& Key() const { return key_; }
  void SetKey(std::wstring_view key) { key_ = Trim(key); }
  // The pairs: key = the decimal text of a 1-based parameter number, value = the decimal
  // text of its mode (enumLinkMode).
  Attributes& Pairs() { return pairs_; }
  const Attributes& Pairs() const { return pairs_; }

  // The link target that a call with `arguments` (the text between its parentheses) stands
  // for. The arguments are split at ","; a quoted argument stands for its text without
  // double quotes, any other for what `resolve_variable` makes of it. Each pair in
  // order replaces the result with its argument's contribution, except mode 2, which
  // appends; pairs whose argument does not exist are skipped. The source path and file name
  // take no part. Raises, after logging with "Method::Resolve::" in front of the
  // description, what an unexpected failure raised.
  std::wstring Resolve(std::wstring_view source_path, std::wstring_view file_name,
                       std::wstring_view arguments, const VariableResolver& resolve_variable) const;

 private:
  std::wstring key_;
  Attributes pairs_;
};

}  // namespace quillet
