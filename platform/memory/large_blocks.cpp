/*
 * Applies the header's heap limits with glibc's mallopt, and gives free memory back with
 * malloc_trim.
 */
#include "platform/memory/large_blocks.h"

#include <malloc.h>

namespace quillet {

void KeepLargeBlocksInHeap() {
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockLimit));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptFreeMemory));
}

void ReturnFreeHeapMemory() {
  malloc_trim(0);
}

}  // namespace quillet
