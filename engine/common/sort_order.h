// The sort order the collections' SortByKey operations take.
#pragma once

#include <cstdint>

namespace quillet {

enum enumSortOrder : int32_t {
  eAscending = 1,
  eDescending = 2,
};

}  // namespace quillet
