#include "engine/output/toc_section_index.h"

#include "engine/output/toc_data.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"
#include "platform/text/text.h"

namespace quillet {

TOCSectionIndex::TOCSectionIndex(const TOCSections& sections, const TOCDataGroup& data) {
  for (const auto& entry : sections) {
    const std::wstring key = Trim(entry.item->Key);
    // Case folding keeps one character for one, so the folded key's prefixes are the
    // folded prefixes of the key.
    const std::wstring folded = FoldCase(key);
    const TOCData* list = data.Find(key);
    const bool has_data = list != nullptr && list->Count() > 0;
    if (has_data) with_data_.insert(folded);
    // Every prefix that the level separator follows is a section this one lies below.
    for (size_t at = folded.find(kSectionLevelSeparator); at != std::wstring::npos;
         at = folded.find(kSectionLevelSeparator, at + 1)) {
      const std::wstring above = folded.substr(0, at);
      below_[above].push_back(key);
      if (has_data) with_data_.insert(above);
    }
  }
}

bool TOCSectionIndex::HasData(std::wstring_view key) const {
  return with_data_.contains(FoldCase(key));
}

const std::vector<std::wstring>& TOCSectionIndex::Below(std::wstring_view key) const {
  static const std::vector<std::wstring> kNone;
  const auto found = below_.find(FoldCase(key));
  return found == below_.end() ? kNone : found->second;
}

}  // namespace quillet
