#include "engine/common/key_order.h"

#include "platform/table/table.h"
#include "platform/text/text.h"

namespace quillet {

std::vector<size_t> SortedKeyOrder(const std::vector<std::wstring>& keys, int32_t order) {
  Table table;
  table.AppendField(L"Key", FieldType::kText, 255);
  table.AppendField(L"Value", FieldType::kText, 10);
  table.Open();
  for (size_t i = 0; i < keys.size(); ++i) {
    // The row's value is the entry's place, so that a key longer than the column still
    // finds its entry.
    table.AddNew();
    table.SetText(L"Key", keys[i]);
    table.SetText(L"Value", ToText(static_cast<long long>(i)));
    table.Update();
  }
  table.SetSort(order == 1 ? L"Key ASC" : L"Key DESC");
  std::vector<size_t> sorted;
  sorted.reserve(keys.size());
  for (table.MoveFirst(); !table.Eof(); table.MoveNext()) {
    sorted.push_back(static_cast<size_t>(Val(table.Text(L"Value"))));
  }
  return sorted;
}

}  // namespace quillet
