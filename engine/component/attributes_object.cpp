/*
 * Adapts the engine's key/value collection, its items and its table to the component interfaces.
 * Each getter first refuses a null result slot through NoResultSlot, naming its class. Every
 * method then runs its work inside Invoke and returns what Invoke returns. The wrappers hold
 * shared pointers, so the items and collections handed out are the stored ones. Objects made for
 * callers are handed over with a reference added by ReturnInterface.
 */
#include "engine/component/attributes_object.h"

#include "engine/component/component_support.h"

namespace quillet {
namespace {

// Source names placed in the error record when a result slot is missing; the enumerator reports
// under the collection's name.
const std::wstring kAttributesSource = L"Velloran::Attributes";
const std::wstring kAttributeItemSource = L"Velloran::AttributeItem";
const std::wstring kRecordSetSource = L"Velloran::RecordSet";

}  // namespace

// AttributeItem

AttributeItemObject::AttributeItemObject() : item_(std::make_shared<AttributeItem>()) {}

// A null item is replaced by a fresh empty one, so item_ is never null and the methods below may
// dereference it.
AttributeItemObject::AttributeItemObject(std::shared_ptr<AttributeItem> item)
    : item_(item ? std::move(item) : std::make_shared<AttributeItem>()) {}

HResult AttributeItemObject::GetCollectionKey(std::wstring* key) {
  if (key == nullptr) return NoResultSlot(kAttributeItemSource);
  return Invoke([&] { *key = item_->CollectionKey(); });
}

HResult AttributeItemObject::SetCollectionKey(const std::wstring& key) {
  return Invoke([&] { item_->SetCollectionKey(key); });
}

HResult AttributeItemObject::GetKey(std::wstring* key) {
  if (key == nullptr) return NoResultSlot(kAttributeItemSource);
  return Invoke([&] { *key = item_->Key(); });
}

HResult AttributeItemObject::GetValue(std::wstring* value) {
  if (value == nullptr) return NoResultSlot(kAttributeItemSource);
  return Invoke([&] { *value = item_->Value(); });
}

HResult AttributeItemObject::SetValue(const std::wstring& value) {
  return Invoke([&] { item_->SetValue(value); });
}

// RecordSet

HResult RecordSetObject::GetRecordCount(int32_t* count) {
  if (count == nullptr) return NoResultSlot(kRecordSetSource);
  // The engine's count is narrowed to the interface's 32-bit type.
  return Invoke([&] { *count = static_cast<int32_t>(table_.RecordCount()); });
}

HResult RecordSetObject::GetEOF(AutomationBool* eof) {
  if (eof == nullptr) return NoResultSlot(kRecordSetSource);
  return Invoke([&] { *eof = ToAutomationBool(table_.Eof()); });
}

HResult RecordSetObject::MoveFirst() {
  return Invoke([&] { table_.MoveFirst(); });
}

HResult RecordSetObject::MoveNext() {
  return Invoke([&] { table_.MoveNext(); });
}

HResult RecordSetObject::GetField(const std::wstring& name, std::wstring* value) {
  if (value == nullptr) return NoResultSlot(kRecordSetSource);
  // Reads the named field of the current row; with no current row, the table's error comes back as
  // a failure code.
  return Invoke([&] { *value = table_.Text(name); });
}

HResult RecordSetObject::SetSort(const std::wstring& sort) {
  return Invoke([&] { table_.SetSort(sort); });
}

HResult RecordSetObject::SetFilter(const std::wstring& filter) {
  return Invoke([&] { table_.SetFilter(filter); });
}

// Enumerator

HResult AttributeEnumeratorObject::Next(IAttributeItem** item) {
  if (item == nullptr) return NoResultSlot(kAttributesSource);
  *item = nullptr;
  return Invoke([&]() -> HResult {
    // kFalse, not a failure, marks the end, and callers loop while Next returns kOk.
    if (next_ >= items_.size()) return kFalse;
    // The index advances only when an item is handed out, so repeated calls past the end keep
    // returning kFalse.
    ReturnInterface(new AttributeItemObject(items_[next_++]), item);
    return kOk;
  });
}

// Rewinds over the items taken at NewEnum; entries added or removed since then are not seen.
HResult AttributeEnumeratorObject::Reset() {
  next_ = 0;
  return kOk;
}

// Attributes

AttributesObject::AttributesObject() : attributes_(std::make_shared<Attributes>()) {}

// As with items, null becomes a fresh empty collection. A non-null one is shared with its owner
// and keeps that owner alive.
AttributesObject::AttributesObject(std::shared_ptr<Attributes> attributes)
    : attributes_(attributes ? std::move(attributes) : std::make_shared<Attributes>()) {}

HResult AttributesObject::GetFieldDelimiterToken(std::wstring* token) {
  if (token == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *token = attributes_->FieldDelimiterToken(); });
}

