/*
 * Stores page objects in a keyed collection, each stored object a new one made from a key or
 * copied from a given object, and SortByKey rebuilds the collection in key order from copies.
 */
#include "engine/model/page_objects.h"

#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/key_order.h"
#include "platform/text/text.h"

namespace quillet {

std::shared_ptr<PageObject> PageObjects::Add(std::wstring_view key) {
  auto object = std::make_shared<PageObject>();
  object->Key = Trim(key);
  return objects_.Add(key, std::move(object));
}

std::shared_ptr<PageObject> PageObjects::AddPageObject(const PageObject& object) {
  return objects_.Add(object.Key, std::make_shared<PageObject>(object));
}

void PageObjects::AddPageObjects(const PageObjects& other) {
  for (const auto& entry : other)
    AddPageObject(*entry.item);
}

void PageObjects::SortByKey(int32_t order) {
  WithErrorContext(L"PageObjects::SortByKey::", [&] {
    std::vector<std::wstring> keys;
    std::vector<std::shared_ptr<PageObject>> aside;
    for (const auto& entry : objects_) {
      keys.push_back(entry.key);
      aside.push_back(entry.item);
    }
    // The collection is emptied only after every key and object has been set aside, and the
    // objects added back are fresh copies, so pointers handed out before the sort no longer point
    // at stored objects.
    objects_.RemoveAll();
    for (size_t index : SortedKeyOrder(keys, order))
      AddPageObject(*aside.at(index));
  });
}

}  // namespace quillet
