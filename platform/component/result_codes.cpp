/*
 * Turns a failure code into message text for callers that have no error record. Codes the runtime
 * names get fixed phrases. Codes in the 0x8007xxxx range take the system's text for the number in
 * their low 16 bits. Any other code is shown in hex.
 */
#include "platform/component/result_codes.h"

#include <cwchar>

#include "platform/registry/registry.h"

namespace quillet {

std::wstring FailureText(HResult hr) {
  switch (hr) {
    case kOk:
      return L"The operation completed successfully.";
    case kFalse:
      return L"The operation completed with a negative answer.";
    case kNotImplemented:
      return L"Not implemented";
    case kNoInterface:
      return L"No such interface supported";
    case kPointerFailure:
      return L"Invalid pointer";
    case kFail:
      return L"Unspecified error";
    case kNoAggregation:
      return L"Class does not support aggregation";
    case kClassNotAvailable:
      return L"The class factory cannot supply the requested class";
    case kClassNotRegistered:
      return L"Class not registered";
    case kNoConnection:
      return L"No such connection exists";
    case kCannotConnect:
      return L"The sink does not support the event interface";
    case kInvalidClassString:
      return L"Invalid class string";
    default:
      break;
  }
  // Example: 0x80070002 gives SystemErrorText(2).
  if ((static_cast<uint32_t>(hr) & 0xFFFF0000u) == 0x80070000u) {
    return SystemErrorText(static_cast<int32_t>(static_cast<uint32_t>(hr) & 0xFFFFu));
  }
  // "Error 0x" plus eight digits and the terminator fit in 32.
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"Error 0x%08X", static_cast<uint32_t>(hr));
  return buffer;
}

}  // namespace quillet
