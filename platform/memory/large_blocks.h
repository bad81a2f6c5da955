// How the process heap handles the large blocks of a run.
//
// A run builds and drops texts of several megabytes for every page (a page with its include
// libraries written in, and its working copies). With the C library's defaults each such
// block is a mapping of its own: its pages are faulted in fresh and given back when it is
// freed, and the faults and copies into fresh pages cost more than the scans over the texts.
// KeepLargeBlocksInHeap has blocks up to kLargeBlockLimit served from the heap and keeps up
// to kKeptFreeMemory of freed memory at the heap's top, so the next page's texts reuse the
// same pages; ReturnFreeHeapMemory gives the free memory back once the run is over.
#pragma once

#include <cstddef>

namespace quillet {

// Blocks this large and larger still get a mapping of their own.
constexpr size_t kLargeBlockLimit = size_t{32} << 20;
// Free memory at the heap's top up to this much stays with the process.
constexpr size_t kKeptFreeMemory = size_t{64} << 20;

// Sets the heap up for a run's large texts. Harmless when called again, and without effect
// under an allocator that does not take these settings.
void KeepLargeBlocksInHeap();

// Gives the heap's free memory back to the system.
void ReturnFreeHeapMemory();

}  // namespace quillet
