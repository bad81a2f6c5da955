/*
 * Builds a link target from the argument text of a call. The arguments are split at commas, and
 * each stored pair of (parameter number, mode) is then applied in order. A quoted argument yields
 * its text without quotes; any other argument is passed to the caller's resolver.
 */
#include "engine/analysis/method.h"

#include <cstddef>
#include <vector>

#include "engine/common/error_context.h"

namespace quillet {
namespace {

// A value with "/" in front unless it starts with "/" or "\".
std::wstring Rooted(const std::wstring& value) {
  // A value that already starts with either slash is left as it is: "\\list.asp" gives
  // "\\list.asp?".
  if (StartsWith(value, L"/") || StartsWith(value, L"\\")) return value;
  return L"/" + value;
}

}  // namespace

std::wstring Method::Resolve(std::wstring_view /*source_path*/, std::wstring_view /*file_name*/,
                             std::wstring_view arguments,
                             const VariableResolver& resolve_variable) const {
  return WithErrorContext(L"Method::Resolve::", [&] {
    const std::vector<std::wstring> args = Split(arguments, L",");
    auto value_of = [&](size_t index) {
      const std::wstring argument = Trim(args[index]);
      // Removes every double quote, not only the outer ones, so "\"li\"\"st.asp\"" yields
      // "list.asp".
      if (StartsWith(argument, L"\"")) return Replace(argument, L"\"", L"");
      return resolve_variable(argument);
    };
    std::wstring result;
    // Each later pair overwrites the result, except eLinkQueryNames, which appends. With
    // (1,0),(2,2) and "\"page.asp\", \"id\", v", the first pair gives "/page.asp?" and the second
    // appends "id=".
    for (const auto& entry : pairs_) {
      const long long number = Val(entry.item->Key());
      // Parameter numbers are 1-based; 0, negative or past the argument count skips the pair.
      if (number < 1 || static_cast<size_t>(number) > args.size()) continue;
      const size_t i = static_cast<size_t>(number - 1);
      switch (Val(entry.item->Value())) {
        case eLinkPage:
          result = Rooted(value_of(i)) + L"?";
          break;
        case eLinkQueryItem:
          result = value_of(i) + L"&";
          break;
        case eLinkQueryNames:
          // Takes every second argument from i on: for "\"a\", x, \"b\", y" from 1 it takes "a"
          // and "b", giving "a=&b=".
          for (size_t j = i; j < args.size(); j += 2) {
            if (j != i) result += L"&";
            result += value_of(j);
            result += L"=";
          }
          break;
        case eLinkPageQuery:
          result = value_of(i) + L"?";
          break;
        case eLinkValue:
          result = value_of(i);
          break;
        case eLinkRootedValue:
          result = Rooted(value_of(i));
          break;
        case eLinkRootedQueryItem:
          result = Rooted(value_of(i)) + L"&";
          break;
        // Any other mode number leaves the result as it was.
        default:
          break;
      }
    }
    return result;
  });
}

}  // namespace quillet
