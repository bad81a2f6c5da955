/*
 * Holds one error record per thread in a thread_local slot behind C-linkage functions exported
 * with default visibility. Set stores the record, and Get returns a view whose pointers point into
 * the slot's strings. Those pointers stay valid until the next Set or Clear on the same thread.
 */
#include "platform/component/runtime/error_slot.h"

#include <string>

namespace {

struct Slot {
  bool present = false;
  int32_t code = 0;
  std::wstring source;
  std::wstring description;
  std::wstring help_file;
  int32_t help_context = 0;
};

// thread_local gives each thread its own record, so failures on different threads never overwrite
// each other.
thread_local Slot slot;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void QuilletErrorSlotSet(int32_t code, const wchar_t* source,
                                                                const wchar_t* description,
                                                                const wchar_t* help_file,
                                                                int32_t help_context) {
  slot.present = true;
  slot.code = code;
  // A null pointer is stored as an empty string, so Get never hands back a null string.
  slot.source = source != nullptr ? source : L"";
  slot.description = description != nullptr ? description : L"";
  slot.help_file = help_file != nullptr ? help_file : L"";
  slot.help_context = help_context;
}

__attribute__((visibility("default"))) QuilletErrorSlotView QuilletErrorSlotGet(void) {
  return QuilletErrorSlotView{slot.present ? 1 : 0,   slot.code,
                              slot.source.c_str(),    slot.description.c_str(),
                              slot.help_file.c_str(), slot.help_context};
}

__attribute__((visibility("default"))) void QuilletErrorSlotClear(void) {
  // Resetting to a default Slot makes present false, so Get reports no record, and it also empties
  // the strings.
  slot = Slot();
}
}