HResult AttributesObject::SetFieldDelimiterToken(const std::wstring& token) {
  return Invoke([&] { attributes_->SetFieldDelimiterToken(token); });
}

HResult AttributesObject::GetRecordDelimiterToken(std::wstring* token) {
  if (token == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *token = attributes_->RecordDelimiterToken(); });
}

HResult AttributesObject::SetRecordDelimiterToken(const std::wstring& token) {
  return Invoke([&] { attributes_->SetRecordDelimiterToken(token); });
}

HResult AttributesObject::GetAttributeString(std::wstring* text) {
  if (text == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *text = attributes_->AttributeString(); });
}

HResult AttributesObject::SetAttributeString(const std::wstring& text) {
  return Invoke([&] { attributes_->SetAttributeString(text); });
}

HResult AttributesObject::AppendAttributeString(const std::wstring& sAttributeList) {
  return Invoke([&] { attributes_->AppendAttributeString(sAttributeList); });
}

HResult AttributesObject::GetAttributeLength(int16_t* length) {
  if (length == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *length = attributes_->AttributeLength(); });
}

HResult AttributesObject::SetAttributeLength(int16_t length) {
  return Invoke([&] { attributes_->SetAttributeLength(length); });
}

HResult AttributesObject::GetCount(int32_t* count) {
  if (count == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *count = attributes_->Count(); });
}

HResult AttributesObject::GetContentsChanged(AutomationBool* changed) {
  if (changed == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *changed = ToAutomationBool(attributes_->ContentsChanged()); });
}

HResult AttributesObject::Remove(const std::wstring& sKey) {
  return Invoke([&] { attributes_->Remove(sKey); });
}

// eso is passed on unchanged; enumSortOrder gives 1 for ascending and 2 for descending.
HResult AttributesObject::SortByKey(int32_t eso) {
  return Invoke([&] { attributes_->SortByKey(eso); });
}

HResult AttributesObject::RecordSet(IRecordSet** table) {
  if (table == nullptr) return NoResultSlot(kAttributesSource);
  *table = nullptr;
  // The table is built from the collection's contents at the time of this call.
  return Invoke([&] { ReturnInterface(new RecordSetObject(attributes_->RecordSet()), table); });
}

HResult AttributesObject::RemoveAll() {
  return Invoke([&] { attributes_->RemoveAll(); });
}

HResult AttributesObject::NewEnum(IAttributeEnumerator** enumerator) {
  if (enumerator == nullptr) return NoResultSlot(kAttributesSource);
  *enumerator = nullptr;
  // Copies the item pointers into the enumerator. Later adds and removes don't change an
  // enumeration in progress, while value changes on the shared items do show.
  return Invoke([&] {
    std::vector<std::shared_ptr<AttributeItem>> items;
    items.reserve(static_cast<size_t>(attributes_->Count()));
    for (const auto& entry : *attributes_)
      items.push_back(entry.item);
    ReturnInterface(new AttributeEnumeratorObject(std::move(items)), enumerator);
  });
}

HResult AttributesObject::Item(const std::wstring& sKey, IAttributeItem** item) {
  if (item == nullptr) return NoResultSlot(kAttributesSource);
  *item = nullptr;
  // If the collection gives back null for a missing key, the constructor substitutes an empty
  // item, so the caller gets an object either way.
  return Invoke([&] { ReturnInterface(new AttributeItemObject(attributes_->Item(sKey)), item); });
}

HResult AttributesObject::Exists(const std::wstring& sKey, AutomationBool* exists) {
  if (exists == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *exists = ToAutomationBool(attributes_->Exists(sKey)); });
}

HResult AttributesObject::Add(const std::wstring& sKey, const std::wstring& sValue,
                              IAttributeItem** item) {
  // The out-parameter is optional: with null, the item is still added and no reference is handed
  // out.
  return Invoke([&] {
    std::shared_ptr<AttributeItem> added = attributes_->Add(sKey, sValue);
    if (item != nullptr) ReturnInterface(new AttributeItemObject(std::move(added)), item);
  });
}

HResult AttributesObject::GetCaseSensitive(AutomationBool* case_sensitive) {
  if (case_sensitive == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *case_sensitive = ToAutomationBool(attributes_->CaseSensitive()); });
}

HResult AttributesObject::SetCaseSensitive(AutomationBool case_sensitive) {
  // Any non-zero automation value counts as true.
  return Invoke([&] { attributes_->SetCaseSensitive(FromAutomationBool(case_sensitive)); });
}

HResult AttributesObject::Dynamic(const std::wstring& strKey, AutomationBool* dynamic) {
  if (dynamic == nullptr) return NoResultSlot(kAttributesSource);
  return Invoke([&] { *dynamic = ToAutomationBool(attributes_->Dynamic(strKey)); });
}

HResult AttributesObject::SetTrimString(AutomationBool trim) {
  return Invoke([&] { attributes_->SetTrimString(FromAutomationBool(trim)); });
}

}  // namespace quillet
