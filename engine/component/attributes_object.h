// The component classes of the engine's public key/value collection: Attributes and
// AttributeItem, with the table their RecordSet returns and the enumerator of NewEnum.
//
// The objects wrap the engine's own collection (engine/common/attributes.h) without copying
// it: an Attributes object may share its collection with the engine object that owns it (the
// generator's ProjectFiles), and an AttributeItem object is the collection's stored item.
#pragma once

#include <memory>
#include <vector>

#include "engine/common/attribute_item.h"
#include "engine/common/attributes.h"
#include "engine/component/velloran_interfaces.h"
#include "platform/component/object.h"
#include "platform/table/table.h"

namespace quillet {

class AttributeItemObject final : public ComObject<IAttributeItem> {
 public:
  // A new, empty item (a creatable class of its own).
  AttributeItemObject();
  explicit AttributeItemObject(std::shared_ptr<AttributeItem> item);

  HResult GetCollectionKey(std::wstring* key) override;
  HResult SetCollectionKey(const std::wstring& key) override;
  HResult GetKey(std::wstring* key) override;
  HResult GetValue(std::wstring* value) override;
  HResult SetValue(const std::wstring& value) override;

  const std::shared_ptr<AttributeItem>& item() const { return item_; }

 private:
  std::shared_ptr<AttributeItem> item_;
};

class RecordSetObject final : public ComObject<IRecordSet> {
 public:
  explicit RecordSetObject(Table table) : table_(std::move(table)) {}

  HResult GetRecordCount(int32_t* count) override;
  HResult GetEOF(AutomationBool* eof) override;
  HResult MoveFirst() override;
  HResult MoveNext() override;
  HResult GetField(const std::wstring& name, std::wstring* value) override;
  HResult SetSort(const std::wstring& sort) override;
  HResult SetFilter(const std::wstring& filter) override;

 private:
  Table table_;
};

class AttributeEnumeratorObject final : public ComObject<IAttributeEnumerator> {
 public:
  explicit AttributeEnumeratorObject(std::vector<std::shared_ptr<AttributeItem>> items)
      : items_(std::move(items)) {}

  HResult Next(IAttributeItem** item) override;
  HResult Reset() override;

 private:
  std::vector<std::shared_ptr<AttributeItem>> items_;
  size_t next_ = 0;
};

class AttributesObject final : public ComObject<IAttributes> {
 public:
  // A new, empty collection (the creatable class).
  AttributesObject();
  // A view of a collection that another object owns; `attributes` keeps that owner alive.
  explicit AttributesObject(std::shared_ptr<Attributes> attributes);

  HResult GetFieldDelimiterToken(std::wstring* token) override;
  HResult SetFieldDelimiterToken(const std::wstring& token) override;
  HResult GetRecordDelimiterToken(std::wstring* token) override;
  HResult SetRecordDelimiterToken(const std::wstring& token) override;
  HResult GetAttributeString(std::wstring* text) override;
  HResult SetAttributeString(const std::wstring& text) override;
  HResult AppendAttributeString(const std::wstring& sAttributeList) override;
  HResult GetAttributeLength(int16_t* length) override;
  HResult SetAttributeLength(int16_t length) override;
  HResult GetCount(int32_t* count) override;
  HResult GetContentsChanged(AutomationBool* changed) override;
  HResult Remove(const std::wstring& sKey) override;
  HResult SortByKey(int32_t eso) override;
  HResult RecordSet(IRecordSet** table) override;
  HResult RemoveAll() override;
  HResult NewEnum(IAttributeEnumerator** enumerator) override;
  HResult Item(const std::wstring& sKey, IAttributeItem** item) override;
  HResult Exists(const std::wstring& sKey, AutomationBool* exists) override;
  HResult Add(const std::wstring& sKey, const std::wstring& sValue, IAttributeItem** item) override;
  HResult GetCaseSensitive(AutomationBool* case_sensitive) override;
  HResult SetCaseSensitive(AutomationBool case_sensitive) override;
  HResult Dynamic(const std::wstring& strKey, AutomationBool* dynamic) override;
  HResult SetTrimString(AutomationBool trim) override;

  Attributes& attributes() { return *attributes_; }

 private:
  std::shared_ptr<Attributes> attributes_;
};

}  // namespace quillet
