#include "platform/memory/large_blocks.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <string>

namespace quillet {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// A page's text of a few megabytes, as a run makes and drops them one after another.
TEST(LargeBlocksTest, TextsOfSeveralMegabytesComeFromTheHeap) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own blocks";
  KeepLargeBlocksInHeap();
  KeepLargeBlocksInHeap();
  const size_t mapped_before = mallinfo2().hblkhd;
  for (size_t megabytes : {2, 4, 8, 16}) {
    auto text = std::make_unique<std::wstring>(megabytes << 18, L'x');
    EXPECT_EQ(mallinfo2().hblkhd, mapped_before) << megabytes << " MB";
    (*text)[text->size() - 1] = L'y';
    EXPECT_EQ(text->back(), L'y');
  }
  // The last text's pages stay at the heap's top for the next one until the run is over.
  EXPECT_GE(mallinfo2().keepcost, size_t{16} << 20);
  ReturnFreeHeapMemory();
  EXPECT_LT(mallinfo2().keepcost, size_t{1} << 20);
}

// Beyond the limit a block is a mapping of its own again, given back as soon as it is freed.
TEST(LargeBlocksTest, BlocksBeyondTheLimitAreMappedOnTheirOwn) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own blocks";
  KeepLargeBlocksInHeap();
  const size_t mapped_before = mallinfo2().hblkhd;
  {
    std::string block(kLargeBlockLimit + (size_t{1} << 20), 'x');
    EXPECT_GT(mallinfo2().hblkhd, mapped_before);
  }
  EXPECT_EQ(mallinfo2().hblkhd, mapped_before);
}

}  // namespace
}  // namespace quillet
