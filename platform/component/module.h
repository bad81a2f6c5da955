// Counts of one library's live objects and locks, which its DllCanUnloadNow reports. Each
// library (and the host program) that links the platform code has its own counts.
#pragma once

#include <cstdint>

#include "platform/component/result_codes.h"

#define QUILLET_MODULE_LOCAL __attribute__((visibility("hidden")))

namespace quillet {

QUILLET_MODULE_LOCAL void ModuleObjectCreated();
QUILLET_MODULE_LOCAL void ModuleObjectDestroyed();
QUILLET_MODULE_LOCAL void LockModule(bool lock);
QUILLET_MODULE_LOCAL int32_t ModuleObjectCount();
QUILLET_MODULE_LOCAL int32_t ModuleLockCount();
// What DllCanUnloadNow returns: kOk when no object and no lock is left, else kFalse.
QUILLET_MODULE_LOCAL HResult ModuleCanUnloadNow();

}  // namespace quillet
