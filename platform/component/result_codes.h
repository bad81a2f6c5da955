// Failure codes of the component runtime: 32-bit values whose top bit marks a failure.
#pragma once

#include <cstdint>
#include <string>

namespace quillet {

using HResult = int32_t;

constexpr HResult Code(uint32_t value) {
  return static_cast<HResult>(value);
}

constexpr HResult kOk = 0;
constexpr HResult kFalse = 1;
constexpr HResult kNotImplemented = Code(0x80004001);
constexpr HResult kNoInterface = Code(0x80004002);
constexpr HResult kPointerFailure = Code(0x80004003);
constexpr HResult kFail = Code(0x80004005);
constexpr HResult kOutOfMemoryFailure = Code(0x8007000E);
constexpr HResult kInvalidArgument = Code(0x80070057);
constexpr HResult kModuleNotFound = Code(0x8007007E);
constexpr HResult kProcedureNotFound = Code(0x8007007F);
constexpr HResult kNoAggregation = Code(0x80040110);
constexpr HResult kClassNotAvailable = Code(0x80040111);
constexpr HResult kClassNotRegistered = Code(0x80040154);
constexpr HResult kNoConnection = Code(0x80040200);
constexpr HResult kCannotConnect = Code(0x80040202);
constexpr HResult kInvalidClassString = Code(0x800401F3);
// Error numbers n below 65536 travel as kUserErrorBase + n.
constexpr HResult kUserErrorBase = Code(0x800A0000);

constexpr bool Succeeded(HResult hr) {
  return hr >= 0;
}
constexpr bool Failed(HResult hr) {
  return hr < 0;
}

// A short text for a code, for messages when no error record says more: the runtime's own
// codes by name, codes wrapping a system error through the system's text, any other as
// "Error 0x........".
std::wstring FailureText(HResult hr);

}  // namespace quillet
