// Filing pages and items into the table of contents.
#include "engine/output/toc_filing.h"

#include "engine/common/error_context.h"
#include "engine/common/hex_name.h"
#include "platform/text/text.h"

namespace quillet {

void AddItemToTOC(TOCDataGroup& data, TOCSections& sections, std::wstring_view strSection,
                  std::wstring_view strFolder, std::wstring_view strDataKey,
                  std::wstring_view strDataValue, int32_t enmObjectType,
                  std::wstring_view strIndexKey, int32_t lngIconIndex,
                  std::vector<std::wstring>* filed) {
  WithErrorContext(L"modGlobals::AddItemToTOC::", [&] {
    // Only the base section must exist; the folder levels below it are created by EnsureContinuity
    // after the entry is filed.
    if (!sections.Exists(strSection)) return;
    std::wstring key(strSection);
    // The parts are joined without a separator, so `strFolder` brings its own "__". With
    // "__admin__users" under "Pages__All", the key is "Pages__All__admin__users".
    key += strFolder;
    data.AddDatumToGroup(key, strDataKey, strDataValue, enmObjectType, strIndexKey, lngIconIndex,
                         false);
    sections.EnsureContinuity(key, L"");
    if (TOCSection* section = sections.Find(key)) {
      // The label is overwritten on every call; an empty folder leaves "Pages__All - ".
      section->DisplayText = strSection;
      section->DisplayText += L" - ";
      section->DisplayText += strFolder;
    }
    if (filed != nullptr) filed->push_back(std::move(key));
  });
}

void AddAttributesToTOC(std::wstring_view strOutputPath, TOCDataGroup& data, TOCSections& sections,
                        const Attributes& collection, std::wstring_view strSection,
                        std::wstring_view strFolder, std::wstring_view strDataKey,
                        std::wstring_view strDataValue, int32_t enmObjectType,
                        std::wstring_view strIndexKey, int32_t lngIconIndex,
                        std::vector<std::wstring>* filed) {
  WithErrorContext(L"modGlobals::AddAttributesToTOC::", [&] {
    if (collection.Count() == 0 || !sections.Exists(strSection)) return;
    for (const auto& entry : collection) {
      // TABs are removed before trimming, so "\tUserName " becomes "UserName".
      const std::wstring v = Trim(Replace(entry.item->Key(), L"\t", L""));
      std::wstring item_section(strSection);
      item_section += kSectionLevelSeparator;
      item_section += v;
      std::wstring key = item_section;
      key += strFolder;
      data.AddDatumToGroup(key, strDataKey, strDataValue, enmObjectType, strIndexKey, lngIconIndex,
                           false);
      std::wstring summary(strOutputPath);
      summary += L'/';
      summary += TopicFileName(item_section + L"_at");
      // The second entry lists V itself under the base section. It points at the summary topic
      // named from `strSection` + "__" + V + "_at", with V as written, path separators included.
      data.AddDatumToGroup(strSection, v, summary, enmObjectType, strIndexKey, lngIconIndex, false);
      // V is passed so that new levels are titled from the section's ChildDescription.
      sections.EnsureContinuity(key, v);
      if (TOCSection* section = sections.Find(key)) {
        // Unlike AddItemToTOC, the label names the item V, not the folder: "Session variables -
        // UserName".
        section->DisplayText = strSection;
        section->DisplayText += L" - ";
        section->DisplayText += v;
      }
      if (filed != nullptr) filed->push_back(std::move(key));
    }
  });
}

}  // namespace quillet
