// The order in which a collection's keys come out of the in-memory table when it sorts them,
// for the collections whose SortByKey puts their entries into that order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

// The indexes of `keys` in the order a table with a key column of 255 characters gives them
// when sorted by key: ascending for `order` 1, descending otherwise. Keys that sort equal keep
// their order.
std::vector<size_t> SortedKeyOrder(const std::vector<std::wstring>& keys, int32_t order);

}  // namespace quillet
