// Entry lists of table-of-contents sections and their renderings.
#include "engine/output/toc_data.h"

#include <algorithm>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/output/hex_name.h"
#include "engine/output/toc_section.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

std::shared_ptr<TOCDatum> TOCData::Add(std::wstring_view sKey, std::wstring_view sValue,
                                       std::wstring_view strIndexKey) {
  auto datum = std::make_shared<TOCDatum>();
  datum->Key = Trim(sKey);
  datum->Value = Trim(sValue);
  datum->IndexKey = strIndexKey;
  return items_.Add(datum->Key, datum);
}

std::shared_ptr<TOCDatum> TOCData::AddDatum(const TOCDatum& objDatum) {
  return items_.Add(objDatum.Key, std::make_shared<TOCDatum>(objDatum));
}

void TOCData::AddData(const TOCData& objData) {
  // Copy first: objData may be this very list.
  std::vector<TOCDatum> copies;
  copies.reserve(objData.Count());
  for (const auto& entry : objData)
    copies.push_back(*entry.item);
  for (const TOCDatum& datum : copies)
    AddDatum(datum);
}

TOCData TOCData::SortByKey(int32_t eso, int32_t enmLeadFixedContent) const {
  return WithErrorContext(L"TOCData::SortByKey::", [&] {
    TOCData sorted;
    sorted.key_ = key_;
    if (items_.Empty()) return sorted;
    auto add_rows = [&](const std::vector<const TOCDatum*>& rows) {
      for (const TOCDatum* row : rows) {
        auto datum = sorted.Add(Trim(row->Key), row->Value, row->IndexKey);
        datum->ObjectType = row->ObjectType;
        datum->IconIndex = row->IconIndex;
        datum->FixedContent = row->FixedContent;
      }
    };
    auto select = [&](auto keep) {
      std::vector<const TOCDatum*> rows;
      for (const auto& entry : items_) {
        if (keep(*entry.item)) rows.push_back(entry.item.get());
      }
      return rows;
    };
    auto sort_rows = [](std::vector<const TOCDatum*>& rows, bool ascending) {
      std::stable_sort(rows.begin(), rows.end(), [&](const TOCDatum* a, const TOCDatum* b) {
        return ascending ? CompareText(a->Key, b->Key) < 0 : CompareText(b->Key, a->Key) < 0;
      });
    };
    if (enmLeadFixedContent != eNoLead) {
      auto fixed = select([](const TOCDatum& d) { return d.FixedContent; });
      if (enmLeadFixedContent == eLeadSorted) sort_rows(fixed, true);
      add_rows(fixed);
      auto found = select([](const TOCDatum& d) { return !d.FixedContent; });
      sort_rows(found, eso == eAscending);
      add_rows(found);
    } else {
      auto all = select([](const TOCDatum&) { return true; });
      sort_rows(all, eso == eAscending);
      add_rows(all);
    }
    return sorted;
  });
}

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

// The list in the order a rendering takes: sorted, or as it stands.
template <typename Render>
void ForEachInOrder(const TOCData& data, bool blnSort, int32_t enmLeadFixedContent, Render render) {
  if (blnSort) {
    const TOCData sorted = data.SortByKey(eAscending, enmLeadFixedContent);
    for (const auto& entry : sorted)
      render(*entry.item);
  } else {
    for (const auto& entry : data)
      render(*entry.item);
  }
}

}  // namespace

std::wstring TOCData::HHCString(bool blnSort, int32_t enmLeadFixedContent) const {
  return WithErrorContext(L"TOCData::HHCString::", [&] {
    std::wstring text;
    if (items_.Empty()) return text;
    text += L"<UL>";
    text += kCrLf;
    ForEachInOrder(*this, blnSort, enmLeadFixedContent, [&](const TOCDatum& datum) {
      text += L"<LI> <OBJECT type=\"text/sitemap\">";
      text += kCrLf;
      text += L"<param name=\"Name\" value=\"";
      text += EscapeMarkup(datum.Key);
      text += L"\">";
      text += kCrLf;
      text += L"<param name=\"Local\" value=\"";
      text += EscapeMarkup(LinkTarget(datum.Value));
      text += L"\">";
      text += kCrLf;
      if (datum.IconIndex >= 1 && datum.IconIndex <= kMaxImageNumber) {
        text += L"<param name=\"ImageNumber\" value=\"";
        text += ToText(datum.IconIndex);
        text += L"\">";
      }
      text += kCrLf;
      text += L"</OBJECT>";
      text += kCrLf;
    });
    text += L"</UL>";
    text += kCrLf;
    return text;
  });
}

std::wstring TOCData::ATString(bool blnSort, int32_t enmLeadFixedContent) const {
  return WithErrorContext(L"TOCData::ATString::", [&] {
    std::wstring text;
    ForEachInOrder(*this, blnSort, enmLeadFixedContent, [&](const TOCDatum& datum) {
      text += L"<a class='clsSectionLink' href=\"";
      text += EscapeMarkup(LinkTarget(datum.Value));
      text += L"\">";
      text += EscapeMarkup(datum.Key);
      text += L"</a><br>";
    });
    return text;
  });
}

}  // namespace quillet
