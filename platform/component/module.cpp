/*
 * Keeps atomic counts of this module's live objects and locks. ComObject's constructor and
 * destructor move the object count, and LockServer moves the lock count. ModuleCanUnloadNow
 * reports kOk only when both counts are zero.
 */
#include "platform/component/module.h"

#include <atomic>

namespace quillet {

namespace {
std::atomic<int32_t> objects{0};
std::atomic<int32_t> locks{0};
}  // namespace

void ModuleObjectCreated() {
  ++objects;
}
void ModuleObjectDestroyed() {
  --objects;
}
void LockModule(bool lock) {
  lock ? ++locks : --locks;
}
int32_t ModuleObjectCount() {
  return objects.load();
}
int32_t ModuleLockCount() {
  return locks.load();
}
HResult ModuleCanUnloadNow() {
  return objects.load() == 0 && locks.load() == 0 ? kOk : kFalse;
}

}  // namespace quillet
