// Filing of pages and the items they use into the standard table of contents, shared by the
// page and include writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/attributes.h"
#include "engine/output/toc_data_group.h"
#include "engine/output/toc_sections.h"

namespace quillet {

// Files one entry under the section `strSection` + `strFolder` (`strFolder` is "" or starts
// with "__"), creating the missing folder levels; the section's DisplayText becomes
// `strSection` + " - " + `strFolder`. Nothing happens when `sections` lacks `strSection`.
// The key of the section filed under is appended to `filed` when it is given.
// Raises after logging "modGlobals::AddItemToTOC::".
void AddItemToTOC(TOCDataGroup& data, TOCSections& sections, std::wstring_view strSection,
                  std::wstring_view strFolder, std::wstring_view strDataKey,
                  std::wstring_view strDataValue, int32_t enmObjectType,
                  std::wstring_view strIndexKey, int32_t lngIconIndex,
                  std::vector<std::wstring>* filed = nullptr);

// For every item key of `collection` (TABs removed, then trimmed: V), in order: files the
// entry under `strSection` + "__" + V + `strFolder`, and V itself under `strSection`,
// pointing at the summary page {strOutputPath}/{strSection}__{V}_at.html; sub-sections are
// titled from the section's ChildDescription with "%s" = V. Nothing happens when the
// collection is empty or `sections` lacks `strSection`. The keys of the sections the entry is
// filed under (one per item) are appended to `filed` when it is given.
// Raises after logging "modGlobals::AddAttributesToTOC::".
void AddAttributesToTOC(std::wstring_view strOutputPath, TOCDataGroup& data, TOCSections& sections,
                        const Attributes& collection, std::wstring_view strSection,
                        std::wstring_view strFolder, std::wstring_view strDataKey,
                        std::wstring_view strDataValue, int32_t enmObjectType,
                        std::wstring_view strIndexKey, int32_t lngIconIndex,
                        std::vector<std::wstring>* filed = nullptr);

}  // namespace quillet
