// The thread's error record slot, shared by every module of a process. It lives in its own
// small shared library so that a component library and its host, each with their own copy
// of the platform code, still read and write one record.
#pragma once

#include <cstdint>

extern "C" {

struct QuilletErrorSlotView {
  int32_t present;  // 0 when no record is set
  int32_t code;
  const wchar_t* source;  // never null; valid until the next set or clear on this thread
  const wchar_t* description;
  const wchar_t* help_file;
  int32_t help_context;
};

void QuilletErrorSlotSet(int32_t code, const wchar_t* source, const wchar_t* description,
                         const wchar_t* help_file, int32_t help_context);
QuilletErrorSlotView QuilletErrorSlotGet(void);
void QuilletErrorSlotClear(void);
}
