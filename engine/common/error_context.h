// The two error-handling styles of the engine, written once.
//
// Propagating (analysis and utility procedures): on an error, log it and raise it again
// with the procedure's context ("Class::Procedure::") in front of its description, so the
// final description names every level, outermost first.
// Containing (a unit of work: one file, one include scan, one page writer): log the error
// with the context as its source and go on.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

// Inside a catch block: logs the current error and raises it again with `context` +
// `separator` + its description + `detail`, keeping its number, source and help values.
[[noreturn]] void RaiseInContext(std::wstring_view context, std::wstring_view separator = {},
                                 std::wstring_view detail = {});

// Inside a catch block: logs the current error with `context` as its source.
void LogCurrentError(std::wstring_view context);

// Runs `body` in the propagating style.
template <typename Body>
decltype(auto) WithErrorContext(std::wstring_view context, Body&& body) {
  try {
    return body();
  } catch (...) {
    RaiseInContext(context);
  }
}

// As above, with a separator (the system uses "$" in some modules) between the context and
// the description.
template <typename Body>
decltype(auto) WithErrorContext(std::wstring_view context, std::wstring_view separator,
                                Body&& body) {
  try {
    return body();
  } catch (...) {
    RaiseInContext(context, separator);
  }
}

// As WithErrorContext, with `detail` appended to the description. The detail is read when
// the error is caught, so the body can keep it up to date (the stage it has reached).
template <typename Body>
decltype(auto) WithErrorContextDetail(std::wstring_view context, const std::wstring& detail,
                                      Body&& body) {
  try {
    return body();
  } catch (...) {
    RaiseInContext(context, {}, detail);
  }
}

}  // namespace quillet
