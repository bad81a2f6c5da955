// What the attribute-value resolver needs of the project's link methods: procedures of the
// site whose arguments form a link target. The procedures' `Methods` collection implements
// it; the resolver knows nothing else of that collection.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

class InlineHTMLParser;

class LinkMethodResolver {
 public:
  virtual ~LinkMethodResolver() = default;

  // Whether the project declares a link method of this name (compared without regard to
  // case).
  virtual bool Exists(std::wstring_view name) const = 0;

  // The link target that a call of the method `name` with `arguments` (the text between its
  // parentheses) stands for. Unquoted arguments are resolved through
  // `parser.ResolveVariable`.
  virtual std::wstring Resolve(std::wstring_view name, std::wstring_view source_path,
                               std::wstring_view file_name, std::wstring_view arguments,
                               InlineHTMLParser& parser) const = 0;
};

}  // namespace quillet
