/*
 * Builds the thread's error record on the exported slot functions and maps engine error numbers to
 * failure codes and back. A failing method records its exception through RecordCurrentError, and
 * the caller's RaiseOnFailure reads the record back to rebuild the EngineError. The record is used
 * only when its code matches the failure being raised.
 */
#include "platform/component/error_record.h"

#include "platform/component/runtime/error_slot.h"

namespace quillet {

void SetErrorRecord(const ErrorRecord& record) {
  QuilletErrorSlotSet(record.code, record.source.c_str(), record.description.c_str(),
                      record.help_file.c_str(), record.help_context);
}

// The view's pointers point into the slot, and a later set or clear replaces those strings, so the
// record copies them into its own strings.
std::optional<ErrorRecord> GetErrorRecord() {
  QuilletErrorSlotView view = QuilletErrorSlotGet();
  if (view.present == 0) return std::nullopt;
  return ErrorRecord{view.code, view.source, view.description, view.help_file, view.help_context};
}

void ClearErrorRecord() {
  QuilletErrorSlotClear();
}

HResult SetFailure(HResult hr, const std::wstring& source, const std::wstring& description) {
  QuilletErrorSlotSet(hr, source.c_str(), description.c_str(), L"", 0);
  return hr;
}

// Example: 5 becomes 0x800A0000 + 5 = 0x800A0005; 65536 and any negative number come back as they
// are.
HResult FailureCodeOf(int32_t number) {
  if (number >= 0 && number < 65536)
    return Code(static_cast<uint32_t>(kUserErrorBase) + static_cast<uint32_t>(number));
  return number;
}

int32_t ErrorNumberOf(HResult hr) {
  // Only codes whose upper 16 bits match the base are unwrapped: 0x800A0009 gives 9.
  if ((static_cast<uint32_t>(hr) & 0xFFFF0000u) == static_cast<uint32_t>(kUserErrorBase)) {
    return static_cast<int32_t>(static_cast<uint32_t>(hr) & 0xFFFFu);
  }
  return hr;
}

HResult RecordCurrentError() {
  EngineError error = CurrentError();
  HResult code = FailureCodeOf(error.Number());
  SetErrorRecord(
      {code, error.Source(), error.Description(), error.HelpFile(), error.HelpContext()});
  return code;
}

void RaiseOnFailure(HResult hr) {
  if (Succeeded(hr)) return;
  std::optional<ErrorRecord> record = GetErrorRecord();
  // A record left by some other failure has a different code, so it cannot supply the source and
  // text here.
  if (record && record->code == hr) {
    throw EngineError(ErrorNumberOf(hr), record->source, record->description, record->help_file,
                      record->help_context);
  }
  throw EngineError(ErrorNumberOf(hr), L"", FailureText(hr));
}

}  // namespace quillet
