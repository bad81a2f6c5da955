// Entry lists of all sections.
#include "engine/output/toc_data_group.h"

#include "platform/text/text.h"

namespace quillet {

std::shared_ptr<TOCData> TOCDataGroup::Add(std::wstring_view sKey) {
  auto data = std::make_shared<TOCData>();
  data->SetKey(Trim(sKey));
  return lists_.Add(data->Key(), data);
}

std::shared_ptr<TOCDatum> TOCDataGroup::AddDatumToGroup(
    std::wstring_view strGroup, std::wstring_view strDataKey, std::wstring_view strDataValue,
    int32_t enmObjectType, std::wstring_view strIndexKey, int32_t lngIconIndex,
    bool blnFixedContent) {
  TOCData* list = lists_.Find(strGroup);
  if (list == nullptr) list = Add(strGroup).get();
  TOCDatum datum;
  datum.Key = Trim(strDataKey);
  // The entries one topic is filed under follow each other: they share its texts.
  if (*last_value_ != strDataValue) last_value_ = SharedText(strDataValue);
  if (*last_index_key_ != strIndexKey) last_index_key_ = SharedText(strIndexKey);
  datum.Value = last_value_;
  datum.ObjectType = enmObjectType;
  datum.IndexKey = last_index_key_;
  datum.IconIndex = lngIconIndex;
  datum.FixedContent = blnFixedContent;
  return list->AddDatum(datum);
}

}  // namespace quillet
