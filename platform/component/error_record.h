// The thread's error record, set by a failing component method and read back by its caller,
// and the bridge between it and EngineError: a method body runs inside Invoke, which turns a
// thrown EngineError into a failure code plus the record; the caller's RaiseOnFailure turns
// them back into an EngineError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/component/result_codes.h"
#include "platform/error/error.h"

namespace quillet {

struct ErrorRecord {
  HResult code = 0;
  std::wstring source;
  std::wstring description;
  std::wstring help_file;
  int32_t help_context = 0;
};

// One record per thread, shared by every library of the process.
void SetErrorRecord(const ErrorRecord& record);
std::optional<ErrorRecord> GetErrorRecord();
void ClearErrorRecord();
// Sets a record of `hr` with that source and description, and returns `hr`.
HResult SetFailure(HResult hr, const std::wstring& source, const std::wstring& description);

// The failure code callers see for an error number: n in 0..65535 as kUserErrorBase + n,
// any other number (already a failure code) unchanged.
HResult FailureCodeOf(int32_t number);
// The error number a failure code stands for: the inverse of FailureCodeOf.
int32_t ErrorNumberOf(HResult hr);

// Records the exception being handled (as CurrentError() sees it) and returns its code.
// Call only inside a catch block.
HResult RecordCurrentError();

// Runs a method body: clears the record, runs `body`, and returns kOk (or the HResult the
// body returns); an exception becomes its failure code and the record.
template <typename Body>
HResult Invoke(Body&& body) noexcept {
  ClearErrorRecord();
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Body>, HResult>) {
      return body();
    } else {
      body();
      return kOk;
    }
  } catch (...) {
    return RecordCurrentError();
  }
}

// Does nothing for a success code. For a failure throws the EngineError it stands for: the
// number from ErrorNumberOf, source and description from the thread's record when that
// record belongs to this code, otherwise an empty source and FailureText(hr).
void RaiseOnFailure(HResult hr);

}  // namespace quillet
