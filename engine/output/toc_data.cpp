// Entry lists of table-of-contents sections and their renderings.
#include "engine/output/toc_data.h"

#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "engine/output/toc_section.h"
#include "platform/text/markup.h"
#include "platform/text/text.h"

namespace quillet {

// The index key is stored as given, untrimmed, unlike the key and the value.
std::shared_ptr<TOCDatum> TOCData::Add(std::wstring_view sKey, std::wstring_view sValue,
                                       std::wstring_view strIndexKey) {
  auto datum = std::make_shared<TOCDatum>();
  datum->Key = Trim(sKey);
  datum->Value = Trim(sValue);
  datum->IndexKey = strIndexKey;
  return items_.Add(datum->Key, datum);
}

std::shared_ptr<TOCDatum> TOCData::AddDatum(const TOCDatum& objDatum) {
  // The whole datum is copied, including its Value and IndexKey texts.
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

Table TOCData::RecordSet() const {
  return WithErrorContext(L"TOCData::RecordSet::", [&] {
    Table table;
    // Key and IndexKey are fixed-width columns, which is why SortByKey trims them when reading
    // back.
    table.AppendField(L"Key", FieldType::kFixedText, 512);
    table.AppendField(L"Value", FieldType::kText, 100000);
    table.AppendField(L"IconIndex", FieldType::kInteger);
    table.AppendField(L"ObjectType", FieldType::kInteger);
    table.AppendField(L"IndexKey", FieldType::kFixedText, 512);
    table.AppendField(L"FixedContent", FieldType::kBoolean);
    table.Open();
    // Rows are added in the list's iteration order, so an unfiltered, unsorted table keeps
    // insertion order.
    for (const auto& entry : items_) {
      const TOCDatum& datum = *entry.item;
      table.AddNew();
      table.SetText(L"Key", datum.Key);
      table.SetText(L"Value", *datum.Value);
      table.SetInteger(L"IconIndex", datum.IconIndex);
      table.SetInteger(L"ObjectType", datum.ObjectType);
      table.SetText(L"IndexKey", *datum.IndexKey);
      table.SetBoolean(L"FixedContent", datum.FixedContent);
      table.Update();
    }
    return table;
  });
}

TOCData TOCData::SortByKey(int32_t eso, int32_t enmLeadFixedContent) const {
  return WithErrorContext(L"TOCData::SortByKey::", [&] {
    TOCData sorted;
    // The copy keeps the section key even when there are no entries. An empty list returns before
    // any table is built.
    sorted.key_ = key_;
    if (items_.Empty()) return sorted;
    Table table = RecordSet();
    auto add_visible_rows = [&] {
      for (table.MoveFirst(); !table.Eof(); table.MoveNext()) {
        // The index key column is fixed-width too: trimmed like the key.
        auto datum = sorted.Add(Trim(table.Text(L"Key")), table.Text(L"Value"),
                                Trim(table.Text(L"IndexKey")));
        // Add sets only the key, value and index key, so the remaining fields are copied here.
        datum->ObjectType = table.Integer(L"ObjectType");
        datum->IconIndex = table.Integer(L"IconIndex");
        datum->FixedContent = table.Boolean(L"FixedContent");
      }
    };
    // Any eso other than eAscending sorts descending.
    const wchar_t* order = eso == eAscending ? L"Key ASC" : L"Key DESC";
    // In lead mode, a first pass takes only configured rows, sorted ascending for eLeadSorted and
    // left in insertion order otherwise. For example, with b, z, a, y, c and z, y configured,
    // eLeadUnsorted ascending gives z, y, a, b, c.
    if (enmLeadFixedContent != eNoLead) {
      table.SetFilter(L"FixedContent=True");
      table.SetSort(enmLeadFixedContent == eLeadSorted ? L"Key ASC" : L"");
      add_visible_rows();
      // This filter stays set for the final pass, so only found rows are sorted by `order`. With
      // eNoLead no filter is ever set, and all rows are sorted together.
      table.SetFilter(L"FixedContent=False");
    }
    table.SetSort(order);
    add_visible_rows();
    return sorted;
  });
}

namespace {

constexpr std::wstring_view kCrLf = L"\r\n";

// The list in the order a rendering takes: sorted, or as it stands.
template <typename Render>
void ForEachInOrder(const TOCData& data, bool blnSort, int32_t enmLeadFixedContent, Render render) {
  // A rendering always sorts ascending, and renders copies made by SortByKey.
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

void TOCData::AppendHHC(ContentsText& text, bool blnSort, int32_t enmLeadFixedContent) const {
  WithErrorContext(L"TOCData::HHCString::", [&] {
    // An empty list writes nothing, not even the list's opening and closing tags.
    if (items_.Empty()) return;
    text.OpenList(L"<UL>\r\n");
    ForEachInOrder(*this, blnSort, enmLeadFixedContent, [&](const TOCDatum& datum) {
      // The Local parameter is the link target of the value, not the value itself. For example,
      // "/out/a.asp.html" gives "a.asp.html".
      const std::wstring local = LinkTarget(*datum.Value);
      std::wstring entry;
      entry += L"<LI> <OBJECT type=\"text/sitemap\">";
      entry += kCrLf;
      entry += L"<param name=\"Name\" value=\"";
      entry += EscapeMarkup(datum.Key);
      entry += L"\">";
      entry += kCrLf;
      entry += L"<param name=\"Local\" value=\"";
      entry += EscapeMarkup(local);
      entry += L"\">";
      entry += kCrLf;
      // The tests show an icon index of 41 written and 42 left out. An index of 0 or below is also
      // left out.
      const bool has_image = datum.IconIndex >= 1 && datum.IconIndex <= kMaxImageNumber;
      if (has_image) {
        entry += L"<param name=\"ImageNumber\" value=\"";
        entry += ToText(datum.IconIndex);
        entry += L"\">";
      }
      // This line break is written whether or not an image parameter was added, so an entry
      // without one has an empty line.
      entry += kCrLf;
      entry += L"</OBJECT>";
      entry += kCrLf;
      // The entry is passed with its key, target and image number, with 0 standing for no image.
      text.AddEntry(entry, datum.Key, local, has_image ? datum.IconIndex : 0);
    });
    text.CloseList(L"</UL>\r\n");
  });
}

std::wstring TOCData::HHCString(bool blnSort, int32_t enmLeadFixedContent) const {
  ContentsText text;
  AppendHHC(text, blnSort, enmLeadFixedContent);
  return text.Text();
}

std::wstring TOCData::ATString(bool blnSort, int32_t enmLeadFixedContent) const {
  return WithErrorContext(L"TOCData::ATString::", [&] {
    std::wstring text;
    ForEachInOrder(*this, blnSort, enmLeadFixedContent, [&](const TOCDatum& datum) {
      // Each link uses the escaped link target and the escaped key, and is followed by a line
      // break.
      text += L"<a class='clsSectionLink' href=\"";
      text += EscapeMarkup(LinkTarget(*datum.Value));
      text += L"\">";
      text += EscapeMarkup(datum.Key);
      text += L"</a><br>";
    });
    return text;
  });
}

}  // namespace quillet
