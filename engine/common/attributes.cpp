/*
 * Implements Attributes on a KeyedCollection of shared AttributeItem pointers. Each key passes
 * through Normalise and then StorageKey before a lookup, so Add, Item, Exists and Remove agree on
 * the stored form. Add, Remove and RemoveAll raise revision_ and set contents_changed_; the string
 * loaders add through Add and then clear contents_changed_, while revision_ keeps its increments.
 * SortByKey rebuilds the items from a RecordSet table.
 */
#include "engine/common/attributes.h"

#include <algorithm>

#include "engine/common/log.h"
#include "platform/error/error.h"
#include "platform/text/encoding.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// Upper-case digits used by StorageKey for each half-byte.
constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";
// The least width of each RecordSet column.
constexpr size_t kTableColumnWidth = 255;

}  // namespace

std::wstring Attributes::Normalise(std::wstring_view text) const {
  std::wstring out = Trim(text);
  if (trim_string_) {
    // A length of zero or below counts as 0, so with TrimString every key and value becomes empty.
    const size_t length = attribute_length_ > 0 ? static_cast<size_t>(attribute_length_) : 0;
    if (out.size() > length) out.resize(length);
  }
  return out;
}

std::wstring Attributes::StorageKey(std::wstring_view key) const {
  if (!case_sensitive_) return std::wstring(key);
  std::wstring out;
  out.reserve(key.size() * 2);
  for (wchar_t c : key) {
    // A Windows-1252 character gives two digits, so 'A' (0x41) becomes "41"; any other character,
    // such as U+0100, becomes "U00000100", with all eight half-bytes taken from shift 28 down to
    // 0.
    if (const auto byte = CharToCp1252(c)) {
      out.push_back(kHexDigits[*byte >> 4]);
      out.push_back(kHexDigits[*byte & 0xF]);
    } else {
      const auto code = static_cast<uint32_t>(c);
      out.push_back(L'U');
      for (int shift = 28; shift >= 0; shift -= 4)
        out.push_back(kHexDigits[(code >> shift) & 0xF]);
    }
  }
  return out;
}

// Delimiters inside keys or values are written as they stand.
std::wstring Attributes::AttributeString() const {
  std::wstring out;
  for (const auto& entry : items_) {
    out += Trim(entry.item->Key());
    out += field_delimiter_;
    out += Trim(entry.item->Value());
    out += record_delimiter_;
  }
  return out;
}

void Attributes::AddRecords(std::wstring_view list, bool append) {
  // With an empty field delimiter, find would match at 0 in every record, so nothing is loaded.
  if (field_delimiter_.empty()) return;
  for (const std::wstring& record : Split(list, record_delimiter_)) {
    // The record is split at the first delimiter, so "a=b=c" gives key "a" and value "b=c".
    const size_t at = record.find(field_delimiter_);
    if (at == std::wstring::npos) continue;
    const std::wstring_view key = std::wstring_view(record).substr(0, at);
    const std::wstring_view value = std::wstring_view(record).substr(at + field_delimiter_.size());
    if (append) {
      // The joined value goes through SetValue, not Normalise, so it is neither trimmed nor cut to
      // AttributeLength.
      if (AttributeItem* item = items_.Find(StorageKey(Normalise(key)))) {
        item->SetValue(item->Value() + L" " + std::wstring(value));
        continue;
      }
    }
    Add(key, value);
  }
}

void Attributes::SetAttributeString(std::wstring_view sAttributeList) {
  RemoveAll();
  AddRecords(sAttributeList, false);
  // Add has set the flag; it is cleared here, while revision_ keeps the increments.
  contents_changed_ = false;
}

void Attributes::AppendAttributeString(std::wstring_view sAttributeList) {
  AddRecords(sAttributeList, true);
  contents_changed_ = false;
}

void Attributes::SetAttributeLength(int16_t length) {
  // Only a smaller length empties, so no stored item keeps a key or value longer than the new
  // limit.
  if (length < attribute_length_) RemoveAll();
  attribute_length_ = length;
}

void Attributes::Remove(std::wstring_view sKey) {
  const std::wstring key = StorageKey(Normalise(sKey));
  // A missing key returns before either the flag or revision_ changes.
  if (!items_.Exists(key)) return;
  items_.Remove(key);
  contents_changed_ = true;
  ++revision_;
}

void Attributes::SortByKey(int32_t eso) {
  // The table is taken before RemoveAll empties the items; Add then makes new items, which is why
  // Resolved flags are lost.
  Table table = RecordSet();
  RemoveAll();
  // Any value other than eAscending sorts descending.
  table.SetSort(eso == eAscending ? L"Key ASC" : L"Key DESC");
  for (table.MoveFirst(); !table.Eof(); table.MoveNext()) {
    Add(table.Text(L"Key"), table.Text(L"Value"));
  }
}

Table Attributes::RecordSet() const {
  // The columns are as wide as the longest key or value needs, so nothing is cut.
  size_t key_width = kTableColumnWidth;
  size_t value_width = kTableColumnWidth;
  for (const auto& entry : items_) {
    key_width = std::max(key_width, entry.item->Key().size());
    value_width = std::max(value_width, entry.item->Value().size());
  }
  Table table;
  table.AppendField(L"Key", FieldType::kText, key_width);
  table.AppendField(L"Value", FieldType::kText, value_width);
  table.Open();
  for (const auto& entry : items_) {
    table.AddNew();
    table.SetText(L"Key", entry.item->Key());
    table.SetText(L"Value", entry.item->Value());
    table.Update();
  }
  table.MoveFirst();
  return table;
}

void Attributes::RemoveAll() {
  items_.RemoveAll();
  contents_changed_ = true;
  ++revision_;
}

std::shared_ptr<AttributeItem> Attributes::Item(std::wstring_view sKey) const {
  return items_.Item(StorageKey(Normalise(sKey)));
}

bool Attributes::Exists(std::wstring_view sKey) const {
  return items_.Exists(StorageKey(Normalise(sKey)));
}

std::shared_ptr<AttributeItem> Attributes::Add(std::wstring_view sKey, std::wstring_view sValue) {
  std::wstring key = Normalise(sKey);
  std::wstring collection_key = StorageKey(key);
  // The item is built before it is stored, so it is returned even when storing fails.
  auto item = std::make_shared<AttributeItem>(std::move(key), Normalise(sValue), collection_key);
  try {
    items_.Add(collection_key, item);
    contents_changed_ = true;
    ++revision_;
  } catch (...) {
    const EngineError error = CurrentError();
    LogError(error.Number(), L"Attributes", error.Description());
  }
  return item;
}

bool Attributes::Dynamic(std::wstring_view strKey) const {
  return Exists(L"\t" + std::wstring(strKey));
}

std::shared_ptr<Attributes> Attributes::Copy() const {
  auto copy = std::make_shared<Attributes>();
  copy->field_delimiter_ = field_delimiter_;
  copy->record_delimiter_ = record_delimiter_;
  copy->attribute_length_ = attribute_length_;
  copy->trim_string_ = trim_string_;
  copy->case_sensitive_ = case_sensitive_;
  for (const auto& entry : items_) {
    // Each item is copied, so the two collections share none; the stored key is reused as it is,
    // and revision_ starts at 0.
    auto item = std::make_shared<AttributeItem>(*entry.item);
    copy->items_.Add(entry.key, std::move(item));
  }
  copy->contents_changed_ = contents_changed_;
  return copy;
}

}  // namespace quillet
