// What the attribute-value resolver needs of the project's link methods: procedures of the
// site whose arguments form a link target. The procedures' `Methods` collection implements
// it; the resolver knows nothing else of that collection.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace quillet {

// What an unquoted argument of a link-method call stands for: the attribute-value resolver's
// reading of a variable name.
using VariableResolver = std::function<std::wstring(std::wstring_view)>;

class LinkMethodResolver {
 public:
  virtual ~LinkMethodResolver() = default;

  // Whether the project declares a link method of this name (compared without regard to
  // case).
  virtual bool Exists(std::wstring_view name) const = 0;

  // The link target that a call of the method `name` with `arguments` (the text between its
  // parentheses) stands for. Unquoted arguments are resolved through `resolve_variable`.
  virtual std::wstring Resolve(std::wstring_view name, std::wstring_view source_path,
                               std::wstring_view file_name, std::wstring_view arguments,
                               const VariableResolver& resolve_variable) const = 0;
};

}  // namespace quillet
