/*
 * Implements the two catch-block helpers around CurrentError. RaiseInContext builds the context,
 * separator, description and detail into a new description and raises it through RaiseLoggedError,
 * keeping the number, source and help values. LogCurrentError logs the error with the context in
 * the source's place.
 */
#include "engine/common/error_context.h"

#include <string>

#include "platform/error/error.h"
#include "engine/common/log.h"

namespace quillet {

void RaiseInContext(std::wstring_view context, std::wstring_view separator,
                    std::wstring_view detail) {
  const EngineError e = CurrentError();
  std::wstring description(context);
  description += separator;
  description += e.Description();
  description += detail;
  RaiseLoggedError(e.Number(), e.Source(), description, e.HelpFile(), e.HelpContext());
}

void LogCurrentError(std::wstring_view context) {
  const EngineError e = CurrentError();
  LogError(e.Number(), context, e.Description(), e.HelpFile(), e.HelpContext());
}

}  // namespace quillet
